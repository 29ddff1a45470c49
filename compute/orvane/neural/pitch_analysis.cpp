/*
 * Estimates a pitch period by normalised correlation. Downsample makes the half-rate signal that
 * the other two functions work on; Search correlates at quarter rate first, then at half rate
 * around the two best lags, and RemoveDoubling tests fractions of a period. Nothing is kept
 * between calls, so the caller carries the previous period and gain. Lags change unit on the way:
 * a half-rate lag of 50 stands for a period near 100.
 */
#include "compute/orvane/neural/pitch_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace orvane::pitch {
namespace {

constexpr int kLpcOrder = 4;
// Work areas on the stack, for the longest period and hop of any layout (512 and 640 samples), so that no hop
// allocates.
constexpr int kMaxHalfPeriod = 256;
// 288 quarter-rate samples: 160 of target and 128 of lags. Search returns 0 for a longer span.
constexpr int kMaxQuarterSpan = (640 + 512) / 4;
constexpr float kExtraZero = 0.8f;  // A zero added to the whitening filter, to tilt the spectrum down again.

float Inner(const float* a, const float* b, int n) {
  float sum = 0;
  for (int i = 0; i < n; ++i) sum += a[i] * b[i];
  return sum;
}

// Levinson-Durbin: a[j] such that x[n] + Σ a[j]·x[n − j − 1] is the prediction error.
std::array<float, kLpcOrder> Lpc(const std::array<float, kLpcOrder + 1>& ac) {
  std::array<float, kLpcOrder> a{};
  float error = ac[0];
  // Silence leaves no energy to divide by; with zero coefficients Downsample's filter keeps just
  // its extra zero.
  if (error <= 0) return a;
  for (int i = 0; i < kLpcOrder; ++i) {
    float rr = ac[i + 1];
    for (int j = 0; j < i; ++j) rr += a[j] * ac[i - j];
    const float r = -rr / error;
    a[i] = r;
    // Updates the earlier coefficients in place, in pairs from both ends. For i = 3 the pairs are
    // (0, 2) and (1, 1); the middle one is written twice with the same value, as both were read
    // first.
    for (int j = 0; j < (i + 1) / 2; ++j) {
      const float low = a[j], high = a[i - 1 - j];
      a[j] = low + r * high;
      a[i - 1 - j] = high + r * low;
    }
    error -= r * r * error;
    // Once the residual is under 0.1% of the energy, the remaining coefficients stay zero.
    if (error < 0.001f * ac[0]) break;
  }
  return a;
}

// The two lags of largest normalised correlation, best first.
std::array<int, 2> BestTwo(const float* xcorr, const float* y, int len, int max_pitch) {
  std::array<int, 2> best = {0, 1};
  std::array<float, 2> best_num = {-1, -1}, best_den = {0, 0};
  float energy = 1;
  for (int j = 0; j < len; ++j) energy += y[j] * y[j];
  for (int i = 0; i < max_pitch; ++i) {
    if (xcorr[i] > 0) {
      const float scaled = xcorr[i] * 1e-12f;  // Keeps the square within float range.
      const float num = scaled * scaled;
      // Compares num / energy by cross-multiplying, without a division: 4/2 beats 9/6 because 4 ×
      // 6 > 9 × 2. The starting values of −1 and 0 let the first positive correlation win, and a
      // tie keeps the smaller lag.
      if (num * best_den[1] > best_num[1] * energy) {
        if (num * best_den[0] > best_num[0] * energy) {
          best_num[1] = best_num[0], best_den[1] = best_den[0], best[1] = best[0];
          best_num[0] = num, best_den[0] = energy, best[0] = i;
        } else {
          best_num[1] = num, best_den[1] = energy, best[1] = i;
        }
      }
    }
    // Slides the energy window one sample on, so y must hold len + max_pitch values. The floor of
    // 1 keeps rounding from making the energy zero or negative.
    energy = std::max(1.0f, energy + y[i + len] * y[i + len] - y[i] * y[i]);
  }
  return best;
}

// +1 or −1 where the neighbour on that side correlates nearly as well as the peak b.
int HalfStep(float a, float b, float c) {
  // With a = 0.5, b = 1 and c = 0.9, 0.4 exceeds 0.7 × 0.5 and the step is +1.
  if (c - a > 0.7f * (b - a)) return 1;
  if (a - c > 0.7f * (b - c)) return -1;
  return 0;
}

}  // namespace

void Downsample(const float* x, float* x_lp, int len) {
  const int half = len / 2;
  if (half < 1) return;
  for (int i = 1; i < half; ++i) x_lp[i] = 0.5f * (0.5f * (x[2 * i - 1] + x[2 * i + 1]) + x[2 * i]);
  // No sample comes before x[0], so the left term is dropped.
  x_lp[0] = 0.5f * (0.5f * x[1] + x[0]);

  std::array<float, kLpcOrder + 1> ac{};
  for (int lag = 0; lag <= kLpcOrder; ++lag) ac[lag] = Inner(x_lp, x_lp + lag, half - lag);
  ac[0] *= 1.0001f;                                                                   // A noise floor of −40 dB.
  for (int i = 1; i <= kLpcOrder; ++i) ac[i] -= ac[i] * (0.008f * i) * (0.008f * i);  // Lag window.
  std::array<float, kLpcOrder> a = Lpc(ac);
  float widen = 1;
  for (float& coefficient : a) coefficient *= (widen *= 0.9f);  // Bandwidth expansion.
  // The predictor's error filter multiplied by (1 + 0.8 z⁻¹), which makes five taps out of four;
  // the leading 1 is the plain input term in the loop below.
  const std::array<float, kLpcOrder + 1> filter = {a[0] + kExtraZero, a[1] + kExtraZero * a[0],
                                                   a[2] + kExtraZero * a[1], a[3] + kExtraZero * a[2],
                                                   kExtraZero * a[3]};
  // Holds unfiltered inputs, because x_lp is overwritten as the loop goes.
  std::array<float, kLpcOrder + 1> past{};
  for (int i = 0; i < half; ++i) {
    const float in = x_lp[i];
    float out = in;
    for (int k = 0; k <= kLpcOrder; ++k) out += filter[k] * past[k];
    std::copy_backward(past.begin(), past.end() - 1, past.end());
    past[0] = in;
    x_lp[i] = out;
  }
}

int Search(const float* x, const float* y, int len, int max_pitch) {
  const int lag = len + max_pitch;
  if (len < 4 || max_pitch < 4 || lag / 4 > kMaxQuarterSpan || max_pitch / 2 > kMaxHalfPeriod) return 0;
  std::array<float, kMaxQuarterSpan> x4, y4;
  std::array<float, kMaxHalfPeriod> xcorr;
  for (int j = 0; j < len / 4; ++j) x4[j] = x[2 * j];
  for (int j = 0; j < lag / 4; ++j) y4[j] = y[2 * j];

  for (int i = 0; i < max_pitch / 4; ++i) xcorr[i] = Inner(x4.data(), y4.data() + i, len / 4);
  const std::array<int, 2> coarse = BestTwo(xcorr.data(), y4.data(), len / 4, max_pitch / 4);

  const int half = max_pitch / 2;
  for (int i = 0; i < half; ++i) {
    xcorr[i] = 0;
    // A coarse lag of 30 opens lags 58 to 62 here. The others stay at zero, which BestTwo passes
    // over.
    if (std::abs(i - 2 * coarse[0]) > 2 && std::abs(i - 2 * coarse[1]) > 2) continue;
    xcorr[i] = std::max(-1.0f, Inner(x, y + i, len / 2));
  }
  const int best = BestTwo(xcorr.data(), y, len / 2, half)[0];
  const int offset = best > 0 && best < half - 1 ? HalfStep(xcorr[best - 1], xcorr[best], xcorr[best + 1]) : 0;
  return 2 * best - offset;
}

float RemoveDoubling(const float* x, int max_period, int min_period, int len, int* period, int previous_period,
                     float previous_gain) {
  // Everything at half rate from here on.
  constexpr int kSecondCheck[16] = {0, 0, 3, 2, 3, 2, 5, 2, 3, 2, 3, 2, 5, 2, 3, 2};
  const int full_min_period = min_period;
  max_period /= 2, min_period /= 2, previous_period /= 2, len /= 2;
  // x now points at the target, with max_period samples of history before it.
  x += max_period;
  const int t0 = std::clamp(*period / 2, 0, max_period - 1);

  if (max_period > kMaxHalfPeriod || max_period < 1) return 0;
  const float xx = Inner(x, x, len);
  std::array<float, kMaxHalfPeriod + 1> yy_lookup;
  float yy = yy_lookup[0] = xx;
  for (int i = 1; i <= max_period; ++i) {
    // Moves the window one sample back in time, so that yy_lookup[i] is the energy of the len
    // samples starting at x − i. The running sum itself is not floored, only the stored copy.
    yy += x[-i] * x[-i] - x[len - i] * x[len - i];
    yy_lookup[i] = std::max(0.0f, yy);
  }
  float best_xy = Inner(x, x - t0, len), best_yy = yy_lookup[t0];
  const float g0 = best_xy / std::sqrt(1 + xx * best_yy);
  float g = g0;
  int t = t0;
  for (int k = 2; k <= 15; ++k) {
    // t0 / k rounded to nearest: t0 = 100 and k = 3 give 33.
    const int t1 = (2 * t0 + k) / (2 * k);
    if (t1 < min_period) break;
    int t1b;
    if (k == 2) {
      // A true period also matches at its multiples, so a second lag is tested with t1. For t0 =
      // 100, k = 2 pairs 50 with 150, or with 100 when 150 would reach past the history; k = 3
      // pairs 33 with 67.
      t1b = t1 + t0 > max_period ? t0 : t0 + t1;
    } else {
      t1b = (2 * kSecondCheck[k] * t0 + k) / (2 * k);
    }
    const float xy = 0.5f * (Inner(x, x - t1, len) + Inner(x, x - t1b, len));
    const float yy1 = 0.5f * (yy_lookup[t1] + yy_lookup[t1b]);
    const float g1 = xy / std::sqrt(1 + xx * yy1);
    float cont = 0;
    // A candidate next to the previous period gets a lower threshold. Two samples away it gets
    // half the help, and just for small k: k = 3 needs t0 above 45.
    if (std::abs(t1 - previous_period) <= 1) {
      cont = previous_gain;
    } else if (std::abs(t1 - previous_period) == 2 && 5 * k * k < t0) {
      cont = 0.5f * previous_gain;
    }
    // Short periods must match better: with g0 = 0.8 and no help, the threshold is 0.68 instead of
    // 0.56.
    const float threshold = t1 < 3 * min_period ? std::max(0.4f, 0.85f * g0 - cont) : std::max(0.3f, 0.7f * g0 - cont);
    // A later k replaces an earlier one even with a smaller gain, so the shortest passing period
    // wins.
    if (g1 > threshold) best_xy = xy, best_yy = yy1, t = t1, g = g1;
  }
  best_xy = std::max(0.0f, best_xy);
  float pg = best_yy <= best_xy ? 1 : best_xy / (best_yy + 1);
  float xcorr[3];
  for (int k = 0; k < 3; ++k) xcorr[k] = Inner(x, x - std::min(t + k - 1, max_period), len);
  // Chooses between the full-rate periods around 2t: t = 50 gives 99, 100 or 101.
  const int offset = HalfStep(xcorr[0], xcorr[1], xcorr[2]);
  *period = std::max(2 * t + offset, full_min_period);
  return std::min(pg, g);
}

}  // namespace orvane::pitch
