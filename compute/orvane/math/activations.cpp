/*
 * Evaluates the sigmoid, hyperbolic tangent, softmax and winner-takes-all functions, with the
 * exponentials taken in double precision and the results narrowed to float.
 */
#include "compute/orvane/math/activations.h"

#include <algorithm>
#include <cmath>

float MISTRA_sigmoid(float x) { return static_cast<float>(0.5 * MISTRA_tansig(0.5f * x) + 0.5); }

float MISTRA_tansig(float x) { return static_cast<float>(2 / (std::exp(-2.0 * x) + 1) - 1); }

float MISTRA_softmax(const float* values, int count, int index) {
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += std::exp(double{values[i]});
  return static_cast<float>(std::exp(double{values[index]}) / sum);
}

int MISTRA_compet(float* values, int count) {
  // A count below 1 is treated as 1, so `values` needs at least one entry.
  float* const end = values + std::max(count, 1);
  float* const winner = std::max_element(values, end);
  std::fill(values, end, 0.0f);
  *winner = 1;
  return static_cast<int>(winner - values);
}
