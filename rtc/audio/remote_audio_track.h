#pragma once

#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"
#include "rtc/audio/data_callback/audio_data_callbacks.h"
#include "rtc/audio/data_callback/audio_data_callbacks_holder.h"
#include "rtc/audio/mixer/audio_mixer.h"
#include "rtc/audio/volume/volume_controller.h"

namespace mistra::audio {

class AudioSpatialEffectorInterface;

// One remote user's sound on its way to the mixer. It needs an initialised engine. Any thread may control it.
class RemoteAudioTrack : public AudioTrack {
 public:
  class Client {
   public:
    // On the playout thread: the next 20 ms. Negative when there are none.
    virtual int GetAudioFrame(AudioFrame* frame, bool* muted) = 0;

   protected:
    ~Client() = default;
  };

  RemoteAudioTrack(Client* client, std::string user_id);
  ~RemoteAudioTrack() override;

  AudioFrameInfo GetAudioFrameWithInfo(int sample_rate, AudioFrame* frame) override;
  std::string Id() const override { return user_id_; }
  void Mute(bool muted) override { muted_ = muted; }

  void SetVolume(unsigned percent) { volume_.SetVolume(static_cast<int>(percent)); }
  unsigned GetVolume() const { return volume_.GetVolume(); }
  // The peak since the last call, from 0 to 100.
  int16_t GetVolumeLevel() const;

  void SetRemoteStreamDataCallback(RemoteAudioStreamDataCallback* callback) { callback_.SetDataCallback(callback); }
  // The callback gets copies, whatever the format asks.
  void SetRemoteStreamDataCallbackFormat(DataCallbackFormat format);

 private:
  using RemoteAudioStreamCallbackHolder = AudioDataCallbacksHolder<RemoteAudioStreamDataCallback>;

  AudioFrameInfo Fetch(AudioFrame* frame);

  Client* const client_;
  const std::string user_id_;
  AudioSpatialEffectorInterface* const spatial_effector_;
  PushResamplerWrapper resampler_;
  VolumeController volume_;
  RemoteAudioStreamCallbackHolder callback_;
  std::atomic<bool> muted_ = false;
  mutable std::atomic<int16_t> level_peak_ = 0;
};

}  // namespace mistra::audio
