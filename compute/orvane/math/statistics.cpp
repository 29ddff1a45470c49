/*
 * Computes block statistics from two sums, of samples and of products, on which the variance,
 * covariance and correlation functions build. The rest are independent helpers: a Chebyshev
 * series, conversions between line-spectral pairs and frequencies, and a small sort.
 */
#include "compute/orvane/math/statistics.h"

#include <cmath>
#include <utility>

namespace {

float SumOfProducts(const int16_t* x, const int16_t* y, int count) {
  float sum = 0;
  // The product of two 16-bit samples is at most 2^30 and fits an int; rounding starts with the
  // conversion to float.
  for (int i = 0; i < count; ++i) sum += static_cast<float>(x[i] * y[i]);
  return sum;
}

float Normalise(float value, float squared_scale) {
  return static_cast<float>(value / std::sqrt(double{squared_scale}));
}

}  // namespace

float MISTRA_CORBEL_EX(const int16_t* x, int count) {
  float sum = 0;
  for (int i = 0; i < count; ++i) sum += x[i];
  return sum / static_cast<float>(count);
}

float MISTRA_CORBEL_EXY(const int16_t* x, const int16_t* y, int count) {
  return SumOfProducts(x, y, count) / static_cast<float>(count);
}

float MISTRA_CORBEL_DX(const int16_t* x, int count) { return MISTRA_CORBEL_CXY(x, x, count); }

float MISTRA_CORBEL_CXY(const int16_t* x, const int16_t* y, int count) {
  // Divides by the count, not by count - 1: for x = y = {1, 3} this is 5 - 2 * 2 = 1.
  return MISTRA_CORBEL_EXY(x, y, count) - MISTRA_CORBEL_EX(x, count) * MISTRA_CORBEL_EX(y, count);
}

float MISTRA_CORBEL_rXY(const int16_t* x, const int16_t* y, int count) {
  // Keeps the divisor above zero for silence, where 0 / 0 would give NaN.
  constexpr float kRegulariser = 1e-10f;
  return Normalise(MISTRA_CORBEL_CXY(x, y, count),
                   MISTRA_CORBEL_DX(y, count) * MISTRA_CORBEL_DX(x, count) + kRegulariser);
}

float MISTRA_CORBEL_rXYrXY_signed(const int16_t* x, const int16_t* y, int count) {
  const float covariance = MISTRA_CORBEL_CXY(x, y, count);
  // Multiplying by the magnitude keeps the sign and needs no square root: a correlation of -0.5
  // gives -0.25.
  return covariance * std::abs(covariance) / (MISTRA_CORBEL_DX(y, count) * MISTRA_CORBEL_DX(x, count));
}

float MISTRA_CORBEL_NCCF(const int16_t* x, int lag, int count) {
  const int16_t* past = x - lag;
  return Normalise(SumOfProducts(x, past, count), SumOfProducts(x, x, count) * SumOfProducts(past, past, count));
}

double MISTRA_CORBEL_chebyshev(const double* c, int m, double x) {
  double older = 0, newer = 1;
  // The new term is computed from both old values before either changes. For m = 2 the result is
  // x(2x + c[1]) - 1 + c[2] / 2; c[0] is not read.
  for (int k = 1; k < m; ++k) older = std::exchange(newer, 2 * x * newer - older + c[k]);
  return x * newer - older + 0.5 * c[m];
}

void MISTRA_CORBEL_Lsp2lsf(const double* src, double* dst, int count) {
  // Inputs must lie in [-1, 1], or the result is NaN.
  for (int i = 0; i < count; ++i) dst[i] = std::acos(src[i]);
}

void MISTRA_CORBEL_Lsf2lsp(const double* src, double* dst, int count) {
  for (int i = 0; i < count; ++i) dst[i] = std::cos(src[i]);
}

void MISTRA_BubbleSort(double* values, int count) {
  // Each pass carries the largest value to the end, so the next can be one shorter.
  for (bool exchanged = true; exchanged && count > 1; --count) {
    exchanged = false;
    for (int i = 1; i < count; ++i) {
      if (values[i - 1] > values[i]) {
        std::swap(values[i - 1], values[i]);
        exchanged = true;
      }
    }
  }
}
