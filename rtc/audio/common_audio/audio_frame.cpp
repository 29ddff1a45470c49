/*
 * Builds, copies and silences audio blocks. Clone takes the plain fields through CopyDescription
 * and the buffers one by one, while Mute and SetSilence overwrite the samples at a given length.
 */
#include "rtc/audio/common_audio/audio_frame.h"

#include <algorithm>

namespace mistra::audio {

AudioFrame::AudioFrame(size_t capacity, const AudioMetadata& metadata)
    : data(0, capacity),
      codec_format(metadata.codec_format),
      sample_rate(metadata.sample_rate),
      channels(metadata.channels) {}

AudioFrame::AudioFrame(size_t capacity, int sample_rate, int channels)
    : AudioFrame(capacity, {AudioCodecFormat::kPcm, sample_rate, channels}) {}

std::unique_ptr<AudioFrame> AudioFrame::Clone() const {
  auto clone = std::make_unique<AudioFrame>();
  clone->CopyDescription(*this);
  clone->data.SetData(data.data(), data.size());
  clone->side_data = side_data;
  return clone;
}

void AudioFrame::CopyDescription(const AudioFrame& other) {
  codec_format = other.codec_format;
  sample_rate = other.sample_rate;
  channels = other.channels;
  timestamp_ms = other.timestamp_ms;
  energy = other.energy;
  is_muted = other.is_muted;
  vad_value = other.vad_value;
}

void AudioFrame::Mute() {
  // A frame already flagged is left as it is, so code that writes sound into a muted frame has to
  // clear the flag before a later Mute can work.
  if (is_muted) return;
  SetSilence(data.size());
  is_muted = true;
  energy = 0;
}

std::span<int16_t> AudioFrame::ResizeSamples(size_t count) {
  // The count covers all channels: 20 ms of 48 kHz stereo is 960 * 2 = 1920 samples, or 3840
  // bytes.
  data.SetSize(count * kBytesPerSample);
  return MutableSamples();
}

void AudioFrame::SetSilence(size_t bytes) {
  data.SetSize(bytes);
  std::fill_n(data.MutableData(), bytes, 0);
}

}  // namespace mistra::audio
