/*
 * Compares the bins of seeded signals with a direct DFT, then feeds computed bins to the matching
 * inverse; the round trip alone would miss an error that both directions share. The families
 * differ in the lengths they accept, in how they lay out their bins and in whether they conjugate,
 * and the tests pin these conventions down. Bounds on bins grow with the length, while those on
 * restored signals stay fixed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "compute/vqn/layers/spectrogram/transforms.h"
#include "compute/vqn/testing/model_writer.h"

// Every family of transforms against a naive double-precision DFT, and its inverse back to the signal.
namespace vqn {
namespace {

using Spectrum = std::vector<std::complex<double>>;

// sign −1: the forward transform; +1: the unscaled inverse.
Spectrum Dft(const Spectrum& x, int sign) {
  const size_t n = x.size();
  Spectrum out(n);
  // Reducing j * k modulo n keeps the angle within one turn, where it loses less precision: for n
  // = 1024 and j = k = 1023 the product 1046529 becomes 1.
  for (size_t k = 0; k < n; ++k)
    for (size_t j = 0; j < n; ++j) out[k] += x[j] * std::polar(1.0, sign * 2 * M_PI * double((j * k) % n) / double(n));
  return out;
}

Spectrum Real(const std::vector<float>& x) { return Spectrum(x.begin(), x.end()); }

// The tolerance for single precision: a few ulps of the largest bin, which grows with the length.
double Tolerance(size_t n) { return 2e-5 * n; }

// This family is not held to powers of two, so the list adds composites such as 6 and 360 and
// primes such as 7, 97 and 1021.
const int kRealLengths[] = {1, 2, 4, 6, 7, 13, 64, 97, 360, 512, 1021};
const int kPowersOfTwo[] = {1, 2, 4, 8, 64, 512, 1024};

TEST(Transforms, KissFamilyMatchesTheDftInBothLayoutsAndInverts) {
  for (int n : kRealLengths) {
    auto x = testing::SeededValues(n, n);
    Spectrum want = Dft(Real(x), -1);
    KftPlan plan(kiss_fft_init(n));
    ASSERT_TRUE(plan);
    // The upper bins of a real signal mirror the lower ones, so n / 2 + 1 are enough: 4 for n = 6
    // and also for n = 7.
    std::vector<icm_cpx> bins(n / 2 + 1);
    kiss_fft(plan.get(), x.data(), bins.data());
    for (int k = 0; k <= n / 2; ++k) {
      EXPECT_NEAR(bins[k].r, want[k].real(), Tolerance(n)) << n << " bin " << k;
      // Bin 0, and bin n / 2 of an even length, are real for a real signal, so a plain 0 is
      // expected there.
      EXPECT_NEAR(bins[k].i, k == 0 || 2 * k == n ? 0 : want[k].imag(), Tolerance(n)) << n << " bin " << k;
    }
    std::vector<float> packed(n), back(n);
    // The packed layout fits n floats by leaving out the zero imaginary parts: R0 R1 I1 R2 I2 R3
    // for n = 6, and R0 R1 I1 R2 I2 R3 I3 for n = 7.
    kiss_fft2(plan.get(), x.data(), packed.data());
    EXPECT_NEAR(packed[0], want[0].real(), Tolerance(n));
    for (int k = 1; 2 * k < n; ++k) {
      EXPECT_NEAR(packed[2 * k - 1], want[k].real(), Tolerance(n)) << n << " packed " << k;
      EXPECT_NEAR(packed[2 * k], want[k].imag(), Tolerance(n)) << n << " packed " << k;
    }
    if (n % 2 == 0 && n > 1) {
      EXPECT_NEAR(packed[n - 1], want[n / 2].real(), Tolerance(n));
    }
    // Both inverses include the division by n, as their results are held directly against x.
    kiss_ifft2(plan.get(), packed.data(), back.data());
    for (int j = 0; j < n; ++j) EXPECT_NEAR(back[j], x[j], 1e-5) << n;
    kiss_ifft(plan.get(), bins.data(), back.data());
    for (int j = 0; j < n; ++j) EXPECT_NEAR(back[j], x[j], 1e-5) << n;
  }
  EXPECT_EQ(kiss_fft_init(0), nullptr);
  // Worked examples: the packed transform of an impulse and of a delayed one.
  KftPlan four(kiss_fft_init(4));
  std::vector<float> out(4), impulse{1, 0, 0, 0}, delayed{0, 1, 0, 0};
  // An impulse has 1 in each bin, so R0 R1 I1 R2 is 1 1 0 1.
  kiss_fft2(four.get(), impulse.data(), out.data());
  EXPECT_EQ(out, (std::vector<float>{1, 1, 0, 1}));
  // A delay by one sample turns bin k by k quarter turns backwards: bin 1 is -i and bin 2 is -1,
  // hence 1 0 -1 -1.
  kiss_fft2(four.get(), delayed.data(), out.data());
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], (std::vector<float>{1, 0, -1, -1})[k], 1e-6);
}

TEST(Transforms, RealPowerOfTwoFamilyMatchesTheDftAndRefusesOtherLengths) {
  for (int n : {6, 1, 0, -4, 7}) EXPECT_EQ(icm_fft_init(n), nullptr) << n;
  for (int n : kPowersOfTwo) {
    // Length 1 is in the shared list for the complex families; this family refuses it, as the loop
    // above checks.
    if (n < 2) continue;
    auto x = testing::SeededValues(n + 3, n);
    Spectrum want = Dft(Real(x), -1);
    // A bare pointer, unlike KftPlan, so each round must end with icm_fft_uninit.
    fft_t* plan = icm_fft_init(n);
    ASSERT_NE(plan, nullptr);
    std::vector<icm_cpx> bins(n / 2 + 1);
    icm_fft(plan, x.data(), bins.data());
    for (int k = 0; k <= n / 2; ++k) {
      EXPECT_NEAR(bins[k].r, want[k].real(), Tolerance(n));
      EXPECT_NEAR(bins[k].i, want[k].imag(), Tolerance(n));
    }
    std::vector<float> back(n);
    icm_ifft(plan, bins.data(), back.data());
    for (int j = 0; j < n; ++j) EXPECT_NEAR(back[j], x[j], 1e-5) << n;
    icm_fft_uninit(plan);
  }
}

TEST(Transforms, ComplexFamiliesMatchTheDftAndInvert) {
  for (int n : {3, 0, -2, 12}) EXPECT_EQ(icm_cdft_init(n), nullptr) << n;
  for (int n : kPowersOfTwo) {
    auto values = testing::SeededValues(n + 7, 2 * n);
    std::vector<icm_cpx> z(n);
    Spectrum conjugate(n), plain(n);
    for (int j = 0; j < n; ++j) {
      z[j] = {values[2 * j], values[2 * j + 1]};
      plain[j] = {z[j].r, z[j].i};
      // The conjugate shows in the signs: for n = 4 with i at index 1 alone, bin 1 is -1, where
      // the plain input would give +1.
      conjugate[j] = std::conj(plain[j]);
    }
    // The plan family transforms the conjugate input.
    Spectrum want = Dft(conjugate, -1);
    cdft_t* plan = icm_cdft_init(n);
    ASSERT_NE(plan, nullptr);
    // The plan works in place, so it gets a copy; z is needed again for the round trip and for the
    // planless transform.
    std::vector<icm_cpx> work = z;
    icm_cdft_fft(plan, work.data());
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(work[k].r, want[k].real(), Tolerance(n));
      EXPECT_NEAR(work[k].i, want[k].imag(), Tolerance(n));
    }
    // The inverse undoes the conjugation as well as the scale and gives back z itself.
    icm_cdft_ifft(plan, work.data());
    for (int j = 0; j < n; ++j) {
      EXPECT_NEAR(work[j].r, z[j].r, 1e-5);
      EXPECT_NEAR(work[j].i, z[j].i, 1e-5);
    }
    icm_cdft_uninit(plan);

    // The planless transform: forwards, and backwards divided by the length.
    std::vector<icm_cpx> out(n), back(n);
    EXPECT_EQ(fft(n, z.data(), out.data()), 0);
    Spectrum forward = Dft(plain, -1);
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(out[k].r, forward[k].real(), Tolerance(n));
      EXPECT_NEAR(out[k].i, forward[k].imag(), Tolerance(n));
    }
    // The negative length selects the inverse.
    fft(-n, out.data(), back.data());
    for (int j = 0; j < n; ++j) EXPECT_NEAR(back[j].r, z[j].r, 1e-5);
  }
  // Length 3 returns 0 just as a valid length does, so only the output, filled with 7 beforehand
  // and still 7 after, tells that it was not transformed.
  std::vector<icm_cpx> in(3, {1, 1}), out(3, {7, 7});
  EXPECT_EQ(fft(3, in.data(), out.data()), 0);
  EXPECT_EQ(out[0].r, 7);
}

// A column pass transforms each column zero-padded to n points and writes back its first `rows` results; rows past n
// are limited to n.
TEST(Transforms, TwoDimensionalPassesTransformRowsAndPaddedColumns) {
  const int n = 4, rows = 2;
  auto values = testing::SeededValues(3, 2 * n * rows);
  std::vector<std::vector<icm_cpx>> grid(rows, std::vector<icm_cpx>(n));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < n; ++c) grid[r][c] = {values[2 * (r * n + c)], values[2 * (r * n + c) + 1]};
  // The column pass writes over its input, since both pointer lists are the same, so the expected
  // values need this copy.
  auto original = grid;
  std::vector<icm_cpx*> pointers{grid[0].data(), grid[1].data()};
  EXPECT_EQ(fft2(n, pointers.data(), pointers.data(), rows, 0), 0);
  for (int c = 0; c < n; ++c) {
    // Starts as zeros, so entries 2 and 3 are the padding. A column (a, b) gives a + b, a - ib, a
    // - b, a + ib, and the first two are kept.
    Spectrum column(n);
    for (int r = 0; r < rows; ++r) column[r] = {original[r][c].r, original[r][c].i};
    Spectrum want = Dft(column, -1);
    for (int r = 0; r < rows; ++r) {
      EXPECT_NEAR(grid[r][c].r, want[r].real(), 1e-5);
      EXPECT_NEAR(grid[r][c].i, want[r].imag(), 1e-5);
    }
  }
  EXPECT_EQ(fft2(n, pointers.data(), pointers.data(), rows, 1), 0);
  std::vector<icm_cpx> square(n * n);
  // Nine rows exceed n = 4, and all of them point at the same storage. Here, as in the call with
  // flag 1 above, only the return code is checked.
  std::vector<icm_cpx*> many(9, square.data());
  EXPECT_EQ(fft2(n, many.data(), many.data(), 9, 0), 0);
}

}  // namespace
}  // namespace vqn
