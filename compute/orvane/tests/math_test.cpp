/*
 * Compares the vector kernels, complex functions, polynomial tools, root finders and statistics
 * with the standard library or with small worked examples. Kernels are looped over so that the
 * plain, SSE2 and unsuffixed entry points face the same data and the same expected result. The
 * root finder tests share one set of known poles: Expand turns them into coefficients, the finders
 * turn those back into roots, and the roots are matched to the poles or expanded again.
 * Polynomials here are stored from the constant term up, in powers of 1/x.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>

#include "compute/orvane/kernels/cpu_features.h"
#include "compute/orvane/kernels/vector_kernels.h"
#include "compute/orvane/math/activations.h"
#include "compute/orvane/math/complex_math.h"
#include "compute/orvane/math/formant_shift.h"
#include "compute/orvane/math/polynomial.h"
#include "compute/orvane/math/root_finders.h"
#include "compute/orvane/math/statistics.h"
#include "compute/orvane/tests/signals.h"

namespace orvane::test {
namespace {

using Complex = std::complex<double>;
using Floats = std::vector<float>;
using Doubles = std::vector<double>;

TEST(Kernels, MaskAgreesWithTheCompilersOwnCheck) {
  // SSE2 belongs to the x86-64 baseline, so it is required outright, while the other features may
  // be absent and are only compared.
  EXPECT_TRUE(CpuHas(kCpuSse2));
  EXPECT_EQ(CpuHas(kCpuPopcnt), __builtin_cpu_supports("popcnt") != 0);
  EXPECT_EQ(CpuHas(kCpuAvx2), __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ(CpuHas(kCpuAvx512F), __builtin_cpu_supports("avx512f") != 0);
}

TEST(Kernels, EveryBodyMatchesComplexArithmetic) {
  // Initialisation comes before the unsuffixed entry points are used.
  MISTRA_orvane_asm_init();
  // An odd number of bins leaves one over after groups of four, so the leftover loop of a vector
  // body is tested as well; the length 71 further down does the same for the real kernels.
  constexpr int n = 65, kPartitions = 2;
  const Floats x = Noise(2 * n * (kPartitions + 1), 1), h = Noise(2 * n * kPartitions, 2), steps = Noise(n, 3);
  // A block holds n real parts followed by n imaginary parts, so bin k of block b has its halves
  // at 2 * n * b + k and n places later.
  const auto at = [](const Floats& v, int block, int bin) {
    return Complex(v[2 * n * block + bin], v[2 * n * block + n + bin]);
  };

  for (auto* dot : {MISTRA_dot_mul_c, MISTRA_dot_mul_sse2, MISTRA_dot_mul}) {
    EXPECT_NEAR(dot(x.data(), h.data(), 71), std::inner_product(&x[0], &x[71], &h[0], 0.0), 1e-4);
    EXPECT_EQ(dot(x.data(), h.data(), -3), 0);
  }
  for (auto* energy : {MISTRA_vector_energy_c, MISTRA_vector_energy_sse2, MISTRA_vector_energy}) {
    EXPECT_NEAR(energy(x.data(), 71), std::inner_product(&x[0], &x[71], &x[0], 0.0), 1e-4);
  }
  for (auto* filter : {MISTRA_fir_conv_cpx_c, MISTRA_fir_conv_cpx_sse2, MISTRA_fir_conv_cpx}) {
    // The output starts at 1 + 1i and not at zero, to show that the kernel adds to what is there.
    Floats y(2 * n, 1);
    filter(x.data(), h.data(), kPartitions, n, y.data());
    for (int k = 0; k < n; ++k) {
      ASSERT_LT(std::abs(at(y, 0, k) - Complex(1, 1) - at(x, 0, k) * at(h, 0, k) - at(x, 1, k) * at(h, 1, k)), 1e-5);
    }
  }
  for (auto* update : {MISTRA_mul_conj_c, MISTRA_mul_conj_sse2, MISTRA_mul_conj}) {
    const float rates[] = {0.5f, 0.25f};
    Floats weights(2 * n * kPartitions, 1);
    update(x.data(), h.data(), weights.data(), steps.data(), rates, kPartitions, n);
    for (int i = 0; i < kPartitions * n; ++i) {
      const int p = i / n, k = i % n;
      // Weight block p is updated from input block p + 1, which is why x has one block more than
      // there are partitions. Only the first block of h is read here, in the role of the error.
      const Complex change = double{rates[p] * steps[k]} * std::conj(at(x, p + 1, k)) * at(h, 0, k);
      ASSERT_LT(std::abs(at(weights, p, k) - Complex(1, 1) - change), 1e-5);
    }
  }
}

TEST(Kernels, HammingDistances) {
  MISTRA_orvane_asm_init();
  const uint32_t pattern[] = {0xFFFFFFFF, 0xF}, history[] = {0, 0xFFFFFFFE, 0xF, 0};
  for (auto* profile : {MISTRA_orvane_vector_xor_popcnt_c, MISTRA_orvane_vector_xor_popcnt}) {
    std::vector<int> distances(3);
    profile(pattern, history, 2, 2, distances.data());
    // At offset 0 the words differ in 32 + 29 bits, at offset 1 in 1 + 0 and at offset 2 in 28 +
    // 4. A last offset of 2 thus fills three entries and reads all four history words.
    EXPECT_EQ(distances, (std::vector{61, 1, 32}));
  }
  for (auto* minimum : {MISTRA_orvane_calc_min_bits_c, MISTRA_orvane_calc_min_bits}) {
    EXPECT_EQ(minimum(pattern, history, 2, 2), 1);
    // With nothing to compare, the result is a number far above the 64 bits two words can differ
    // in.
    EXPECT_EQ(minimum(pattern, history, -1, 2), 65535000);
  }
}

TEST(ComplexMath, AgreesWithTheStandardLibrary) {
  // The first operand has a negative real part, so the root, power and logarithm are right only if
  // the angle is taken from the correct quadrant.
  const ComplexFloat a{-1.5f, 0.75f}, b{0.5f, -2};
  const Complex x(a.re, a.im), y(b.re, b.im);
  // Stored row by row, the matrix has the determinant a * a - b, the divisor of the expected
  // inverse entries below.
  const ComplexFloat matrix[] = {a, b, {1, 0}, a};
  ComplexFloat inverse[4];
  EXPECT_EQ(MISTRA_inv_2x2(matrix, inverse), 1);
  const std::pair<ComplexFloat, Complex> kCases[] = {
      {MISTRA_div_c(a, b), x / y},   {MISTRA_sqrt_c(a), sqrt(x)},   {MISTRA_pow_c(a, 2.5f), pow(x, 2.5)},
      {MISTRA_exp_c(a), exp(x)},     {MISTRA_log_c(a), log(x)},     {MISTRA_sin_c(a), sin(x)},
      {MISTRA_vaz_c(a), cos(x)},     {MISTRA_sinh_c(a), sinh(x)},   {MISTRA_cosh_c(a), cosh(x)},
      {inverse[0], x / (x * x - y)}, {inverse[1], -y / (x * x - y)}};
  for (const auto& [ours, expected] : kCases)
    EXPECT_LT(std::abs(Complex(ours.re, ours.im) - expected), 1e-5) << expected;

  // Equal rows make the determinant zero, which is reported by returning 0.
  const ComplexFloat singular[] = {a, b, a, b};
  EXPECT_EQ(MISTRA_inv_2x2(singular, inverse), 0);
}

TEST(Polynomials, ArithmeticAndNewtonSteps) {
  Floats p = {1, 2, 0};
  const Floats q = {1, 3};
  int length = 0, denominator_length = 0;
  // The product is written over its own first factor, so that must work and the array needs room
  // for the longer result: (1, 2) times (1, 3) is (1, 5, 6).
  MISTRA_Polynomial_MUT(p.data(), &length, p.data(), 2, q.data(), 2);
  EXPECT_EQ(p, (Floats{1, 5, 6}));

  Floats numerator(3), denominator(4);
  const float one = 1;
  // 1/p + 1/q is (q + p) / (p * q), lined up at the constant term: (1, 3) + (1, 5, 6) = (2, 8, 6).
  // The factor the two denominators share is not cancelled.
  MISTRA_Rational_Fraction_ADD(numerator.data(), &length, denominator.data(), &denominator_length, &one, 1, p.data(), 3,
                               &one, 1, q.data(), 2);
  EXPECT_EQ(numerator, (Floats{2, 8, 6}));
  EXPECT_EQ(denominator, (Floats{1, 8, 21, 18}));

  // The derivatives are taken in x of 1 + 5/x + 6/x^2, so the first is -5/x^2 - 12/x^3, here at x
  // = 2.
  EXPECT_FLOAT_EQ(MISTRA_fx_1(p.data(), 2, 2), -5.0f / 4 - 12.0f / 8);
  EXPECT_FLOAT_EQ(MISTRA_fx_2(p.data(), 2, 2), 10.0f / 8 + 36.0f / 16);
  float x = -1.8f;
  for (int i = 0; i < 8; ++i) x = MISTRA_newton(p.data(), 2, x);
  EXPECT_NEAR(x, -2, 1e-5);
  // A constant has no slope to divide by, so a marker comes back in place of a step.
  EXPECT_EQ(MISTRA_newton(&one, 0, 1), kNoNewtonStep);
}

// A stable filter with a real pole and three pairs, and its coefficients.
const std::vector<Complex> kPoles = {0.4,          {0.5, 0.5},  {0.5, -0.5}, {-0.3, 0.9},
                                     {-0.3, -0.9}, {0.85, 0.2}, {0.85, -0.2}};

Doubles Expand(std::span<const Complex> poles) {
  std::vector<Complex> product(poles.size() + 1);
  product[0] = 1;
  for (Complex pole : poles) {
    // Multiplies by one factor (1 - pole / z) at a time. Running k downwards keeps product[k - 1]
    // at its old value until it has been used; the poles 2 and 3 give (1, -2, 0) and then (1, -5,
    // 6).
    for (size_t k = poles.size(); k > 0; --k) product[k] -= pole * product[k - 1];
  }
  Doubles coefficients;
  // Dropping the imaginary part is right only because complex poles are passed together with their
  // conjugates.
  for (Complex value : product) coefficients.push_back(value.real());
  return coefficients;
}

bool IsPole(Complex z) {
  return std::ranges::any_of(kPoles, [=](Complex pole) { return std::abs(pole - z) < 1e-4; });
}

TEST(RootFinders, EigenvaluesGoToRootsAndBack) {
  const Doubles a = Expand(kPoles);
  ComplexValue roots[7];
  // The return value also judges stability: 2 here, where all roots lie inside the unit circle, 1
  // for the polynomial below with a root at 2, and -1 when the iteration limit is used up.
  EXPECT_EQ(MISTRA_qrrt_1_ab(a.data(), 7, roots, 60, 1e-12), 2);
  for (ComplexValue root : roots) EXPECT_TRUE(IsPole({root.a, root.b}));
  float rebuilt[8];
  ASSERT_EQ(MISTRA_zabroots2f(rebuilt, 7, roots), 1);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(rebuilt[k], a[k], 1e-5);

  EXPECT_EQ(MISTRA_qrrt_1_ab(a.data(), 7, roots, 0, 1e-12), -1);
  const double unstable[] = {1, -2.5, 1};
  EXPECT_EQ(MISTRA_qrrt_1_ab(unstable, 2, roots, 60, 1e-12), 1);
}

TEST(RootFinders, NewtonSearchesFindTheSameRoots) {
  Doubles a = Expand(kPoles);
  double re[7], im[7];
  ASSERT_EQ(MISTRA_srrt(a.data(), 7, re, im), 1);
  std::vector<Complex> found;
  // This search solves for 1/z, so its roots are the reciprocals of the poles.
  for (int i = 0; i < 7; ++i) found.push_back(1.0 / Complex(re[i], im[i]));
  // Comparing coefficients avoids relying on the order of the roots and also catches a pole found
  // twice, which a plain membership check would miss.
  const Doubles rebuilt = Expand(found), expected = Expand(kPoles);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(rebuilt[k], expected[k], 1e-6);

  // Leaves out the real pole, because this search returns one root for each conjugate pair, the
  // one with the positive imaginary part.
  const Doubles pairs = Expand(std::span(kPoles).subspan(1));
  ComplexValue roots[3];
  ASSERT_EQ(MISTRA_f2abroots_1nei(roots, Floats(pairs.begin(), pairs.end()).data(), 6), 0);
  for (ComplexValue root : roots) EXPECT_TRUE(root.b > 0 && IsPole({root.a, root.b}));
}

TEST(FormantShift, MovesConjugatesTogether) {
  const struct {
    int variant;
    double radius, angle, new_radius, new_angle;
  } kCases[] = {{1, 0.5, 0.5, 0.5, 0.75}, {1, 0.5, 1, 0.5, 1},     {2, 0.8, 1, 0.8, 0.9},      {2, 0.95, 1, 0.95, 1},
                {3, 0.9, 2, 0.9, 2.1},    {3, 0.9, 3.1, 0.9, 3.1}, {4, 0.98, 0.3, 0.999, 0.3}, {5, 0.9, 2, 0.54, 1.8},
                {6, 0.5, 0.5, 0.5, 0.64}, {1, 0.5, 0, 0.5, 0},     {7, 0.5, 0.5, 0.5, 0.5}};
  for (const auto& c : kCases) {
    // A root and its conjugate must turn by the same angle in opposite directions, or the rebuilt
    // polynomial would stop being real. The table pairs moves with roots that stay put, such as
    // variant 3 at 3.1, where another 0.1 would pass pi.
    for (int sign : {1, -1}) {
      const std::complex<float> z(std::polar(c.radius, sign * c.angle));
      ComplexValue root{z.real(), z.imag()};
      MISTRA_changeroot(&root, &root, 1, c.variant);
      EXPECT_LT(std::abs(Complex(root.a, root.b) - std::polar(c.new_radius, sign * c.new_angle)), 1e-5) << c.variant;
    }
  }
}

TEST(Statistics, WorkedExamples) {
  const int16_t x[] = {1, 2, 3, 4, 1, 2, 3, 4}, y[] = {-2, -4, -6, -8}, silence[4] = {};
  EXPECT_EQ(MISTRA_CORBEL_DX(x, 4), 1.25f);
  EXPECT_EQ(MISTRA_CORBEL_CXY(x, y, 4), -2.5f);
  EXPECT_FLOAT_EQ(MISTRA_CORBEL_rXY(x, y, 4), -1);
  EXPECT_FLOAT_EQ(MISTRA_CORBEL_rXYrXY_signed(x, y, 4), -1);
  // Silence has no variance, so the correlation is defined as 0 here and not as 0 / 0.
  EXPECT_EQ(MISTRA_CORBEL_rXY(silence, silence, 4), 0);
  // Compares (1, 2, 3, 4) with the four samples starting two earlier, (3, 4, 1, 2): the products
  // sum to 22 and both energies are 30. The pointer therefore needs lag samples in front of it.
  EXPECT_FLOAT_EQ(MISTRA_CORBEL_NCCF(x + 4, 2, 4), 22.0f / 30);
  const double series[] = {1, 0.5, -2, 3};
  // Coefficients run from the highest order down and the constant term counts half, so 3 adds 1.5.
  // At cos(0.7), the polynomial of order n equals cos(0.7 * n).
  EXPECT_NEAR(MISTRA_CORBEL_chebyshev(series, 3, cos(0.7)), cos(2.1) + 0.5 * cos(1.4) - 2 * cos(0.7) + 1.5, 1e-12);
}

TEST(Activations, WorkedExamples) {
  EXPECT_NEAR(MISTRA_sigmoid(4), 0.98201, 1e-5);
  EXPECT_EQ(MISTRA_sigmoid(-1e4f), 0);
  EXPECT_NEAR(MISTRA_tansig(1), 0.76159, 1e-5);
  Floats values = {0.2f, 0.7f, 0.7f};
  EXPECT_NEAR(MISTRA_softmax(values.data(), 3, 0), 1 / (1 + 2 * std::exp(0.5)), 1e-6);
  // On a tie the first maximum wins, and the array is overwritten with a 1 there and zeros
  // elsewhere.
  EXPECT_EQ(MISTRA_compet(values.data(), 3), 1);
  EXPECT_EQ(values, (Floats{0, 1, 0}));
}

}  // namespace
}  // namespace orvane::test
