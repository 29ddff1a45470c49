/*
 * Finds polynomial roots by two independent methods. MISTRA_srrt takes coefficients in ascending
 * powers, makes them monic, reverses and rescales them, then has Descent locate a root, which
 * MISTRA_g90 stores and divides out, until one linear factor is left. Descent tries damped Newton
 * steps from MISTRA_g60 and, where these fail, points on shrinking circles from MISTRA_g65.
 * MISTRA_f2abroots_1nei instead runs plain Newton iterations from a grid of starts, on a
 * polynomial in powers of 1/z, and collects distinct roots in the upper half of the unit disc.
 */
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>

#include "compute/orvane/math/polynomial.h"
#include "compute/orvane/math/root_finders.h"

namespace {

constexpr double kShrink = 1.67;

// When one linear factor is left, its root is read off.
void StoreLastRoot(double* re, double* im, const double* a, double scale) {
  re[0] = -a[1] * scale / a[0];
  im[0] = 0;
}

// Walks down |P|^2 to one root of a monic polynomial in descending powers whose roots have a geometric mean of 1.
class Descent {
 public:
  Descent(const double* a, int degree) : a_(a), degree_(degree) {}

  std::complex<double> Run() {
    while (TryPoint()) {
    }
    return {x_, y_};
  }

 private:
  static constexpr double kAtRoot = 1e-22;
  static constexpr double kNearRoot = 1e-18;
  static constexpr double kFlat = 1e-20;
  static constexpr double kShortestStep = 1e-3;

  // Each of these returns whether there is another point to try.
  bool TryPoint() {
    const std::complex<double> z(trial_x_, trial_y_);
    std::complex<double> value = a_[0], slope = 0;
    for (int i = 1; i <= degree_; ++i) {
      // The slope has to take in `value` before that is updated, or the result would not be the
      // derivative.
      slope = slope * z + value;
      value = value * z + a_[i];
    }
    // The negated comparison also rejects NaN.
    if (!(std::norm(value) < best_)) return circling_ ? Circle() : Shrink();

    best_ = std::norm(value);
    x_ = trial_x_;
    y_ = trial_y_;
    circling_ = 0;
    if (best_ <= kAtRoot) return false;
    if (std::norm(slope) <= kFlat) return Circle();

    const std::complex<double> step = value / slope;
    dx_ = step.real();
    dy_ = step.imag();
    // MISTRA_g60 shrinks before it steps, so degree 4 starts at 2 / 1.67, about 1.2 Newton steps,
    // and goes on to 0.72 and 0.43 while points are rejected.
    factor_ = 1 + 4.0 / degree_;
    return Shrink();
  }

  bool Shrink() {
    double radius, bound;
    int unused;
    MISTRA_g60(&factor_, &x_, &y_, &trial_x_, &trial_y_, &dx_, &dy_, &radius, &bound, &degree_, &unused);
    return factor_ >= kShortestStep || (best_ > kNearRoot && Circle());
  }

  bool Circle() {
    // The flag goes in saying that a circle is already under way and comes out saying that the
    // radii have run out.
    int exhausted = circling_;
    MISTRA_g65(&x_, &y_, &trial_x_, &trial_y_, &dx_, &dy_, &radius_, &angle_step_, &angle_, &degree_, &circling_,
               &exhausted);
    return !exhausted;
  }

  const double* a_;
  int degree_;
  // The start is off the real axis, since Newton steps with real coefficients would stay on it.
  double x_ = 0.0001, y_ = 0.2, trial_x_ = x_, trial_y_ = y_;
  double dx_ = 1, dy_ = 0, factor_ = 0;
  double radius_ = 0, angle_step_ = 0, angle_ = 0;
  double best_ = 1e37;
  int circling_ = 0;
};

std::optional<ComplexValue> ConvergeInUpperDisc(const float* c, int degree, ComplexValue z) {
  constexpr int kSteps = 30;
  constexpr float kDiverged = 10;
  constexpr float kSettled = 1e-4f;
  for (int step = 0; step < kSteps; ++step) {
    z = MISTRA_newton_rw(c, degree, z);
    if (z.r > kDiverged) return std::nullopt;
  }
  const ComplexValue root = MISTRA_rw2ab(z);
  // A start can still be wandering after all its steps, and is then no root.
  const ComplexValue next = MISTRA_rw2ab(MISTRA_newton_rw(c, degree, z));
  const bool settled = MISTRA_ab_abs(MISTRA_ab_sub(next, root)) < kSettled;
  return settled && z.r < 1 && root.b > 0 ? std::optional(root) : std::nullopt;
}

}  // namespace

void MISTRA_g60(double* t, const double* x, const double* y, double* x1, double* y1, const double* dx, const double* dy,
                double* p, double* q, const int* k, int* it) {
  // From this degree on, a point far from the origin would overflow the polynomial.
  constexpr int kHighDegree = 50;
  constexpr double kLargestLogValue = 85;
  *it = 0;
  // From degree 50 on, the step shrinks until |z|^k is below e^85; at 50 that bounds |z| by e^1.7,
  // about 5.5. The test on `t` ends the loop if x and y themselves lie outside.
  do {
    *t /= kShrink;
    *x1 = *x - *t * *dx;
    *y1 = *y - *t * *dy;
    if (*k < kHighDegree) return;
    *p = std::hypot(*x1, *y1);
    *q = std::exp(kLargestLogValue / *k);
  } while (*p >= *q && *t > std::numeric_limits<double>::min());
}

void MISTRA_g65(const double* x, const double* y, double* x1, double* y1, double* dx, double* dy, double* dd,
                double* dc, double* c, const int* k, int* is, int* it) {
  // For degree 4 the angle step is 6.28 / 18, so a circle has 18 points. The limit 6.29 leaves
  // room for rounding at the last one.
  constexpr double kTurn = 6.28, kPastTurn = 6.29;
  constexpr double kPointsPerDegree = 4.5;
  constexpr double kSmallestRadius = 1e-7;
  if (*it == 0) {
    *is = 1;
    *dd = std::min(1.0, std::hypot(*dx, *dy));
    *dc = kTurn / (kPointsPerDegree * *k);
    *c = 0;
  }
  for (;; *c = 0) {
    *c += *dc;
    *dx = *dd * std::cos(*c);
    *dy = *dd * std::sin(*c);
    *x1 = *x + *dx;
    *y1 = *y + *dy;
    *it = *c > kPastTurn;
    if (!*it) return;
    *dd /= kShrink;
    if (*dd <= kSmallestRadius) return;
  }
}

void MISTRA_g90(double* re, double* im, double* a, const double* x, double* y, double* p, double* q, const double* w,
                int* k) {
  constexpr double kRealAxis = 1e-6;
  const auto store = [&](double imaginary) {
    --*k;
    re[*k] = *x * *w;
    im[*k] = imaginary * *w;
  };
  const bool is_pair = std::abs(*y) > kRealAxis && *k > 1;
  if (is_pair) {
    *p = -2 * *x;
    *q = *x * *x + *y * *y;
    store(-*y);
  } else {
    *p = -*x;
    *y = *q = 0;
  }
  // Synthetic division in place. For 1, -3, 7, -5 and the root 1 + 2i, p is -2 and q is 5; i = 1
  // gives -1 and 2, i = 2 clears both remainders, and 1, -1 is left.
  for (int i = 1; i <= *k; ++i) {
    a[i] -= *p * a[i - 1];
    if (is_pair) a[i + 1] -= *q * a[i - 1];
  }
  store(*y);
  if (*k == 1) StoreLastRoot(re, im, a, *w);
}

int MISTRA_srrt(double* a, int n, double* re, double* im) {
  constexpr double kNoConstantTerm = 1e-12;
  // Leading terms too small to change 1 when added to it are dropped; just the first `degree`
  // entries of `re` and `im` get written.
  int degree = n;
  while (degree > 0 && std::abs(a[degree]) + 1.0 == 1.0) --degree;
  if (degree < 1) {
    std::puts("fail");
    return -1;
  }
  for (int i = 0; i <= degree; ++i) a[i] /= a[degree];
  std::reverse(a, a + degree + 1);

  double scale = 1;
  while (degree > 1) {
    if (std::abs(a[degree]) < kNoConstantTerm) {
      --degree;
      re[degree] = im[degree] = 0;
      continue;
    }
    const double mean_root = std::pow(std::abs(a[degree]), 1.0 / degree);
    scale *= mean_root;
    // This divides every root by the mean: 1, -10, 16 with roots 2 and 8 has mean 4 and becomes 1,
    // -2.5, 1 with roots 0.5 and 2. `scale` undoes it when roots are stored.
    for (int i = 1; i <= degree; ++i) a[i] /= std::pow(mean_root, i);

    const std::complex<double> root = Descent(a, degree).Run();
    double x = root.real(), y = root.imag(), p, q;
    MISTRA_g90(re, im, a, &x, &y, &p, &q, &scale, &degree);
  }
  if (degree == 1) StoreLastRoot(re, im, a, scale);
  return 1;
}

int MISTRA_f2abroots_1nei(ComplexValue* out, const float* c, int degree) {
  constexpr float kPi = std::numbers::pi_v<float>;
  constexpr int kRadii = 9, kAngles = 45;
  constexpr float kSameRoot = 0.002f;
  int found = 0;
  for (int point = 0; point < kRadii * kAngles && found < degree / 2; ++point) {
    // Radii run from 0.1 to 0.9 and angles from 18 to 176.4 degrees; point 100 starts at radius
    // 0.3 and 54 degrees.
    const ComplexValue start{.r = 0.1f * (1 + point / kAngles), .w = kPi / 10 + kPi / 50 * (point % kAngles)};
    const std::optional<ComplexValue> root = ConvergeInUpperDisc(c, degree, start);
    const auto is_same = [&](ComplexValue known) { return MISTRA_ab_abs(MISTRA_ab_sub(known, *root)) < kSameRoot; };
    if (root && std::none_of(out, out + found, is_same)) out[found++] = *root;
  }
  // Real roots are not collected and a double root counts once, so a polynomial with either can
  // end at -1, with the roots that were found in `out`.
  return found >= degree / 2 ? 0 : -1;
}
