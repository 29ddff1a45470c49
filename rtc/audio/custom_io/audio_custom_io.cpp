#include "rtc/audio/custom_io/audio_custom_io.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

std::span<uint8_t> BytesOf(AudioFrame* frame) { return {frame->data.MutableData(), frame->data.size()}; }

}  // namespace

void AudioCustomIO::SetAudioQualityParams(const AudioQualityDeviceParams& params) {
  buffer_.SetOutputRecordDataParams(params.sample_rate, params.channels, true);
}

void AudioCustomIO::SendCustomAudioData(AudioFrame* frame) {
  buffer_.DeliverRecordedDataAndWriteBack(frame->sample_rate, frame->channels, BytesOf(frame), frame->timestamp_ms);
}

void AudioCustomIO::SetCustomAudioRenderingEnabled(uint64_t render_id, bool enabled) {
  std::lock_guard lock(mutex_);
  if (enabled) {
    render_id_ = render_id;
  } else if (render_id == render_id_) {
    render_id_ = 0;
  }
}

bool AudioCustomIO::IsCustomAudioRenderingEnabled() const {
  std::lock_guard lock(mutex_);
  return render_id_ != 0;
}

bool AudioCustomIO::AdmitRenderer(uint64_t render_id) {
  std::lock_guard lock(mutex_);
  if (render_id == render_id_) return true;
  if (warning_throttle_.ShouldGo()) MISTRA_LOG(kWarning, "Should not get frame since mismatching of render id");
  return false;
}

void AudioCustomIO::GetCustomAudioRenderingFrame(uint64_t render_id, AudioFrame* frame) {
  if (render_id == 0) return;
  if (AdmitRenderer(render_id)) {
    buffer_.GetPlayoutData(frame->sample_rate, frame->channels, BytesOf(frame));
  } else {
    frame->SetSilence(frame->data.size());
  }
}

}  // namespace mistra::audio
