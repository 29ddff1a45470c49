/*
 * Carries the audio calls of WavoCloud over to the pipeline, after turning the public C-style
 * arguments into the pipeline's own types. Frames and formats that arrive as pointers are checked
 * for null first, and a null one never reaches the pipeline. Most calls are a single forward
 * through pipeline_. Frame callbacks take a second route: the callback is stored in client_, which
 * the pipeline then calls with its sound. Custom rendering runs the other way and copies sound
 * from the pipeline into the application's buffer.
 */
#include <cstring>

#include "rtc/sdk/wavo/cpp/cloud_pipeline_client.h"
#include "rtc/sdk/wavo/cpp/media_conversions.h"

namespace mistra {
namespace {

// Returned for a null frame or format, in which case the pipeline is not called and its settings
// stay as they were.
constexpr int kRefused = -1;

// The application has no say in read_only: the captured and the locally processed formats pass
// false, the mixed playback format passes true.
audio::DataCallbackFormat ToCallbackFormat(const WavoAudioFrameCallbackFormat& format, bool read_only) {
  return {uint32_t(format.sampleRate), uint32_t(format.channel), uint32_t(format.samplesPerCall), read_only};
}

}  // namespace

void WavoCloud::startLocalAudio(WavoAudioQuality quality) {
  pipeline_->StartLocalAudio(wavo::WavoAudioQuality(quality));
}

void WavoCloud::stopLocalAudio() { pipeline_->StopLocalAudio(); }

void WavoCloud::muteLocalAudio(bool mute) { pipeline_->MuteLocalAudio(mute); }

void WavoCloud::muteRemoteAudio(const char* userId, bool mute) { pipeline_->MuteRemoteAudio(ToText(userId), mute); }

void WavoCloud::muteAllRemoteAudio(bool mute) { pipeline_->MuteAllRemoteAudio(mute); }

void WavoCloud::setRemoteAudioVolume(const char* userId, int volume) {
  // A negative volume counts as silence, so -5 becomes 0. There is no upper limit at this point.
  pipeline_->SetRemoteAudioVolume(ToText(userId), std::max(volume, 0));
}

void WavoCloud::setAudioCaptureVolume(int volume) { pipeline_->SetAudioCaptureVolume(volume); }

int WavoCloud::getAudioCaptureVolume() { return pipeline_->GetAudioCaptureVolume(); }

void WavoCloud::setAudioPlayoutVolume(int volume) { pipeline_->SetAudioPlayoutVolume(volume); }

int WavoCloud::getAudioPlayoutVolume() { return pipeline_->GetAudioPlayoutVolume(); }

void WavoCloud::enableAudioVolumeEvaluation(uint32_t interval, bool enableVad) {
  pipeline_->EnableAudioVolumeEvaluation(interval, enableVad);
}

int WavoCloud::startAudioRecording(const WavoAudioRecordingParams& params) {
  return pipeline_->StartAudioRecording(ToInternalWavoAudioRecordingParams(params));
}

void WavoCloud::stopAudioRecording() { pipeline_->StopAudioRecording(); }

void WavoCloud::setRemoteAudioParallelParams(const WavoAudioParallelParams& params) {
  ::wavo::RemoteAudioSelectorParams selector{.max_count = params.maxCount};
  // Null and empty ids are left out, so a list of "a", null and "" selects just "a". The maximum
  // count is passed on as given, whatever was left out.
  for (const char* user : ToList(params.includeUsers, params.includeUsersCount)) {
    if (user && *user) selector.default_selected_users.emplace_back(user);
  }
  pipeline_->SetRemoteAudioSelectorParams(selector);
}

void WavoCloud::enable3DSpatialAudioEffect(bool enable) { pipeline_->Enable3DSpatialAudioEffect(enable); }

void WavoCloud::updateSelf3DSpatialPosition(int* position, float* forward, float* right, float* up) {
  // One null vector drops the whole update, and the previous position stays in force.
  if (position && forward && right && up) pipeline_->UpdateSelf3DSpatialPosition(position, forward, right, up);
}

void WavoCloud::startSystemAudioLoopback(const char* deviceName) { pipeline_->StartSystemLoopback(ToText(deviceName)); }

void WavoCloud::stopSystemAudioLoopback() { pipeline_->StopSystemLoopback(); }

void WavoCloud::setSystemAudioLoopbackVolume(uint32_t volume) { pipeline_->SetSystemLoopbackVolume(volume); }

void WavoCloud::enableCustomAudioCapture(bool enable) { pipeline_->EnableCustomAudioCapture(enable); }

void WavoCloud::sendCustomAudioData(const WavoAudioFrame* frame) {
  // A null frame is dropped without a sign to the caller, unlike in mixExternalAudioFrame, which
  // reports it.
  if (frame) pipeline_->SendCustomAudioData(ToInternalAudioFrame(*frame));
}

void WavoCloud::enableMixExternalAudioFrame(bool publish, bool playout) {
  pipeline_->EnableMixExternalAudioFrame(publish, playout);
}

int WavoCloud::mixExternalAudioFrame(const WavoAudioFrame* frame) {
  return frame ? pipeline_->MixExternalAudioFrame(ToInternalAudioFrame(*frame)) : kRefused;
}

void WavoCloud::setMixExternalAudioVolume(int publishVolume, int playoutVolume) {
  pipeline_->SetMixExternalAudioVolume(publishVolume, playoutVolume);
}

// Uses the same pipeline setting as setMixExternalAudioVolume, with one value for both publishing
// and playout, so the later of the two calls wins.
void WavoCloud::setSubStreamMixVolume(uint32_t volume) { pipeline_->SetMixExternalAudioVolume(volume, volume); }

int WavoCloud::setAudioFrameCallback(IWavoAudioFrameCallback* callback) {
  // The callback is stored before the pipeline is given the client and told to notify, so the
  // first frame already finds it. Storing waits for a running audio callback, so after this line
  // the previous one is no longer in use.
  client_->setAudioFrameCallback(callback);
  pipeline_->SetAudioDataClient(client_);
  pipeline_->EnableAudioFrameNotification(callback);
  return 0;
}

int WavoCloud::setCapturedRawAudioFrameCallbackFormat(const WavoAudioFrameCallbackFormat* format) {
  return format ? pipeline_->SetCapturedRawAudioFrameCallbackFormat(ToCallbackFormat(*format, false)) : kRefused;
}

int WavoCloud::setLocalProcessedAudioFrameCallbackFormat(const WavoAudioFrameCallbackFormat* format) {
  return format ? pipeline_->SetLocalAudioStreamDataCallbackFormat(ToCallbackFormat(*format, false)) : kRefused;
}

int WavoCloud::setMixedPlayAudioFrameCallbackFormat(const WavoAudioFrameCallbackFormat* format) {
  return format ? pipeline_->SetMixedPlayAudioFrameCallbackFormat(ToCallbackFormat(*format, true)) : kRefused;
}

void WavoCloud::enableCustomAudioRendering(bool enable) { pipeline_->EnableCustomAudioRendering(enable); }

void WavoCloud::getCustomAudioRenderingFrame(WavoAudioFrame* frame) {
  // The caller supplies the buffer and its length in bytes. Without both there is nowhere to put
  // the sound, and the pipeline is not asked for any.
  if (!frame || !frame->data || frame->length == 0) return;
  audio::AudioFrame rendered(frame->length, frame->sampleRate, frame->channel);
  // Silence goes in first, so that whatever the pipeline leaves unfilled is not heard as noise.
  rendered.SetSilence(frame->length);
  pipeline_->GetCustomAudioRenderingFrame(&rendered);
  // The smaller size wins, because the pipeline may have resized its frame: 1920 rendered bytes
  // for a buffer of 960 copy 960, and 480 bytes leave the rest of the buffer untouched.
  std::memcpy(frame->data, rendered.data.data(), std::min<size_t>(rendered.data.size(), frame->length));
}

}  // namespace mistra
