#pragma once

#include <mutex>

#include "rtc/audio/audio_engine.h"
#include "rtc/audio/remote_audio_track.h"
#include "rtc/wavo/remote_channel.h"

namespace mistra::wavo {

// Joins one remote user's audio channel to a track of the playout, which plays while there is a channel.
class RemoteAudioStream final : public audio::RemoteAudioTrack::Client {
 public:
  RemoteAudioStream(const std::string& user_id, audio::AudioEngine* audio_engine);
  ~RemoteAudioStream();

  void SetNetworkChannel(std::shared_ptr<::wavo::RemoteChannel> channel);
  bool IsRunning() const;
  // Volume, muting, level and data callback.
  audio::RemoteAudioTrack& track() const { return *track_; }

 private:
  int GetAudioFrame(audio::AudioFrame* frame, bool* muted) override;

  audio::AudioEngine* const audio_engine_;
  const std::shared_ptr<audio::RemoteAudioTrack> track_;
  audio::AudioPacket packet_;  // Reused by the playout thread.
  mutable std::mutex mutex_;
  std::shared_ptr<::wavo::RemoteChannel> channel_;
};

}  // namespace mistra::wavo
