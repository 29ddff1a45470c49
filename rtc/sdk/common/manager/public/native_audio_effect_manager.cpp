#include "rtc/sdk/common/manager/public/native_audio_effect_manager.h"

#include "rtc/sdk/common/manager/audio_effect_manager.h"

namespace mistra {

using manager::internal::VoiceChangerType;
using manager::internal::VoiceReverbType;

void VykAudioEffectManager::setVoiceReverbType(VykVoiceReverbType type) {
  if (const auto manager = manager_.lock()) manager->SetVoiceReverbType(static_cast<VoiceReverbType>(type));
}

void VykAudioEffectManager::setVoiceChangerType(VykVoiceChangerType type) {
  if (const auto manager = manager_.lock()) manager->SetVoiceChangerType(static_cast<VoiceChangerType>(type));
}

void VykAudioEffectManager::setVoiceCaptureVolume(int volume) {
  if (const auto manager = manager_.lock()) manager->SetVoiceCaptureVolume(volume);
}

void VykAudioEffectManager::setVoicePitch(double pitch) {
  if (const auto manager = manager_.lock()) manager->SetVoicePitch(pitch);
}

void VykAudioEffectManager::setMusicObserver(int id, IVykMusicPlayObserver* observer) {
  const auto manager = manager_.lock();
  if (!manager) return;
  std::lock_guard lock(mutex_);
  if (observer) {
    observers_[id] = observer;
    manager->SetMusicObserver(id, shared_from_this());
  } else if (observers_.erase(id) > 0) {
    manager->SetMusicObserver(id, nullptr);
  }
}

void VykAudioEffectManager::startPlayMusic(AudioMusicParam param) {
  const auto manager = manager_.lock();
  if (!manager) return;
  manager->StartPlayMusic({param.id, param.path ? param.path : "", param.loopCount, param.publish, param.isShortFile,
                           param.startTimeMS, param.endTimeMS});
}

void VykAudioEffectManager::stopPlayMusic(int id) {
  if (const auto manager = manager_.lock()) manager->StopPlayMusic(id);
}

void VykAudioEffectManager::pausePlayMusic(int id) {
  if (const auto manager = manager_.lock()) manager->PausePlayMusic(id);
}

void VykAudioEffectManager::resumePlayMusic(int id) {
  if (const auto manager = manager_.lock()) manager->ResumePlayMusic(id);
}

void VykAudioEffectManager::setAllMusicVolume(int volume) {
  if (const auto manager = manager_.lock()) manager->SetAllMusicVolume(volume);
}

void VykAudioEffectManager::setMusicPublishVolume(int id, int volume) {
  if (const auto manager = manager_.lock()) manager->SetMusicPublishVolume(id, volume);
}

void VykAudioEffectManager::setMusicPlayoutVolume(int id, int volume) {
  if (const auto manager = manager_.lock()) manager->SetMusicPlayoutVolume(id, volume);
}

void VykAudioEffectManager::setMusicPitch(int id, float pitch) {
  if (const auto manager = manager_.lock()) manager->SetMusicPitch(id, pitch);
}

void VykAudioEffectManager::setMusicSpeedRate(int id, float speedRate) {
  if (const auto manager = manager_.lock()) manager->SetMusicSpeedRate(id, speedRate);
}

void VykAudioEffectManager::seekMusicToPosInTime(int id, int pts) {
  if (const auto manager = manager_.lock()) manager->SeekMusicToPosInTime(id, pts);
}

int64_t VykAudioEffectManager::getMusicCurrentPosInMS(int id) {
  const auto manager = manager_.lock();
  return manager ? manager->GetMusicCurrentPosInMS(id) : 0;
}

int64_t VykAudioEffectManager::getMusicDurationInMS(const char* path) {
  const auto manager = manager_.lock();
  return manager ? manager->GetMusicDurationInMS(std::string(path ? path : "")) : 0;
}

void VykAudioEffectManager::onStart(int64_t id, int32_t code) {
  if (auto* observer = ObserverOf(id)) observer->onStart(static_cast<int>(id), code);
}

void VykAudioEffectManager::onPlayProgress(int64_t id, int64_t position_ms, int64_t duration_ms) {
  if (auto* observer = ObserverOf(id)) observer->onPlayProgress(static_cast<int>(id), position_ms, duration_ms);
}

void VykAudioEffectManager::onComplete(int64_t id, int32_t code) {
  if (auto* observer = ObserverOf(id)) observer->onComplete(static_cast<int>(id), code);
}

IVykMusicPlayObserver* VykAudioEffectManager::ObserverOf(int64_t id) {
  std::lock_guard lock(mutex_);
  const auto found = observers_.find(id);
  return found == observers_.end() ? nullptr : found->second;
}

}  // namespace mistra
