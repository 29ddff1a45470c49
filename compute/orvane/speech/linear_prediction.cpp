#include "compute/orvane/speech/linear_prediction.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

void StartPredictor(double* a, int order) {
  a[0] = 1;
  std::fill_n(a + 1, order, 0.0);
}

// Raises the predictor to `order`.
void AddReflection(double* a, int order, double reflection, double& error) {
  a[order] = reflection;
  for (int low = 1, high = order - 1; low <= high; ++low, --high) {
    const double old_low = a[low];
    const double old_high = a[high];
    a[low] = old_low + reflection * old_high;
    a[high] = old_high + reflection * old_low;
  }
  error *= 1 - reflection * reflection;
}

}  // namespace

void MISTRA_durbin(const double* r, int order, double* a, double* error) {
  StartPredictor(a, order);
  *error = r[0];
  for (int i = 1; i <= order && *error > 0; ++i) {
    double sum = r[i];
    for (int j = 1; j < i; ++j) sum += a[j] * r[i - j];
    AddReflection(a, i, -sum / *error, *error);
  }
}

void MISTRA_seek_ar_LevinsonDurbin(const double* x, int count, int order, double* a, double* error) {
  constexpr double kNoiseFloor = 1.0001;
  constexpr double kLagWindowWidth = 376.8 / 16000;  // 60 Hz at 16 kHz, in radians.
  std::vector<double> r(std::max(order, 0) + 1);
  for (int lag = 0; lag <= order && lag < count; ++lag) {
    const double width = lag * kLagWindowWidth;
    r[lag] = std::inner_product(x + lag, x + count, x, 0.0) * std::exp(-0.5 * width * width);
  }
  r[0] *= kNoiseFloor;
  MISTRA_durbin(r.data(), order, a, error);
}

void MISTRA_seek_ar_burg(const double* x, int count, int order, double* a, double* error) {
  StartPredictor(a, order);
  *error = 0;
  if (count <= 0) return;
  *error = std::inner_product(x, x + count, x, 0.0) / count;
  std::vector<double> forward(x + 1, x + count);
  std::vector<double> backward(x, x + count - 1);
  for (int m = 1; m <= order; ++m) {
    double cross = 0;
    double power = 0;
    for (int j = m - 1; j < count - 1; ++j) {
      cross += forward[j] * backward[j];
      power += forward[j] * forward[j] + backward[j] * backward[j];
    }
    if (power == 0) return;
    const double reflection = -2 * cross / power;
    AddReflection(a, m, reflection, *error);
    for (int j = count - 2; j >= m; --j) {
      forward[j] += reflection * backward[j];
      backward[j] = backward[j - 1] + reflection * forward[j - 1];
    }
  }
}
