/*
 * Implements the peak, shelf and crossover sections. Peaks and shelves mix the input with an
 * all-pass copy of it, so that the two add up or cancel depending on frequency; the crossover is a
 * plain biquad. Set functions derive coefficients through the bilinear transform, and block
 * functions share one loop around the single-sample steps.
 */
#include "compute/orvane/equalizer/equalizer_sections.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A frequency on the analog axis of the bilinear transform.
float Warp(float hz, float sample_rate) { return std::tan(kPi * hz / sample_rate); }

// The step is a template argument, so the compiler can inline it. Each input is read before its
// output is written, which allows `in` and `out` to be the same buffer. The state is stored back
// at the end, so a stream may be cut into blocks anywhere.
template <auto kStep, typename State>
int RunBlock(const float* in, float* out, int count, State* state) {
  State local = *state;  // A copy cannot alias `out`, so it stays in registers.
  for (int i = 0; i < count; ++i) out[i] = kStep(&local, in[i]);
  *state = local;
  return 0;
}

}  // namespace

float MISTRA_ApeqDb2Lin(float db) { return std::pow(10.0f, db / 20); }

int MISTRA_AplfForFbProc(const float* in, float* out, int count, AplfForState* state) {
  return RunBlock<MISTRA_AplfForProc>(in, out, count, state);
}

int MISTRA_AplfSorFbProc(const float* in, float* out, int count, AplfSorState* state) {
  return RunBlock<MISTRA_AplfSorProc>(in, out, count, state);
}

void MISTRA_ApeqPeakInit(ApeqPeakState* state) { *state = {}; }

void MISTRA_ApeqPeakSet(ApeqPeakState* state, const ApeqPeakParam* param) {
  // The tangent grows without bound towards half the rate and is negative beyond it. At 0.49 it is
  // about 31.8, which gives k2 = -0.94, still inside the stable range of -1 to 1.
  constexpr float kWidest = 0.49f;
  const float t = Warp(std::min(param->bandwidth, kWidest * param->sample_rate), param->sample_rate);
  // k1 places the centre and k2 sets the width, independently of each other.
  state->all_pass = {.k1 = -std::cos(2 * kPi * param->centre / param->sample_rate), .k2 = (1 - t) / (1 + t)};
  state->half_excess = (param->gain - 1) / 2;
}

float MISTRA_ApeqPeakProc(ApeqPeakState* state, float x) {
  // The all-pass returns x at zero frequency and at half the rate, and -x at the centre. With a
  // gain of 2, half_excess is 0.5: the centre gives x + 0.5 * 2x = 2x, and the two ends stay at x.
  return x + state->half_excess * (x - MISTRA_AplfSorProc(&state->all_pass, x));
}

int MISTRA_ApeqPeakFbProc(const float* in, float* out, int count, ApeqPeakState* state) {
  return RunBlock<MISTRA_ApeqPeakProc>(in, out, count, state);
}

int MISTRA_ApeqPeakFbSioProc(float* samples, int count, ApeqPeakState* state) {
  return MISTRA_ApeqPeakFbProc(samples, samples, count, state);
}

void MISTRA_ApeqShelfInit(ApeqShelfState* state) { *state = {}; }

void MISTRA_ApeqShelfSet(ApeqShelfState* state, const ApeqShelfParam* param) {
  // The corner must lie between 0 and half the rate: t is then positive and the all-pass
  // coefficient stays between -1 and 1.
  float t = Warp(param->corner, param->sample_rate);
  // A cut moves the corner so that its curve mirrors that of the equal boost.
  if (param->gain < 1) t = param->kind == ApeqShelfParam::kLow ? t / param->gain : t * param->gain;
  *state = {.all_pass = {.a = (t - 1) / (t + 1)}, .gain = param->gain, .kind = param->kind};
}

float MISTRA_ApeqShelfProc(ApeqShelfState* state, float x) {
  // The all-pass gives x at zero frequency and -x at half the rate. With a gain of 2 the weights
  // are 0.5 and 1.5, so a low shelf gives 2x at the bottom and x at the top; kind -1 swaps the
  // ends.
  return (state->gain - 1) / 2 * MISTRA_AplfForProc(&state->all_pass, x) * state->kind + (state->gain + 1) / 2 * x;
}

int MISTRA_ApeqShelfFbProc(const float* in, float* out, int count, ApeqShelfState* state) {
  return RunBlock<MISTRA_ApeqShelfProc>(in, out, count, state);
}

int MISTRA_ApeqShelfFbSioProc(float* samples, int count, ApeqShelfState* state) {
  return MISTRA_ApeqShelfFbProc(samples, samples, count, state);
}

void MISTRA_ApeqFredivInit(ApeqFredivState* state) { *state = {}; }

void MISTRA_ApeqFredivSet(ApeqFredivState* state, const ApeqFredivParam* param) {
  const bool band = param->kind == ApeqFredivParam::kBandPass || param->kind == ApeqFredivParam::kBandStop;
  // Edges of 1000 and 2000 Hz give a centre of 1500 and a q of 1.5. The edges must differ, or q
  // divides by zero.
  const float frequency = band ? (param->upper_edge + param->lower_edge) / 2 : param->corner;
  const float q = band ? frequency / (param->upper_edge - param->lower_edge) : std::numbers::sqrt2_v<float> / 2;
  const float k = Warp(frequency, param->sample_rate);
  const float d = k + q * k * k + q;
  const float c1 = 2 * q * (k * k - 1) / d;
  const float c2 = (q * k * k - k + q) / d;
  // The kinds share the feedback terms c1 and c2 and differ only in the numerator. Each assignment
  // also zeroes the past samples.
  switch (param->kind) {
    case ApeqFredivParam::kHighPass:
      *state = {q / d, -2 * q / d, q / d, c1, c2};
      break;
    case ApeqFredivParam::kBandPass:
      *state = {k / d, 0, -k / d, c1, c2};
      break;
    case ApeqFredivParam::kBandStop:
      *state = {q * (1 + k * k) / d, c1, q * (1 + k * k) / d, c1, c2};
      break;
    default:
      *state = {q * k * k / d, 2 * q * k * k / d, q * k * k / d, c1, c2};
  }
}

int MISTRA_ApeqFredivFbProc(const float* in, float* out, int count, ApeqFredivState* state) {
  return RunBlock<MISTRA_ApeqFredivProc>(in, out, count, state);
}

int MISTRA_ApeqFredivFbSioProc(float* samples, int count, ApeqFredivState* state) {
  return MISTRA_ApeqFredivFbProc(samples, samples, count, state);
}
