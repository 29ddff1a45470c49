#pragma once

#include <map>

#include "rtc/sdk/wavo/pipeline/audio/remote_audio_stream.h"
#include "rtc/sdk/wavo/pipeline/records.h"

namespace mistra::wavo {

// The remote users' sound. A user's volume and callback may be set before the channel comes, and go with it. The
// pipeline's thread, but for the two getters that say otherwise.
class RemoteAudioManager {
 public:
  explicit RemoteAudioManager(audio::AudioEngine* audio_engine) : audio_engine_(audio_engine) {}
  ~RemoteAudioManager() { EnableCustomAudioRendering(false); }

  void AddNetworkChannel(const std::shared_ptr<::wavo::RemoteChannel>& channel);
  void RemoveNetworkChannel(const ::wavo::ChannelId& id);
  // On leaving a room: forgets the users without a channel, and ends custom rendering.
  void Clean();

  void SetPlayoutVolume(int volume) { audio_engine_->SetPlayoutVolume(std::max(volume, 0)); }
  void SetRemoteAudioVolume(const std::string& user_id, uint32_t volume);
  // Any thread. 0 for an unknown user.
  uint32_t GetRemoteAudioVolume(const std::string& user_id) const;
  // Neither is remembered for users to come.
  void Mute(const std::string& user_id, bool muted);
  void MuteAll(bool muted);
  // The peaks since the last call.
  std::vector<WavoVolumeInfo> GetVolumeLevels();

  void SetRemoteStreamDataCallback(const std::string& user_id, audio::RemoteAudioStreamDataCallback* callback);
  void SetRemoteStreamDataCallbackFormat(const std::string& user_id, const audio::DataCallbackFormat& format);
  void EnableCustomAudioRendering(bool enable) { audio_engine_->SetCustomAudioRenderingEnabled(RenderId(), enable); }
  // Any thread.
  void GetCustomAudioRenderingFrame(audio::AudioFrame* frame) {
    audio_engine_->GetCustomAudioRenderingFrame(RenderId(), frame);
  }

 private:
  uint64_t RenderId() const { return reinterpret_cast<uintptr_t>(this); }
  RemoteAudioStream* GetStream(const std::string& user_id) const;
  RemoteAudioStream& EnsureStreamCreated(const std::string& user_id);
  void CheckAndDestroyStream(const std::string& user_id);

  audio::AudioEngine* const audio_engine_;
  // Taken to change the map, and to read it from another thread. Never held while waiting for the playout, whose
  // callbacks may ask for a volume.
  mutable std::mutex mutex_;
  std::map<std::string, std::unique_ptr<RemoteAudioStream>> streams_;
};

}  // namespace mistra::wavo
