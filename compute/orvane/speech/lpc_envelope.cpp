#include "compute/orvane/speech/lpc_envelope.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kOrder = LpcAnalysisContext::kOrder;
constexpr int kTransform = LpcAnalysisContext::kTransform;
constexpr int kBins = LpcAnalysisContext::kBins;
constexpr double kTiny = 1e-16;

double Reciprocal(double x) { return 1 / (x == 0 ? kTiny : x); }

}  // namespace

double MISTRA_einsum(const double* x, int forward, const double* y, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += x[forward ? i : -i] * y[i];
  return sum;
}

double MISTRA_levinson_durbin(const double* r, double* a, double* error) {
  // The matrix is symmetric, so the backward vector is the forward one reversed.
  std::array<double, kOrder> forward{Reciprocal(r[0])};
  std::array<double, kOrder> solution{forward[0] * r[1]};
  for (int n = 1; n < kOrder; ++n) {
    const double excess = MISTRA_einsum(r + n, 0, forward.data(), n);
    const double scale = Reciprocal(1 - excess * excess);
    const auto old = forward;
    for (int i = 0; i <= n; ++i) forward[i] = scale * (old[i] - excess * old[n - i]);
    const double missing = r[n + 1] - MISTRA_einsum(r + n, 0, solution.data(), n);
    for (int i = 0; i <= n; ++i) solution[i] += missing * forward[n - i];
  }
  a[0] = 1;
  std::ranges::transform(solution, a + 1, std::negate());
  return *error = std::log10(std::max(kTiny + MISTRA_einsum(r, 1, a, kOrder + 1), 0.0) + kTiny);
}

double MISTRA_calc_lpc_gain_lsf(LpcAnalysisContext* context, const double* power, double* a, double* error) {
  std::array<float, kTransform> data{static_cast<float>(power[0])};
  for (int k = 1; k < kBins; ++k) data[2 * k - 1] = power[k];
  MISTRA_orvane_ikft2(context->transform.get(), data.data(), data.data());
  std::array<double, kOrder + 1> r;
  std::copy_n(data.begin(), r.size(), r.begin());
  return MISTRA_levinson_durbin(r.data(), a, error);
}

void MISTRA_calc_psd_res(LpcAnalysisContext* context, const double* a, double* envelope_db, float* spectrum) {
  std::array<float, kTransform + 1> data{};  // The last stands for the imaginary part at half the rate.
  std::copy_n(a, kOrder + 1, data.begin());
  MISTRA_orvane_kft2(context->transform.get(), data.data(), data.data());
  float* re = spectrum;
  float* im = spectrum + kBins;
  for (int k = 0; k < kBins; ++k) {
    re[k] = data[std::max(2 * k - 1, 0)];
    im[k] = k == 0 ? 0 : data[2 * k];
  }
  for (int k = 0; k < LpcAnalysisContext::kEnvelopeBins; ++k) {
    const int bin = std::min(k, kTransform - k);
    envelope_db[k] = -10 * std::log10(std::pow(re[bin], 2) + std::pow(im[bin], 2) + kTiny);
  }
}
