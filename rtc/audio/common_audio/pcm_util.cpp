/*
 * Converts interleaved 16-bit audio between mono and stereo, and mixes it with saturation.
 * StereoToMono averages the channels, or subtracts the right one once a ChannelsRelation has found
 * them in opposite phase. That verdict comes from the correlation of the stream's first frames, so
 * a caller must keep one relation per stream and pass it each time.
 */
#include "rtc/audio/common_audio/pcm_util.h"

#include <cmath>

namespace mistra::audio::util {
namespace {

// Each frame is one vote. With 10 ms frames, 200 of them vote and the next one settles the
// verdict, which then stays; until that point the answer is the initial false. A tie counts as in
// phase.
bool JudgeAntiPhase(const AudioFrame& frame, ChannelsRelation& relation) {
  constexpr int kObservationMs = 2000;
  constexpr float kAntiPhaseCorrelation = -0.80001f;
  if (relation.elapsed_ms > kObservationMs || frame.sample_rate <= 0) return relation.anti_phase;

  relation.elapsed_ms += static_cast<int>(frame.SamplesPerChannel() * int64_t{1000} / frame.sample_rate);
  if (relation.elapsed_ms > kObservationMs) {
    relation.anti_phase = relation.anti_phase_count > relation.in_phase_count;
  } else if (ComputeChannelsCorrelation(frame.samples(), frame.channels) < kAntiPhaseCorrelation) {
    ++relation.anti_phase_count;
  } else {
    ++relation.in_phase_count;
  }
  return relation.anti_phase;
}

}  // namespace

void MonoToStereo(const AudioFrame& input, AudioFrame* output) {
  const auto mono = input.samples();
  const auto stereo = output->ResizeSamples(2 * mono.size());
  for (size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
  output->channels = 2;
}

void StereoToMono(const AudioFrame& input, AudioFrame* output, ChannelsRelation* relation) {
  const int sign = relation && JudgeAntiPhase(input, *relation) ? -1 : 1;
  const auto stereo = input.samples();
  const auto mono = output->ResizeSamples(stereo.size() / 2);
  for (size_t i = 0; i < mono.size(); ++i) {
    // The sum is formed in int and halved, so it fits 16 bits for either sign. The pair -300, 300
    // gives 0 when added and -300 when subtracted.
    mono[i] = static_cast<int16_t>((stereo[2 * i] + sign * stereo[2 * i + 1]) / 2);
  }
  output->channels = 1;
}

void RemixFrame(int channels, AudioFrame* frame, ChannelsRelation* relation) {
  if (frame->channels == channels) return;
  // The converters need a separate output. Only its data is moved back, so the frame keeps its
  // rate and timestamp.
  AudioFrame remixed;
  if (channels < frame->channels) {
    StereoToMono(*frame, &remixed, relation);
  } else {
    MonoToStereo(*frame, &remixed);
  }
  frame->data = std::move(remixed.data);
  frame->channels = channels;
}

float ComputeChannelsCorrelation(std::span<const int16_t> samples, int channels) {
  constexpr double kSilenceFloor = 0.0001;
  const size_t pairs = samples.size() / 2;
  if (channels != 2 || pairs == 0) return 0;
  int64_t left = 0, right = 0, left_squares = 0, right_squares = 0, products = 0;
  for (size_t i = 0; i < pairs; ++i) {
    const int l = samples[2 * i];
    const int r = samples[2 * i + 1];
    left += l;
    right += r;
    left_squares += l * l;
    right_squares += r * r;
    products += l * r;
  }
  // A sum of products less the part due to the means. For the pairs (100, -100) and (-300, 300)
  // both variances are 100000 - 20000 = 80000 and the shared term is -80000, which gives -1.
  const auto centred = [pairs](double sum_of_products, double a, double b) { return sum_of_products - a * b / pairs; };
  const double variances = centred(left_squares, left, left) * centred(right_squares, right, right);
  // The floor avoids a division by zero when a channel is silent or constant; the result is then
  // 0.
  return static_cast<float>(centred(products, left, right) / std::sqrt(variances + kSilenceFloor));
}

void MixAudioData(std::span<const int16_t> source, std::span<int16_t> destination) {
  const size_t count = std::min(source.size(), destination.size());
  for (size_t i = 0; i < count; ++i) destination[i] = Saturate(destination[i] + source[i]);
}

}  // namespace mistra::audio::util
