/*
 * Finds the roots of a real polynomial as eigenvalues: MISTRA_qrrt builds the companion matrix and
 * MISTRA_hhqr reduces it in place. That loop asks BlockTop for the lowest unsplit block, solves
 * blocks of one or two rows directly and sweeps larger ones until they split. The two filter entry
 * points run it through Roots and hand out reciprocals, one rectangular and the other polar.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "compute/orvane/math/root_finders.h"

namespace {

constexpr int kSolved = 1;
constexpr int kFailed = -1;

// The symmetric Householder matrix that maps (p, q, r) onto the first axis.
class Reflector {
 public:
  // The length takes the sign of p, so p + length_ adds numbers of like sign and cannot cancel. It
  // must not be zero, which Sweep rules out beforehand. For (3, 4, 0) it is 5, and Apply turns
  // that vector into (-5, 0, 0), whose first entry Image returns.
  Reflector(double p, double q, double r) : length_(std::sqrt(p * p + q * q + r * r) * (p < 0 ? -1 : 1)) {
    xx_ = -p / length_;
    xy_ = -q / length_;
    xz_ = -r / length_;
    yy_ = -xx_ - xz_ * r / (p + length_);
    yz_ = xy_ * r / (p + length_);
    zz_ = -xx_ - xy_ * q / (p + length_);
  }

  double Image() const { return -length_; }

  // Reflects three entries `stride` apart, or only two at the edge of the matrix.
  void Apply(double* first, int stride, bool has_third) const {
    const double u = first[0], v = first[stride], t = has_third ? first[2 * stride] : 0;
    first[0] = xx_ * u + xy_ * v + xz_ * t;
    first[stride] = xy_ * u + yy_ * v + yz_ * t;
    if (has_third) first[2 * stride] = xz_ * u + yz_ * v + zz_ * t;
  }

 private:
  double length_, xx_, xy_, xz_, yy_, yz_, zz_;
};

// The Francis double-shift iteration, which works on the block of rows [top, end).
class Hessenberg {
 public:
  Hessenberg(double* entries, int size) : entries_(entries), size_(size) {}

  double& At(int row, int column) { return entries_[row * size_ + column]; }

  // The first row of the lowest block that no negligible subdiagonal entry splits.
  int BlockTop(int end, double eps) {
    // Walks up until a subdiagonal entry is small against its two diagonal neighbours. A result of
    // end - 1 means that a single eigenvalue has separated.
    int top = end - 1;
    while (top > 0 && std::abs(At(top, top - 1)) > eps * (std::abs(At(top - 1, top - 1)) + std::abs(At(top, top)))) {
      --top;
    }
    return top;
  }

  void SolveCorner(int end, double* re, double* im) {
    const double trace = CornerTrace(end), determinant = CornerDeterminant(end);
    const double discriminant = trace * trace - 4 * determinant;
    const double root = std::sqrt(std::abs(discriminant));
    if (discriminant > 0) {
      // The root of larger magnitude comes first, as a sum of like signs, and the other follows
      // from the product without cancellation. Trace 5 and determinant 6 give 3, then 6 / 3 = 2.
      re[end - 1] = (trace > 0 ? trace + root : trace - root) / 2;
      re[end - 2] = determinant / re[end - 1];
      im[end - 1] = im[end - 2] = 0;
    } else {
      re[end - 1] = re[end - 2] = trace / 2;
      im[end - 1] = root / 2;
      im[end - 2] = -root / 2;
    }
  }

  void Sweep(int top, int end) {
    // A sweep does not zero the entries it eliminates, so old values still stand below the
    // subdiagonal and would leak into the new bulge.
    for (int row = top + 2; row < end; ++row) At(row, row - 2) = 0;
    for (int row = top + 3; row < end; ++row) At(row, row - 3) = 0;

    for (int k = top; k < end - 1; ++k) {
      const bool has_third = k != end - 2;
      double p, q, r;
      if (k == top) {
        const double trace = CornerTrace(end);
        // The first column of H² - trace·H + determinant, which applies both eigenvalues of the
        // bottom corner as shifts at once and keeps complex pairs in real arithmetic. It reads row
        // k + 2, so the block needs at least three rows.
        p = At(k, k) * (At(k, k) - trace) + At(k, k + 1) * At(k + 1, k) + CornerDeterminant(end);
        q = At(k + 1, k) * (At(k, k) + At(k + 1, k + 1) - trace);
        r = At(k + 1, k) * At(k + 2, k + 1);
      } else {
        p = At(k, k - 1);
        q = At(k + 1, k - 1);
        r = has_third ? At(k + 2, k - 1) : 0;
      }
      if (std::abs(p) + std::abs(q) + std::abs(r) == 0) continue;

      const Reflector reflector(p, q, r);
      if (k != top) At(k, k - 1) = reflector.Image();
      for (int column = k; column < end; ++column) reflector.Apply(&At(k, column), size_, has_third);
      // Reflecting the columns as well keeps the eigenvalues. Row k + 3 takes part because its
      // subdiagonal entry lies in column k + 2; this pushes the bulge one step down.
      for (int row = top; row <= std::min(k + 3, end - 1); ++row) reflector.Apply(&At(row, k), 1, has_third);
    }
  }

 private:
  double CornerTrace(int end) { return At(end - 1, end - 1) + At(end - 2, end - 2); }
  double CornerDeterminant(int end) {
    return At(end - 1, end - 1) * At(end - 2, end - 2) - At(end - 1, end - 2) * At(end - 2, end - 1);
  }

  double* entries_;
  int size_;
};

struct Roots {
  Roots(const double* a, int n, int limit, double eps)
      : re(std::max(n, 0)), im(re.size()), status(MISTRA_qrrt(a, n, re.data(), im.data(), limit, eps)) {}

  double Norm(int k) const { return re[k] * re[k] + im[k] * im[k]; }
  ComplexValue Reciprocal(int k) const {
    return {static_cast<float>(re[k] / Norm(k)), static_cast<float>(-im[k] / Norm(k))};
  }

  // The order matters: `im` takes its size from `re`, and `status` comes from a call that fills
  // both.
  std::vector<double> re, im;
  int status;
};

}  // namespace

int MISTRA_hhqr(double* h, int n, double* re, double* im, int limit, double eps) {
  Hessenberg matrix(h, n);
  for (int end = n, sweeps = 0; end > 0;) {
    const int top = matrix.BlockTop(end, eps);
    if (end - top > 2) {
      // The limit applies to each separation anew, as `sweeps` restarts once a block is solved. On
      // failure, the entries from `end` on are already filled.
      if (sweeps++ >= limit) {
        std::puts("fail");
        return kFailed;
      }
      matrix.Sweep(top, end);
      continue;
    }
    if (end - top == 2) {
      matrix.SolveCorner(end, re, im);
    } else {
      re[top] = matrix.At(top, top);
      im[top] = 0;
    }
    end = top;
    sweeps = 0;
  }
  return kSolved;
}

int MISTRA_qrrt(const double* a, int n, double* re, double* im, int limit, double eps) {
  if (n < 0) return kFailed;
  std::vector<double> companion(static_cast<size_t>(n) * n);
  // The leading coefficient a[n] must not be zero. For 6 - 5x + x² the rows are (5, -6) and (1,
  // 0), with trace 5 and determinant 6, hence the roots 3 and 2.
  for (int column = 0; column < n; ++column) companion[column] = -a[n - 1 - column] / a[n];
  for (int row = 1; row < n; ++row) companion[row * n + row - 1] = 1;
  return MISTRA_hhqr(companion.data(), n, re, im, limit, eps);
}

int MISTRA_qrrt_1_ab(const double* a, int n, ComplexValue* out, int limit, double eps) {
  constexpr int kSolvedAndStable = 2;
  constexpr int kRootAtZero = -2;
  const Roots roots(a, n, limit, eps);
  if (roots.status != kSolved) return roots.status;

  bool stable = true;
  // Checks every root before the first write, so a root at zero leaves `out` untouched. A root
  // outside the unit circle has its reciprocal inside.
  for (int k = 0; k < n; ++k) {
    if (roots.Norm(k) == 0) return kRootAtZero;
    if (roots.Norm(k) < 1) stable = false;
  }
  for (int k = 0; k < n; ++k) out[k] = roots.Reciprocal(k);
  return stable ? kSolvedAndStable : kSolved;
}

int MISTRA_qrrt_1_rw(const double* a, int n, ComplexValue* out, int limit, double eps) {
  const Roots roots(a, n, limit, eps);
  for (int k = 0; k < n && roots.status == kSolved; ++k) out[k] = MISTRA_ab2rw(roots.Reciprocal(k));
  return roots.status;
}
