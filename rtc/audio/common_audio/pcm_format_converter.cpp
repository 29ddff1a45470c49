/*
 * Turns PCM of changing layout into equal chunks, converts each one and queues the result for
 * reading in one fixed layout. Write gathers samples in input_ until chunk_samples_ per channel
 * are there, Convert passes them through the resampler if needed, and Read cuts whole output
 * frames from output_.
 */
#include "rtc/audio/common_audio/pcm_format_converter.h"

#include <numeric>

namespace mistra::audio {

void PcmFormatConverter::Write(const AudioFrame& frame) {
  if (frame.codec_format != AudioCodecFormat::kPcm || frame.data.empty()) return;
  const PcmFormat format = GetPcmFormat(frame);
  // Samples of another rate or channel count cannot be joined to the waiting ones, so those are
  // dropped. A change of length alone keeps them.
  if (format.sample_rate != input_format_.sample_rate || format.channels != input_format_.channels) input_.Clear();
  if (format != input_format_ || chunk_samples_ == 0) {
    chunk_samples_ = CalculatePreferInputSamples(format.sample_rate, format.num_samples);
    input_format_ = format;
  }
  // The ring may be skipped only while it is empty; otherwise this frame would overtake older
  // samples.
  if (input_.BufferedBytes() == 0 && format.num_samples == chunk_samples_) return Convert(frame);

  input_.Write(frame);
  while (const auto chunk = input_.ReadInBytes(chunk_samples_ * format.channels * kBytesPerSample)) Convert(*chunk);
}

void PcmFormatConverter::Convert(const AudioFrame& frame) {
  if (frame.sample_rate == output_format_.sample_rate && frame.channels == output_format_.channels) {
    output_.Write(frame);
    return;
  }
  auto converted = std::make_unique<AudioFrame>();
  // Repeating the same formats keeps the resampler's history, so consecutive chunks join without a
  // seam.
  resampler_.Config(frame.sample_rate, frame.channels, output_format_.sample_rate, output_format_.channels);
  resampler_.Resample(frame, converted.get());
  output_.Write(std::move(converted));
}

std::unique_ptr<AudioFrame> PcmFormatConverter::Read() {
  return output_.ReadInBytes(output_format_.GetLengthInBytes());
}

int PcmFormatConverter::ReadableFrameCount() const {
  const int frame_bytes = output_format_.GetLengthInBytes();
  return frame_bytes > 0 ? output_.BufferedBytes() / frame_bytes : 0;
}

void PcmFormatConverter::Clear() {
  input_.Clear();
  output_.Clear();
  resampler_ = {};
}

void PcmFormatConverter::ZeroBuffer() {
  input_.ZeroBuffer();
  output_.ZeroBuffer();
  resampler_ = {};
}

// From 44100 to 48000 the divisor is 300 and the step 147, so 160 samples become 294, which
// resample to exactly 320.
int PcmFormatConverter::CalculatePreferInputSamples(int input_rate, int samples) const {
  if (input_rate <= 0 || input_rate == output_format_.sample_rate || samples < 1) return samples;
  const int divisor = std::gcd(input_rate, output_format_.sample_rate);
  // Rates without a common factor would need a chunk of a whole second, so the length stays as it
  // is.
  if (divisor < 2) return samples;
  const int step = input_rate / divisor;
  return (samples + step - 1) / step * step;
}

}  // namespace mistra::audio
