#include <algorithm>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/filters/sections.h"
#include "compute/orvane/resample/band_resampler.h"

using orvane::SaturateToInt16;

namespace {

// Samples filtered at a time, on the stack.
constexpr int kPiece = 512;

void LowPass(ResampleChannel& channel, const ResampleState& r, float* samples, int count) {
  MISTRA_filterc(r.numerator, r.denominator, 2, r.sections, samples, count, channel.input_history,
                 channel.output_history);
}

template <typename Sample>
int Decimate(ResampleChannel& channel, int factor, const Sample* in, int count, int16_t* out) {
  int produced = 0;
  int32_t& at = channel.decimation_phase;
  for (; at < count; at += factor) out[produced++] = SaturateToInt16(in[at]);
  at -= count;
  return produced;
}

int StuffFilterDecimate(ResampleChannel& channel, const ResampleState& r, int up, int down, const int16_t* in,
                        int count, int16_t* out) {
  int produced = 0;
  int next_input = 0;
  for (int64_t left = int64_t{count} * up; left > 0; left -= kPiece) {
    const int piece = static_cast<int>(std::min<int64_t>(left, kPiece));
    float stuffed[kPiece] = {};
    for (; next_input < piece; next_input += up) stuffed[next_input] = *in++;
    next_input -= piece;
    LowPass(channel, r, stuffed, piece);
    produced += Decimate(channel, down, stuffed, piece, out + produced);
  }
  return produced;
}

// Hands each interpolated value to `emit`. `last` is the sample before the block.
template <typename Sample, typename Emit>
void Interpolate(ResampleChannel& channel, const ResampleState& r, const Sample* in, int count, Sample& last,
                 Emit emit) {
  if (count <= 0) return;
  int32_t& at = channel.next_input;
  int32_t& phase = channel.table_position;
  while (at < count) {
    emit(in[at] * r.current_weights[phase] + (at > 0 ? in[at - 1] : last) * r.previous_weights[phase]);
    phase = phase + 1 < r.up ? phase + 1 : 0;
    at += r.steps[phase];
  }
  at -= count;
  last = in[count - 1];
}

}  // namespace

void MISTRA_I_D_Shannon(ResampleChannel* channel, const ResampleState* resampler, const int16_t* in, int count,
                        int16_t* out, int* out_count) {
  *out_count = StuffFilterDecimate(*channel, *resampler, resampler->up, resampler->down, in, count, out);
}

void MISTRA_I_Shannon(ResampleChannel* channel, const ResampleState* resampler, const int16_t* in, int count,
                      int16_t* out, int* out_count) {
  *out_count = StuffFilterDecimate(*channel, *resampler, resampler->up, 1, in, count, out);
}

void MISTRA_D_Shannon(ResampleChannel* channel, const ResampleState* resampler, const int16_t* in, int count,
                      int16_t* out, int* out_count) {
  *out_count = StuffFilterDecimate(*channel, *resampler, 1, resampler->down, in, count, out);
}

void MISTRA_DD_Resample(ResampleChannel* channel, const ResampleState* resampler, const int16_t* in, int count,
                        int16_t* out, int* out_count) {
  *out_count = Decimate(*channel, resampler->down, in, std::max(count, 0), out);
}

void MISTRA_D_ID_Linear(ResampleChannel* channel, const ResampleState* resampler, const int16_t* in, int count,
                        int16_t* out, int* out_count) {
  *out_count = 0;
  Interpolate(*channel, *resampler, in, count, channel->last_input,
              [&](float value) { out[(*out_count)++] = SaturateToInt16(value); });
}

void MISTRA_I_D_Linear(ResampleChannel* channel, const ResampleState* resampler, const int16_t* in, int count,
                       int16_t* out, int* out_count) {
  *out_count = 0;
  Interpolate(*channel, *resampler, in, count, channel->last_input, [&](float value) {
    LowPass(*channel, *resampler, &value, 1);
    out[(*out_count)++] = SaturateToInt16(value);
  });
}

void MISTRA_D_I_Linear(ResampleChannel* channel, const ResampleState* resampler, const int16_t* in, int count,
                       int16_t* out, int* out_count) {
  *out_count = 0;
  for (int done = 0; done < count; done += kPiece) {
    const int piece = std::min(kPiece, count - done);
    float filtered[kPiece];
    std::copy_n(in + done, piece, filtered);
    LowPass(*channel, *resampler, filtered, piece);
    Interpolate(*channel, *resampler, filtered, piece, channel->last_filtered,
                [&](float value) { out[(*out_count)++] = SaturateToInt16(value); });
  }
}
