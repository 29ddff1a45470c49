/*
 * Handles the pipeline events that need a filter, a conversion or a frame copy before the
 * application sees them. A handler takes its delegate or callback out of the shared fields under
 * the lock, lets the lock go and then makes the call. A delegate that is unset or gone means the
 * event is dropped. Changes by the application flow back into the pipeline on the preprocessing
 * and audio paths, but not from rendering.
 */
#include "rtc/sdk/wavo/apple/wavo_pipeline_client.h"

#include "rtc/mistra_base/util/strict_json.h"
#include "rtc/sdk/common/manager/device_types.h"
#include "rtc/sdk/wavo/apple/enum_conversions.h"
#include "rtc/sdk/wavo/extra_audio_data.h"

namespace mistra::wavo {
namespace {

constexpr int kWarningEncoderTypeChanged = 1104;

}  // namespace

void WavoPipelineClient::SetVideoRenderDelegate(Text user_id,
                                                const std::shared_ptr<WavoVideoRenderDelegate>& delegate) {
  const std::lock_guard lock(lock_);
  // A null delegate removes the user's entry. An entry whose delegate has died stays until the
  // same id is set again or cleared, and OnRenderVideoFrame treats it as no delegate.
  if (delegate) {
    render_delegates_[user_id] = delegate;
  } else {
    render_delegates_.erase(user_id);
  }
}

void WavoPipelineClient::OnWarning(int code, Text message, const Json::Value& extra) {
  Info info;
  const auto type = JsonInteger<int>(extra, "type");
  // Other codes go out with an empty info, even if `extra` holds a type.
  if (code == kWarningEncoderTypeChanged && type) info["type"] = *type;
  Tell(&Delegate::onWarning, code, message, info);
}

void WavoPipelineClient::OnUserVideoAvailable(Text user_id, Type type, bool available) {
  // A stream that is neither big nor sub is reported to nobody.
  if (type == Type::kBig) Tell(&Delegate::onUserVideoAvailable, user_id, available);
  if (type == Type::kSub) Tell(&Delegate::onUserSubStreamAvailable, user_id, available);
}

void WavoPipelineClient::OnCameraDeviceStateChanged(Text device_id, int connected) {
  Tell(&Delegate::onDevice, device_id, int(MediaDeviceType::kCamera), connected);
}

void WavoPipelineClient::OnDeviceChanged(Text device_id, MediaDeviceType type, MediaDeviceState state) {
  const bool added = state == MediaDeviceState::kAdded;
  // After this check the state is either added or removed, so the 1 or 0 sent below is
  // unambiguous.
  if (type == MediaDeviceType::kUnknown || (!added && state != MediaDeviceState::kRemoved)) return;
  Tell(&Delegate::onDevice, device_id, int(type), int{added});
}

void WavoPipelineClient::OnTestMicVolume(uint32_t volume) {
  if (const auto delegate = Load(device_test_delegate_)) delegate->onTestMicVolume(volume);
}

void WavoPipelineClient::OnTestSpeakerVolume(uint32_t volume) {
  if (const auto delegate = Load(device_test_delegate_)) delegate->onTestSpeakerVolume(volume);
}

void WavoPipelineClient::OnUserVoiceVolume(const std::vector<WavoVolumeInfo>& volumes, uint16_t total) {
  // The leading `::` picks the object API's global struct; the plain name means the pipeline's
  // own.
  const auto convert = [](const WavoVolumeInfo& info) { return ::WavoVolumeInfo{info.user_id, info.volume, info.vad}; };
  Tell(&Delegate::onUserVoiceVolume, ConvertEach(volumes, convert), total);
}

void WavoPipelineClient::OnNetworkQuality(const WavoQualityInfo& local, const std::vector<WavoQualityInfo>& remote) {
  const auto convert = [](const WavoQualityInfo& info) { return ::WavoQualityInfo{info.user_id, int(info.quality)}; };
  // The local entry carries just the quality; its other fields keep their defaults.
  Tell(&Delegate::onNetworkQuality, ::WavoQualityInfo{.quality = int(local.quality)}, ConvertEach(remote, convert));
}

void WavoPipelineClient::OnSpeedTest(const ::wavo::SpeedInfo& info, uint32_t finished, uint32_t total) {
  std::unique_lock lock(lock_);
  // The block is copied so that it can run without the lock. It may then set a new block itself,
  // which would deadlock if the mutex were still held.
  const SpeedTestBlock block = speed_test_block_;
  lock.unlock();
  if (block) block(WavoSpeedTestResult::initWithCppParams(info), finished, total);
}

int WavoPipelineClient::OnPreprocessVideoFrame(Type, const video::NativePixelFrame* source,
                                               const video::NativePixelFrame* destination) {
  const auto delegate = Load(process_delegate_);
  if (!delegate) return false;
  WavoVideoFrame from;
  WavoVideoFrame to;
  from.copyFromVideoFrame(*source->frame);
  // Filled before the call because whatever `to` holds afterwards is copied back into the
  // destination.
  to.copyFromVideoFrame(*destination->frame);
  delegate->onProcessVideoFrame(from, to);
  to.copyToVideoFrame(*destination->frame);
  return true;
}

void WavoPipelineClient::OnRenderVideoFrame(Text user_id, Type type, std::unique_ptr<video::NativePixelFrame> frame) {
  std::unique_lock lock(lock_);
  const auto found = render_delegates_.find(user_id);
  // Locking the weak pointer keeps the delegate alive through the call, even if another thread
  // removes its entry meanwhile.
  const auto delegate = found == render_delegates_.end() ? nullptr : found->second.lock();
  lock.unlock();
  if (!delegate) return;
  WavoVideoFrame picture;
  picture.copyFromVideoFrame(*frame->frame);
  delegate->onRenderVideoFrame(picture, user_id, int(type));
}

WavoAudioFrame WavoPipelineClient::ToWavoAudioFrame(const audio::AudioFrame& frame) {
  return {frame.data, frame.sample_rate, frame.channels, frame.timestamp_ms};
}

void WavoPipelineClient::Lend(audio::AudioFrame* frame,
                              const std::function<void(WavoAudioFrameDelegate&, WavoAudioFrame&)>& call) {
  const auto delegate = Load(audio_delegate_);
  if (!delegate || !frame) return;
  WavoAudioFrame sound = ToWavoAudioFrame(*frame);
  call(*delegate, sound);
  // Samples are taken back only if their number is unchanged. If the frame has 960 elements and
  // the delegate leaves 480, the frame keeps its own.
  if (sound.data.size() == frame->data.size()) frame->data = std::move(sound.data);
}

void WavoPipelineClient::OnLocalAudioStreamData(audio::AudioFrame* frame) {
  Lend(frame, [=](WavoAudioFrameDelegate& delegate, WavoAudioFrame& sound) {
    delegate.onLocalProcessedAudioFrame(sound);
    // Runs inside Lend's call, so the extra data is attached even when Lend then rejects resized
    // samples.
    AttachExtraData(*frame, sound.extraData.data(), sound.extraData.size());
  });
}

void WavoPipelineClient::OnRemoteAudioStreamData(audio::AudioFrame* frame, Text user_id) {
  Lend(frame, [&](WavoAudioFrameDelegate& delegate, WavoAudioFrame& sound) {
    // Extra data goes one way here: the delegate can read it, but its changes are not written
    // back.
    sound.extraData = frame->extra_data;
    delegate.onRemoteUserAudioFrame(sound, user_id);
  });
}

}  // namespace mistra::wavo
