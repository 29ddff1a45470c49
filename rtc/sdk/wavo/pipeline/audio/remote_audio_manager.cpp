/*
 * Keeps one stream for each remote user and hands volume, mute, level and callback calls to that
 * stream's track. A stream is made on first need, by an arriving channel or by a setting made
 * ahead of it, and goes when a removal or Clean finds it without a channel. One thread changes the
 * map and so reads it without the lock; GetRemoteAudioVolume locks because it may run on another.
 */
#include "rtc/sdk/wavo/pipeline/audio/remote_audio_manager.h"

namespace mistra::wavo {

void RemoteAudioManager::AddNetworkChannel(const std::shared_ptr<::wavo::RemoteChannel>& channel) {
  EnsureStreamCreated(channel->GetId().user_id).SetNetworkChannel(channel);
}

void RemoteAudioManager::RemoveNetworkChannel(const ::wavo::ChannelId& id) {
  // The channel is taken away first, since CheckAndDestroyStream leaves a stream that still has
  // one.
  if (auto* stream = GetStream(id.user_id)) stream->SetNetworkChannel(nullptr);
  CheckAndDestroyStream(id.user_id);
}

void RemoteAudioManager::Clean() {
  // The names are copied because destroying a stream erases its map entry, which would break a
  // loop over the map itself.
  std::vector<std::string> user_ids;
  for (const auto& [user_id, stream] : streams_) user_ids.push_back(user_id);
  for (const std::string& user_id : user_ids) CheckAndDestroyStream(user_id);
  EnableCustomAudioRendering(false);
}

void RemoteAudioManager::SetRemoteAudioVolume(const std::string& user_id, uint32_t volume) {
  EnsureStreamCreated(user_id).track().SetVolume(std::min<uint32_t>(volume, audio::VolumeController::kMaxVolume));
}

uint32_t RemoteAudioManager::GetRemoteAudioVolume(const std::string& user_id) const {
  // Held through the call on the track, so that the stream cannot be taken out and destroyed in
  // between.
  std::lock_guard lock(mutex_);
  const auto* stream = GetStream(user_id);
  return stream ? stream->track().GetVolume() : 0;
}

void RemoteAudioManager::Mute(const std::string& user_id, bool muted) {
  if (auto* stream = GetStream(user_id)) stream->track().Mute(muted);
}

void RemoteAudioManager::MuteAll(bool muted) {
  for (const auto& [user_id, stream] : streams_) stream->track().Mute(muted);
}

std::vector<WavoVolumeInfo> RemoteAudioManager::GetVolumeLevels() {
  std::vector<WavoVolumeInfo> levels;
  for (const auto& [user_id, stream] : streams_) {
    levels.push_back({user_id, static_cast<uint32_t>(stream->track().GetVolumeLevel())});
  }
  return levels;
}

void RemoteAudioManager::SetRemoteStreamDataCallback(const std::string& user_id,
                                                     audio::RemoteAudioStreamDataCallback* callback) {
  // Clearing the callback of an unknown user does nothing, rather than making a stream just to
  // hold null.
  if (callback || GetStream(user_id)) EnsureStreamCreated(user_id).track().SetRemoteStreamDataCallback(callback);
}

void RemoteAudioManager::SetRemoteStreamDataCallbackFormat(const std::string& user_id,
                                                           const audio::DataCallbackFormat& format) {
  EnsureStreamCreated(user_id).track().SetRemoteStreamDataCallbackFormat(format);
}

RemoteAudioStream* RemoteAudioManager::GetStream(const std::string& user_id) const {
  const auto found = streams_.find(user_id);
  return found != streams_.end() ? found->second.get() : nullptr;
}

RemoteAudioStream& RemoteAudioManager::EnsureStreamCreated(const std::string& user_id) {
  if (auto* stream = GetStream(user_id)) return *stream;
  auto stream = std::make_unique<RemoteAudioStream>(user_id, audio_engine_);
  std::lock_guard lock(mutex_);
  return *(streams_[user_id] = std::move(stream));
}

void RemoteAudioManager::CheckAndDestroyStream(const std::string& user_id) {
  const auto* stream = GetStream(user_id);
  if (!stream || stream->IsRunning()) return;
  std::unique_lock lock(mutex_);
  // The extracted node keeps the stream alive until the function returns. Locals die in reverse
  // order, so without the unlock below the stream's destructor would wait for the playout with the
  // mutex held.
  const auto removed = streams_.extract(user_id);
  lock.unlock();
}

}  // namespace mistra::wavo
