#include "compute/orvane/speech/line_spectral_pairs.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "compute/orvane/math/statistics.h"

namespace {

// The first half of a symmetric polynomial.
using HalfPolynomial = std::vector<double>;

constexpr int kGridSteps = 158;

// From just below 1 down to -1. Walking back up could only find the same roots again.
const auto MISTRA_CORBEL_grid = [] {
  std::array<double, kGridSteps> grid;
  for (int k = 0; k < kGridSteps; ++k) grid[k] = std::cos(std::numbers::pi * (k + 1) / kGridSteps);
  return grid;
}();

struct Point {
  double x;
  double y;
};

Point At(const HalfPolynomial& polynomial, double x) {
  const int degree = static_cast<int>(polynomial.size()) - 1;
  return {x, degree == 1 ? x + polynomial[1] / 2 : MISTRA_CORBEL_chebyshev(polynomial.data(), degree, x)};
}

double RootBetween(const HalfPolynomial& polynomial, Point left, Point right) {
  constexpr int kBisections = 4;
  for (int i = 0; i < kBisections; ++i) {
    const Point middle = At(polynomial, (left.x + right.x) / 2);
    (left.y * middle.y <= 0 ? right : left) = middle;
  }
  return right.y == left.y ? left.x : left.x - (right.x - left.x) * left.y / (right.y - left.y);
}

// The product of 1 - 2 x / z + 1 / z^2 over every second pair x.
HalfPolynomial FromRoots(const double* lsp, int degree) {
  HalfPolynomial f(degree + 1);
  f[0] = 1;
  f[1] = -2 * lsp[0];
  for (int i = 2; i <= degree; ++i) {
    const double q = -2 * lsp[2 * (i - 1)];
    f[i] = q * f[i - 1] + 2 * f[i - 2];
    for (int k = i - 1; k >= 2; --k) f[k] += q * f[k - 1] + f[k - 2];
    f[1] += q;
  }
  return f;
}

}  // namespace

void MISTRA_CORBEL_LPC2LSP(double* lsp, const double* a, int order) {
  if (order < 2) return;
  HalfPolynomial sum{1};
  HalfPolynomial difference{1};
  for (int k = 1; k <= order / 2; ++k) {
    sum.push_back(a[k] + a[order + 1 - k] - sum.back());
    difference.push_back(a[k] - a[order + 1 - k] + difference.back());
  }

  // The roots of the two polynomials alternate.
  const HalfPolynomial* polynomial = &sum;
  Point left = At(sum, MISTRA_CORBEL_grid[0]);
  for (int found = 0, step = 1; found < order && step < kGridSteps;) {
    const Point right = At(*polynomial, MISTRA_CORBEL_grid[step]);
    if (left.y * right.y <= 0) {
      lsp[found] = RootBetween(*polynomial, left, right);
      polynomial = polynomial == &sum ? &difference : &sum;
      left = At(*polynomial, lsp[found++]);
    } else {
      left = right;
      ++step;
    }
  }
}

void MISTRA_CORBEL_LSP2LPC(double* a, const double* lsp, int order) {
  a[0] = 1;
  if (order < 2) return;
  const HalfPolynomial sum = FromRoots(lsp, order / 2);
  const HalfPolynomial difference = FromRoots(lsp + 1, order / 2);
  for (int k = 1; k <= order / 2; ++k) {
    // With the roots at z = -1 and z = 1 put back.
    const double symmetric = sum[k] + sum[k - 1];
    const double antisymmetric = difference[k] - difference[k - 1];
    a[k] = (symmetric + antisymmetric) / 2;
    a[order + 1 - k] = (symmetric - antisymmetric) / 2;
  }
}
