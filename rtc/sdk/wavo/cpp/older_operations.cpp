#include "rtc/sdk/wavo/cpp/wavo_cloud_impl.h"

namespace mistra {
namespace {

using enum wavo::WavoVideoStreamType;

constexpr int kBgmId = 99999990;
// The two sizes of a user's camera picture.
constexpr wavo::WavoVideoStreamType kCameraStreams[] = {kBig, kSmall};

video::RenderParams Only(WavoVideoFillMode mode) { return {.render_mode = ToInternalRenderFillMode(mode)}; }

video::RenderParams Only(WavoVideoRotation rotation) { return {.rotation = int(ToInternalVideoRotation(rotation))}; }

}  // namespace

void WavoCloud::enableAudioVolumeEvaluation(uint32_t interval) { enableAudioVolumeEvaluation(interval, false); }

void WavoCloud::startLocalAudio() { startLocalAudio(WavoAudioQualityDefault); }

void WavoCloud::setAudioQuality(WavoAudioQuality quality) {
  pipeline_->SetAudioQuality(wavo::WavoAudioQuality(quality));
}

void WavoCloud::setMicVolumeOnMixing(uint32_t volume) { setAudioCaptureVolume(volume); }

void WavoCloud::startSpeedTest(uint32_t sdkAppId, const char* userId, const char* userSig) {
  pipeline_->StartSpeedTest({.sdk_app_id = sdkAppId, .user_id = ToText(userId), .user_sig = ToText(userSig)});
}

// Video.

void WavoCloud::startRemoteView(const char* userId, VykView view) {
  startRemoteView(userId, WavoVideoStreamTypeBig, view);
}

void WavoCloud::stopRemoteView(const char* userId) { stopRemoteView(userId, WavoVideoStreamTypeBig); }

void WavoCloud::startRemoteSubStreamView(const char* userId, VykView view) {
  startRemoteView(userId, WavoVideoStreamTypeSub, view);
}

void WavoCloud::stopRemoteSubStreamView(const char* userId) { stopRemoteView(userId, WavoVideoStreamTypeSub); }

void WavoCloud::setLocalViewFillMode(WavoVideoFillMode mode) { pipeline_->SetLocalRenderParams(kBig, Only(mode)); }

void WavoCloud::setLocalViewRotation(WavoVideoRotation rotation) {
  pipeline_->SetLocalRenderParams(kBig, Only(rotation));
}

void WavoCloud::setLocalViewMirror(bool mirror) {
  pipeline_->SetLocalRenderParams(kBig,
                                  {.mirror_mode = mirror ? video::MirrorMode::kEnable : video::MirrorMode::kDisable});
}

void WavoCloud::setRemoteViewFillMode(const char* userId, WavoVideoFillMode mode) {
  for (const auto stream : kCameraStreams) pipeline_->SetRemoteRenderParams(ToText(userId), stream, Only(mode));
}

void WavoCloud::setRemoteViewRotation(const char* userId, WavoVideoRotation rotation) {
  for (const auto stream : kCameraStreams) pipeline_->SetRemoteRenderParams(ToText(userId), stream, Only(rotation));
}

void WavoCloud::setRemoteSubStreamViewFillMode(const char* userId, WavoVideoFillMode mode) {
  pipeline_->SetRemoteRenderParams(ToText(userId), kSub, Only(mode));
}

void WavoCloud::setRemoteSubStreamViewRotation(const char* userId, WavoVideoRotation rotation) {
  pipeline_->SetRemoteRenderParams(ToText(userId), kSub, Only(rotation));
}

void WavoCloud::setPriorRemoteVideoStreamType(WavoVideoStreamType type) {
  pipeline_->SetPriorRemoteVideoStreamType(ToInternalWavoStreamType(type));
}

void WavoCloud::enableCustomVideoCapture(bool enable) { enableCustomVideoCapture(WavoVideoStreamTypeBig, enable); }

void WavoCloud::sendCustomVideoData(const WavoVideoFrame* frame) { sendCustomVideoData(WavoVideoStreamTypeBig, frame); }

void WavoCloud::muteLocalVideo(bool mute) { muteLocalVideo(WavoVideoStreamTypeBig, mute); }

void WavoCloud::muteRemoteVideoStream(const char* userId, bool mute) {
  muteRemoteVideoStream(userId, WavoVideoStreamTypeBig, mute);
}

void WavoCloud::startScreenCapture(VykView view) { startScreenCapture(view, WavoVideoStreamTypeSub, nullptr); }

void WavoCloud::selectScreenCaptureTarget(const WavoScreenCaptureSourceInfo& source, const RECT& area,
                                          bool captureMouse, bool highlightWindow) {
  selectScreenCaptureTarget(source, area, {.captureMouse = captureMouse, .highlightWindow = highlightWindow});
}

// Background music and effects.

void WavoCloud::playBGM(const char* path) {
  if (path) audio_effect_manager_->startPlayMusic({.id = kBgmId, .path = path, .publish = true});
}

void WavoCloud::stopBGM() { audio_effect_manager_->stopPlayMusic(kBgmId); }

void WavoCloud::pauseBGM() { audio_effect_manager_->pausePlayMusic(kBgmId); }

void WavoCloud::resumeBGM() { audio_effect_manager_->resumePlayMusic(kBgmId); }

uint32_t WavoCloud::getBGMDuration(const char* path) {
  return path ? std::max<int64_t>(audio_effect_manager_->getMusicDurationInMS(path), 0) : 0;
}

void WavoCloud::setBGMPosition(uint32_t position) { audio_effect_manager_->seekMusicToPosInTime(kBgmId, position); }

void WavoCloud::setBGMVolume(uint32_t volume) { setAudioEffectVolume(kBgmId, volume); }

void WavoCloud::setBGMPlayoutVolume(uint32_t volume) { audio_effect_manager_->setMusicPlayoutVolume(kBgmId, volume); }

void WavoCloud::setBGMPublishVolume(uint32_t volume) { audio_effect_manager_->setMusicPublishVolume(kBgmId, volume); }

void WavoCloud::playAudioEffect(const WavoAudioEffectParam* effect) {
  if (!effect) return;
  setAudioEffectVolume(effect->effectId, effect->volume);
  audio_effect_manager_->startPlayMusic({.id = effect->effectId,
                                         .path = effect->path,
                                         .loopCount = effect->loopCount,
                                         .publish = effect->publish,
                                         .isShortFile = true});
  const std::lock_guard lock(effect_ids_lock_);
  effect_ids_.insert(effect->effectId);
}

void WavoCloud::setAudioEffectVolume(int effectId, int volume) {
  audio_effect_manager_->setMusicPlayoutVolume(effectId, volume);
  audio_effect_manager_->setMusicPublishVolume(effectId, volume);
}

void WavoCloud::stopAudioEffect(int effectId) {
  audio_effect_manager_->stopPlayMusic(effectId);
  const std::lock_guard lock(effect_ids_lock_);
  effect_ids_.erase(effectId);
}

void WavoCloud::stopAllAudioEffects() {
  const std::lock_guard lock(effect_ids_lock_);
  for (const int id : std::exchange(effect_ids_, {})) audio_effect_manager_->stopPlayMusic(id);
}

void WavoCloud::setAllAudioEffectsVolume(int volume) {
  const std::lock_guard lock(effect_ids_lock_);
  for (const int id : effect_ids_) setAudioEffectVolume(id, volume);
}

void WavoCloud::pauseAudioEffect(int effectId) { audio_effect_manager_->pausePlayMusic(effectId); }

void WavoCloud::resumeAudioEffect(int effectId) { audio_effect_manager_->resumePlayMusic(effectId); }

// Devices.

IVykDeviceCollection* WavoCloud::getCameraDevicesList() {
  return device_manager_->getDevicesList(VykMediaDeviceTypeCamera);
}

IVykDeviceCollection* WavoCloud::getMicDevicesList() { return device_manager_->getDevicesList(VykMediaDeviceTypeMic); }

IVykDeviceCollection* WavoCloud::getSpeakerDevicesList() {
  return device_manager_->getDevicesList(VykMediaDeviceTypeSpeaker);
}

IVykDeviceInfo* WavoCloud::getCurrentCameraDevice() {
  return device_manager_->getCurrentDevice(VykMediaDeviceTypeCamera);
}

IVykDeviceInfo* WavoCloud::getCurrentMicDevice() { return device_manager_->getCurrentDevice(VykMediaDeviceTypeMic); }

IVykDeviceInfo* WavoCloud::getCurrentSpeakerDevice() {
  return device_manager_->getCurrentDevice(VykMediaDeviceTypeSpeaker);
}

void WavoCloud::setCurrentCameraDevice(const char* deviceId) {
  device_manager_->setCurrentDevice(VykMediaDeviceTypeCamera, deviceId);
}

void WavoCloud::setCurrentMicDevice(const char* deviceId) {
  device_manager_->setCurrentDevice(VykMediaDeviceTypeMic, deviceId);
}

void WavoCloud::setCurrentSpeakerDevice(const char* deviceId) {
  device_manager_->setCurrentDevice(VykMediaDeviceTypeSpeaker, deviceId);
}

uint32_t WavoCloud::getCurrentMicDeviceVolume() {
  return device_manager_->getCurrentDeviceVolume(VykMediaDeviceTypeMic);
}

uint32_t WavoCloud::getCurrentSpeakerVolume() {
  return device_manager_->getCurrentDeviceVolume(VykMediaDeviceTypeSpeaker);
}

void WavoCloud::setCurrentMicDeviceVolume(uint32_t volume) {
  device_manager_->setCurrentDeviceVolume(VykMediaDeviceTypeMic, volume);
}

void WavoCloud::setCurrentSpeakerVolume(uint32_t volume) {
  device_manager_->setCurrentDeviceVolume(VykMediaDeviceTypeSpeaker, volume);
}

bool WavoCloud::getCurrentMicDeviceMute() { return device_manager_->getCurrentDeviceMute(VykMediaDeviceTypeMic); }

bool WavoCloud::getCurrentSpeakerDeviceMute() {
  return device_manager_->getCurrentDeviceMute(VykMediaDeviceTypeSpeaker);
}

void WavoCloud::setCurrentMicDeviceMute(bool mute) {
  device_manager_->setCurrentDeviceMute(VykMediaDeviceTypeMic, mute);
}

void WavoCloud::setCurrentSpeakerDeviceMute(bool mute) {
  device_manager_->setCurrentDeviceMute(VykMediaDeviceTypeSpeaker, mute);
}

void WavoCloud::startCameraDeviceTest(VykView view) {
  if (view) device_manager_->startCameraDeviceTest(reinterpret_cast<void*>(view));
}

void WavoCloud::stopCameraDeviceTest() { device_manager_->stopCameraDeviceTest(); }

void WavoCloud::startMicDeviceTest(uint32_t interval) { device_manager_->startMicDeviceTest(interval, true); }

void WavoCloud::stopMicDeviceTest() { device_manager_->stopMicDeviceTest(); }

void WavoCloud::startSpeakerDeviceTest(const char* path) { device_manager_->startSpeakerDeviceTest(path); }

void WavoCloud::stopSpeakerDeviceTest() { device_manager_->stopSpeakerDeviceTest(); }

}  // namespace mistra
