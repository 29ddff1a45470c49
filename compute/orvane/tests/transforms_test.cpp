/*
 * Checks the real, complex, cosine and sine transforms against direct sums in double precision.
 * Seeded noise goes through the slow sum, helpers rearrange the result into the layout of the
 * transform under test, and the two are compared relative to the largest value. Inverses must then
 * bring the noise back, either as it was or times the factor that the pair leaves in. The cases
 * also cover refused lengths, closed handles, products of spectra and the Hilbert transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

#include "compute/orvane/tests/signals.h"
#include "compute/orvane/transforms/any_length_fft.h"
#include "compute/orvane/transforms/corbel_fft.h"
#include "compute/orvane/transforms/dsp_fft.h"
#include "compute/orvane/transforms/packed_fft.h"
#include "compute/orvane/transforms/radix4.h"

namespace orvane::test {
namespace {

using std::numbers::pi;
using Floats = std::vector<float>;
using Doubles = std::vector<double>;
using Spectrum = std::vector<std::complex<double>>;

// Length 2 is the edge case: it has no bins between the first and the middle one. For complex
// transforms these count floats, so 2 means a single point.
constexpr int kPowersOfTwo[] = {2, 4, 8, 16, 32, 128, 512};

Spectrum NaiveDft(const Spectrum& x, int sign = -1) {
  const size_t n = x.size();
  Spectrum bins(n);
  for (size_t k = 0; k < n; ++k) {
    // Taking j * k modulo n keeps the angle within one turn and so keeps its precision: for n =
    // 512 and j = k = 511 the product 261121 becomes 1.
    for (size_t j = 0; j < n; ++j) bins[k] += x[j] * std::polar(1.0, sign * 2 * pi * (j * k % n) / n);
  }
  return bins;
}

Spectrum RealDft(const Floats& x) { return NaiveDft(Spectrum(x.begin(), x.end())); }

Doubles Pairs(const Spectrum& bins, size_t count) {
  Doubles values;
  for (size_t k = 0; k < count; ++k) values.insert(values.end(), {bins[k].real(), bins[k].imag()});
  return values;
}

// Reads n floats as n / 2 complex points, so the number of floats must be even.
Spectrum PointsOf(const Floats& pairs) {
  Spectrum points;
  for (size_t i = 0; i < pairs.size(); i += 2) points.emplace_back(pairs[i], pairs[i + 1]);
  return points;
}

// The packed order has n floats. Im X[0] is zero for a real signal, so its slot takes Re X[n/2],
// and the other imaginary parts have their sign turned. For n = 4 this gives Re X[0], Re X[2], Re
// X[1], -Im X[1].
Doubles Packed(const Spectrum& bins) {
  Doubles values = Pairs(bins, bins.size() / 2);
  for (size_t i = 3; i < values.size(); i += 2) values[i] = -values[i];
  values[1] = bins[bins.size() / 2].real();
  return values;
}

ComplexFloat* Bins(Floats& pairs) { return reinterpret_cast<ComplexFloat*>(pairs.data()); }

// The tolerance follows the largest expected value, so small bins are judged by the peak and not
// by their own size. A failed ASSERT leaves only this function, and the calling test goes on.
template <typename Actual, typename Expected>
void ExpectClose(const Actual& actual, const Expected& expected, double scale = 1) {
  ASSERT_EQ(actual.size(), expected.size());
  double peak = 0;
  for (double value : expected) peak = std::max(peak, std::abs(value * scale));
  for (size_t i = 0; i < actual.size(); ++i) {
    ASSERT_NEAR(actual[i], expected[i] * scale, 2e-6 * peak) << "entry " << i << " of " << actual.size();
  }
}

// The size of re decides how many bins are compared. Callers pass n, so the mirrored upper half is
// checked too.
void ExpectSplit(const Floats& re, const Floats& im, const Spectrum& bins) {
  Floats pairs;
  for (size_t k = 0; k < re.size(); ++k) pairs.insert(pairs.end(), {re[k], im[k]});
  ExpectClose(pairs, Pairs(bins, re.size()));
}

Doubles Powers(const Spectrum& bins) {
  Doubles powers;
  for (size_t k = 0; k <= bins.size() / 2; ++k) powers.push_back(std::norm(bins[k]));
  return powers;
}

TEST(Transforms, HalfSpectrum) {
  // Even lengths, with some that are not powers of two.
  for (int n : {2, 4, 6, 30, 128, 320, 768, 1024}) {
    const Floats x = Noise(n);
    const Spectrum expected = RealDft(x);
    DspFft* handle = MISTRA_dsp_fft_open(n);
    Floats spectrum(n + 2), back(n), re(n), im(n), power(n / 2 + 1);
    EXPECT_EQ(MISTRA_dsp_fft_forward(handle, x.data(), spectrum.data()), 0);
    ExpectClose(spectrum, Pairs(expected, n / 2 + 1));
    MISTRA_dsp_FFToutToXkN(re.data(), im.data(), spectrum.data(), n);
    ExpectSplit(re, im, expected);
    MISTRA_dsp_fft_PowerSpectrum(spectrum.data(), power.data(), n);
    ExpectClose(power, Powers(expected));

    // The imaginary parts of bins 0 and n/2 must be ignored by the inverse. If it read them, the
    // NaN would spread into the output.
    spectrum[1] = spectrum[n + 1] = NAN;
    EXPECT_EQ(MISTRA_dsp_fft_backward(handle, spectrum.data(), back.data()), 0);
    ExpectClose(back, x);

    EXPECT_EQ(MISTRA_dsp_fft_close(&handle), 0);
    // The first close clears the handle, so the second close and the forward call get null and
    // report -1.
    EXPECT_EQ(MISTRA_dsp_fft_close(&handle), -1);
    EXPECT_EQ(MISTRA_dsp_fft_forward(handle, x.data(), spectrum.data()), -1);
  }
  EXPECT_EQ(MISTRA_dsp_fft_open(0), nullptr);
}

TEST(Transforms, EchoCancellerPair) {
  const Floats x = Noise(128);
  Floats data = x;
  EXPECT_EQ(MISTRA_aec_fft_init(128), 0);
  // A length other than that of the init is refused, and data must stay untouched because the next
  // call transforms it.
  EXPECT_EQ(MISTRA_aec_fft(data.data(), data.data(), 127), -1);
  EXPECT_EQ(MISTRA_aec_fft(data.data(), data.data(), 128), 0);
  // Here the forward transform carries the factor 1/128, so the inverse needs none.
  ExpectClose(data, Packed(RealDft(x)), 1.0 / 128);
  EXPECT_EQ(MISTRA_aec_ifft(data.data(), data.data(), 128), 0);
  ExpectClose(data, x);
}

TEST(Transforms, PackedLayout) {
  for (int n : kPowersOfTwo) {
    const Floats x = Noise(n);
    const Spectrum expected = RealDft(x);
    RealFftState state;
    ASSERT_EQ(MISTRA_ORVANE_RealFFT_Init(&state, n), 0);
    Floats data = x, re(n), im(n), power(n / 2 + 1), repacked(n);
    // The state is set up for n, so a run with n / 2 must fail and leave data as it is.
    EXPECT_EQ(MISTRA_ORVANE_RealFFT_Run2(&state, data.data(), n / 2), -1);
    EXPECT_EQ(MISTRA_ORVANE_RealFFT_Run2(&state, data.data(), n), 0);
    ExpectClose(data, Packed(expected));
    MISTRA_ORVANE_FFTPowerSpectrum(data.data(), 0, power.data(), n / 2 + 1);
    ExpectClose(power, Powers(expected));
    MISTRA_ORVANE_FFToutToXkN(re.data(), im.data(), data.data(), n);
    ExpectSplit(re, im, expected);
    MISTRA_ORVANE_FFToutToXk(re.data(), im.data(), data.data(), n);
    MISTRA_ORVANE_XkToFFTout(repacked.data(), re.data(), im.data(), n);
    // The inverse gets the spectrum after it was split and packed again, so a slip in either
    // conversion shows in the signal.
    MISTRA_ORVANE_InverseRealFFT_Run2(&state, repacked.data(), n);
    ExpectClose(repacked, x);

    data = x;
    MISTRA_rdft(n, 1, data.data());
    ExpectClose(data, Packed(expected));
    MISTRA_rdft(n, -1, data.data());
    // This pair leaves the factor n / 2 in: 64 for n = 128, and 1 for n = 2.
    ExpectClose(data, x, n / 2);
  }
}

TEST(Transforms, PowerOfTwoHandles) {
  for (int n : kPowersOfTwo) {
    const Floats x = Noise(n);
    Floats bins(n + 2), back(n);
    auto* real = MISTRA_orvane_fft_open(n);
    MISTRA_orvane_fft(real, x.data(), Bins(bins));
    ExpectClose(bins, Pairs(RealDft(x), n / 2 + 1));
    MISTRA_orvane_ifft(real, Bins(bins), back.data());
    ExpectClose(back, x);
    MISTRA_orvane_fft_close(real);

    for (int sign : {1, -1}) {
      Floats points = x;
      // The sign is that of the exponent, so 1 is the transform with e^(+i) and -1 the usual
      // forward one. Neither is scaled.
      MISTRA_cdft(n, sign, points.data());
      ExpectClose(points, Pairs(NaiveDft(PointsOf(x), sign), n / 2));
    }

    // The expected bins are the conjugate of the e^(+i) sum, which equals the forward transform of
    // the conjugated points. It is not the plain forward transform of the points.
    Spectrum expected = NaiveDft(PointsOf(x), 1);
    for (auto& bin : expected) bin = std::conj(bin);
    Floats points = x;
    auto* complex = MISTRA_orvane_cdft_open(n / 2);
    MISTRA_orvane_cdft_fft(complex, Bins(points));
    ExpectClose(points, Pairs(expected, n / 2));
    MISTRA_orvane_cdft_ifft(complex, Bins(points));
    ExpectClose(points, x);
    MISTRA_orvane_cdft_close(complex);
  }
  // 320 is not a power of two and -8 is negative, so both opens give null.
  EXPECT_EQ(MISTRA_orvane_fft_open(320), nullptr);
  EXPECT_EQ(MISTRA_orvane_cdft_open(-8), nullptr);
}

TEST(Transforms, CosineAndSine) {
  for (int n : kPowersOfTwo) {
    // Compares a transform done in place with the full sum over its basis function. The count is
    // separate from n because one transform takes n + 1 values.
    const auto check = [](int count, std::function<void(float*)> transform, std::function<double(int, int)> basis) {
      const Floats x = Noise(count);
      Doubles expected(count);
      for (int k = 0; k < count; ++k) {
        for (int j = 0; j < count; ++j) expected[k] += x[j] * basis(j, k);
      }
      Floats data = x;
      transform(data.data());
      ExpectClose(data, expected);
    };
    const double w = pi / n;
    check(
        n, [=](float* a) { MISTRA_ddct(n, 1, a); }, [=](int j, int k) { return cos(w * j * (k + 0.5)); });
    check(
        n, [=](float* a) { MISTRA_ddct(n, -1, a); }, [=](int j, int k) { return cos(w * (j + 0.5) * k); });
    // A sine of index 0 would be lost, so input slot 0 stands for index n. Its weight is sin(pi *
    // (k + 0.5)), which alternates between 1 and -1.
    check(
        n, [=](float* a) { MISTRA_ddst(n, 1, a); }, [=](int j, int k) { return sin(w * (j ? j : n) * (k + 0.5)); });
    // Here it is the output slot 0 that holds index n.
    check(
        n, [=](float* a) { MISTRA_ddst(n, -1, a); }, [=](int j, int k) { return sin(w * (j + 0.5) * (k ? k : n)); });
    // Works on n + 1 values, and both end values count in full, not by half.
    check(
        n + 1, [=](float* a) { MISTRA_dfct(n, a); }, [=](int j, int k) { return cos(w * j * k); });
    // The sine of index 0 is zero, so x[0] has no effect and slot 0 of the result must be 0.
    check(
        n, [=](float* a) { MISTRA_dfst(n, a); }, [=](int j, int k) { return sin(w * j * k); });
  }
}

TEST(Transforms, AnyLength) {
  for (int n : {1, 2, 3, 12, 14, 15, 49, 97, 320, 441, 512}) {
    const Floats x = Noise(n);
    const Doubles pairs = Pairs(RealDft(x), n / 2 + 1);
    Doubles half_complex = pairs;
    // Dropping Im X[0] and cutting to n floats gives the half-complex order. For n = 12 the 14
    // floats become 13, and the cut removes Im X[6]. For n = 15 the 16 floats become 15 and
    // nothing more is cut.
    half_complex.erase(half_complex.begin() + 1);
    half_complex.resize(n);

    AnyLengthFft* handle = MISTRA_orvane_kft_open(n);
    Floats bins(pairs.size()), data(n);
    const float* returned = MISTRA_orvane_kft(handle, x.data(), Bins(bins));
    ExpectClose(bins, pairs);
    // The returned buffer belongs to the handle, so it is copied before the handle is used again.
    ExpectClose(Floats(returned, returned + n), half_complex);
    MISTRA_orvane_ikft(handle, Bins(bins), data.data());
    ExpectClose(data, x);
    MISTRA_orvane_kft2(handle, x.data(), data.data());
    ExpectClose(data, half_complex);
    MISTRA_orvane_ikft2(handle, data.data(), data.data());
    ExpectClose(data, x);
    MISTRA_orvane_kft_close(handle);

    DrftPlan plan;
    MISTRA_kiss_drft_init(&plan, n);
    // Data holds the restored signal at this point, so the bare pair starts from x again. Without
    // scaling it ends at n times x.
    MISTRA_kiss_drft_forward(&plan, data.data());
    ExpectClose(data, half_complex);
    MISTRA_kiss_drft_backward(&plan, data.data());
    ExpectClose(data, x, n);
  }
}

TEST(Transforms, MirroredLayoutAndDoublePrecision) {
  for (int n : kPowersOfTwo) {
    const Floats x = Noise(n);
    const Spectrum expected = RealDft(x);
    Floats data = x, re(n), im(n);
    MISTRA_corbelrfft(data.data(), n);
    // The mirrored order keeps Re X[k] in slot k and Im X[k] in slot n - k.
    for (int k = 1; k < n / 2; ++k) ASSERT_NEAR(data[n - k], expected[k].imag(), 1e-4);
    MISTRA_rfftouttoXk(re.data(), im.data(), data.data(), n);
    ExpectSplit(re, im, expected);
    MISTRA_Xk_N2toirfftin(data.data(), re.data(), im.data(), n);
    MISTRA_corbelirfft(data.data(), n);
    ExpectClose(data, x);

    Doubles wide_re(x.begin(), x.end()), wide_im(n), back_re(n), back_im(n);
    MISTRA_corbelfft(wide_re.data(), wide_im.data(), n, 1);
    // A bound of 1e-10 is out of reach for single precision, so this also shows that the work is
    // done in doubles.
    for (int k = 0; k < n; ++k) ASSERT_LT(std::abs(std::complex(wide_re[k], wide_im[k]) - expected[k]), 1e-10);
    // Writes to other arrays, which leaves the spectrum in place for the second inverse below.
    MISTRA_dft(wide_re.data(), wide_im.data(), back_re.data(), back_im.data(), n, -1);
    ExpectClose(back_re, x);
    MISTRA_corbelfft(wide_re.data(), wide_im.data(), n, -1);
    ExpectClose(wide_re, x);
  }
}

TEST(Transforms, SpectrumProductsConvolve) {
  constexpr int n = 16;
  const Floats x = Noise(n, 1), h = Noise(n, 2);
  Doubles expected(n);
  // One loop runs over all pairs, and the index wraps round because products of spectra convolve
  // in a circle. For i = 250 the pair is x[15] and h[10], and it lands in slot 25 % 16 = 9.
  for (int i = 0; i < n * n; ++i) expected[(i / n + i % n) % n] += x[i / n] * h[i % n];

  Floats a = x, b = h, product(n);
  MISTRA_corbelrfft(a.data(), n);
  MISTRA_corbelrfft(b.data(), n);
  MISTRA_rfftmut(product.data(), a.data(), b.data(), n);
  MISTRA_corbelirfft(product.data(), n);
  ExpectClose(product, expected);

  a = x, b = h;
  MISTRA_rdft(n, 1, a.data());
  MISTRA_rdft(n, 1, b.data());
  // The turned signs of the packed order do no harm, as the product of two conjugates is the
  // conjugate of the product. The factor n / 2 = 8 comes from the inverse.
  MISTRA_rfftmut2(product.data(), a.data(), b.data(), n);
  MISTRA_rdft(n, -1, product.data());
  ExpectClose(product, expected, n / 2);
}

TEST(Transforms, HilbertTurnsCosineIntoSine) {
  Floats data(16), sine(16);
  for (int j = 0; j < 16; ++j) {
    // The added 1 must vanish, because the transform clears the constant part.
    data[j] = 1 + std::cos(2 * pi * 3 * j / 16);
    sine[j] = std::sin(2 * pi * 3 * j / 16);
  }
  MISTRA_corbelhilbtf(data.data(), 16);
  ExpectClose(data, sine);
}

}  // namespace
}  // namespace orvane::test
