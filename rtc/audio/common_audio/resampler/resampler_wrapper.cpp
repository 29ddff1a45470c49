/*
 * Changes the rate and channel count of frames by combining channel mixing with a SincResampler.
 * Config fixes the formats and must come before Resample, which picks the order of the two steps;
 * ResampleInPlace makes both calls itself. The filter history and the phase verdict live on
 * between frames, so one object should serve one stream.
 */
#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"

#include "rtc/audio/common_audio/pcm_format.h"

namespace mistra::audio {

bool ResamplerWrapper::Formats::IsConvertible() const {
  const auto usable = [](int rate, int channels) {
    return rate >= kMinRate && rate <= kMaxRate && PcmFormat::IsSupportedSampleChannel(channels);
  };
  return usable(input_rate, input_channels) && usable(output_rate, output_channels);
}

void ResamplerWrapper::Config(int input_rate, int input_channels, int output_rate, int output_channels) {
  const Formats formats{input_rate, input_channels, output_rate, output_channels};
  // Makes it cheap to call this before every frame, and keeps the history that a rebuilt resampler
  // would lose.
  if (formats == formats_) return;
  formats_ = formats;
  relation_ = {};
  resampler_.reset();
  if (formats.IsConvertible() && input_rate != output_rate) {
    resampler_ = std::make_unique<SincResampler>(input_rate, output_rate, std::min(input_channels, output_channels));
  }
}

// The rate is changed on the side that has fewer channels.
void ResamplerWrapper::Resample(const AudioFrame& input, AudioFrame* output) {
  if (!formats_.IsConvertible()) {
    output->data.Clear();
  } else if (formats_.input_channels > formats_.output_channels) {
    util::StereoToMono(input, &mono_, &relation_);
    ChangeRate(mono_, output);
  } else if (formats_.input_channels < formats_.output_channels) {
    ChangeRate(input, &mono_);
    util::MonoToStereo(mono_, output);
  } else {
    ChangeRate(input, output);
  }
  // Set last, because the steps above fill the data and at most the channel count.
  output->timestamp_ms = input.timestamp_ms;
  output->sample_rate = formats_.output_rate;
  output->channels = formats_.output_channels;
}

void ResamplerWrapper::ChangeRate(const AudioFrame& input, AudioFrame* output) {
  if (!resampler_) return output->data.SetData(input.data.data(), input.data.size());
  const size_t channels = std::min(formats_.input_channels, formats_.output_channels);
  // The count depends on the resampler's position, so it must be asked before Process moves that
  // on.
  const size_t samples = resampler_->OutputSamples(input.samples().size() / channels);
  resampler_->Process(input.samples(), output->ResizeSamples(samples * channels));
}

void ResamplerWrapper::ResampleInPlace(AudioFrame* frame, int output_rate, int output_channels) {
  if (frame->sample_rate == output_rate && frame->channels == output_channels) return;
  Config(frame->sample_rate, frame->channels, output_rate, output_channels);
  Resample(*frame, &result_);
  // The frame's old buffer stays behind in result_, where the next call overwrites it.
  std::swap(frame->data, result_.data);
  frame->sample_rate = output_rate;
  frame->channels = output_channels;
}

int64_t ResamplerWrapper::GetExpectOutSamples(const AudioFrame& input) const {
  if (!formats_.IsConvertible()) return 0;
  return resampler_ ? resampler_->OutputSamples(input.SamplesPerChannel()) : input.SamplesPerChannel();
}

// From 44100 to 48000, 1000 bytes scale to 1088 and a remainder, so one more sample makes it 1090.
// A zero input rate means that Config has not run.
int64_t ResamplerWrapper::GetOutputLengthInBytes(int64_t input_bytes) const {
  if (formats_.input_rate == 0) return 0;
  const int64_t scaled = input_bytes * formats_.output_rate;
  return scaled / formats_.input_rate + (scaled % formats_.input_rate == 0 ? 0 : kBytesPerSample);
}

}  // namespace mistra::audio
