/*
 * Offers transforms on separate double arrays and real transforms in the mirrored order, with Im
 * X[k] in slot n - k. The real ones run a shared single-precision plan on a table: the forward run
 * spreads its bins into the mirrored order, and the inverse gathers them again and divides by n.
 * The short calls fetch a table by length, while the API calls need one prepared with Calcu for
 * the same n. The rest converts between layouts and multiplies spectra.
 */
#include "compute/orvane/transforms/corbel_fft.h"

#include <complex>
#include <numbers>
#include <utility>

#include "compute/orvane/math/complex_math.h"
#include "compute/orvane/transforms/plans.h"

namespace {

using Complex = std::complex<double>;

// Lets a table be built from a length alone. A refused length leaves it without a plan, and the
// runs then leave x as it is.
struct ThreadTable : MirroredFftTable {
  explicit ThreadTable(int n) { MISTRA_rfftCalcu_API(this, n); }
};

bool Serves(const MirroredFftTable* table, int n) { return table->plan && table->plan->size() == n; }

// Only direction -1, the inverse, is divided by n.
void ScaleInverse(double* re, double* im, int n, int direction) {
  if (direction != -1) return;
  for (int i = 0; i < n; ++i) {
    re[i] /= n;
    im[i] /= n;
  }
}

// Counts up in reversed bits, carrying from the top bit downwards. For n = 8 the values are 4, 2,
// 6, 1, 5, 3, 7. Swapping only when i is the smaller moves each pair once, and n must be a power
// of two.
void ReverseIndexBits(double* values, int n) {
  for (int i = 1, reversed = 0; i < n; ++i) {
    int bit = n / 2;
    for (; reversed & bit; bit /= 2) reversed ^= bit;
    reversed |= bit;
    if (i < reversed) std::swap(values[i], values[reversed]);
  }
}

}  // namespace

// Each output reads all the inputs, so the output arrays may not be the input arrays.
void MISTRA_dft(const double* in_re, const double* in_im, double* out_re, double* out_im, int n, int direction) {
  for (int k = 0; k < n; ++k) {
    const double step = -direction * 2 * std::numbers::pi * k / n;
    Complex sum;
    for (int j = 0; j < n; ++j) sum += Complex(in_re[j], in_im[j]) * std::polar(1.0, step * j);
    out_re[k] = sum.real();
    out_im[k] = sum.imag();
  }
  ScaleInverse(out_re, out_im, n, direction);
}

// The shared core works in single precision, so this transform has radix-2 passes of its own.
void MISTRA_corbelfft(double* re, double* im, int n, int direction) {
  ReverseIndexBits(re, n);
  ReverseIndexBits(im, n);
  // Each pass joins transforms of length half into ones of twice the length, which relies on the
  // bit-reversed order made above. For n = 8, half is 1, 2 and 4.
  for (int half = 1; half < n; half *= 2) {
    const Complex step = std::polar(1.0, -direction * std::numbers::pi / half);
    Complex twiddle = 1;
    for (int k = 0; k < half; ++k, twiddle *= step) {
      for (int i = k; i + half < n; i += 2 * half) {
        const Complex odd = twiddle * Complex(re[i + half], im[i + half]);
        // The difference is stored first because it needs the old re[i], which the sum below
        // overwrites.
        re[i + half] = re[i] - odd.real();
        im[i + half] = im[i] - odd.imag();
        re[i] += odd.real();
        im[i] += odd.imag();
      }
    }
  }
  ScaleInverse(re, im, n, direction);
}

void MISTRA_corbelrfft(float* x, int n) { MISTRA_rfftRun_API(&orvane::ThreadPlan<ThreadTable>(n), x, n); }

void MISTRA_corbelirfft(float* x, int n) { MISTRA_irfftRun_API(&orvane::ThreadPlan<ThreadTable>(n), x, n); }

void MISTRA_corbelhilbtf(float* x, int n) {
  MISTRA_corbelrfft(x, n);
  // Multiplies each bin by -i: a + bi becomes b - ai, so the old imaginary part moves to slot k
  // and the negated real part to slot n - k.
  for (int k = 1; k < n / 2; ++k) x[k] = std::exchange(x[n - k], -x[k]);
  // The constant and the middle bin have no slot for an imaginary part, so they are cleared.
  x[0] = x[n / 2] = 0;
  MISTRA_corbelirfft(x, n);
}

void MISTRA_rfftCalcu_API(MirroredFftTable* table, int n) {
  if (!orvane::IsTransformSize(n)) return;
  table->plan.emplace(n);
  // Room for n/2 + 1 pairs. Runs use it as scratch space, so two threads may not run the same
  // table at once.
  table->bins.resize(n + 2);
}

void MISTRA_irfftCalcu_API(MirroredFftTable* table, int n) { MISTRA_rfftCalcu_API(table, n); }

void MISTRA_rfftRun_API(MirroredFftTable* table, float* x, int n) {
  if (!Serves(table, n)) return;
  float* bins = table->bins.data();
  table->plan->Forward(x, bins);
  // The bounds also hold for odd lengths. For n = 5 the real parts go to slots 0 to 2 and the
  // imaginary parts of bins 1 and 2 to slots 4 and 3.
  for (int k = 0; 2 * k <= n; ++k) x[k] = bins[2 * k];
  for (int k = 1; 2 * k < n; ++k) x[n - k] = bins[2 * k + 1];
}

void MISTRA_irfftRun_API(MirroredFftTable* table, float* x, int n) {
  if (!Serves(table, n)) return;
  float* bins = table->bins.data();
  for (int k = 0; 2 * k <= n; ++k) bins[2 * k] = x[k];
  for (int k = 1; 2 * k < n; ++k) bins[2 * k + 1] = x[n - k];
  table->plan->Inverse(bins, x, 1.0f / n);
}

// Needs n/2 + 1 floats in re and im, for an even n.
void MISTRA_rfftouttoXk_N2(float* re, float* im, const float* x, int n) {
  for (int k = 0; k <= n / 2; ++k) re[k] = x[k];
  for (int k = 1; k < n / 2; ++k) im[k] = x[n - k];
  im[0] = im[n / 2] = 0;
}

void MISTRA_rfftouttoXk(float* re, float* im, const float* x, int n) {
  MISTRA_rfftouttoXk_N2(re, im, x, n);
  orvane::MirrorSpectrum(re, im, n);
}

// Reads neither im[0] nor im[n/2], as the mirrored order has no place for them.
void MISTRA_Xk_N2toirfftin(float* x, const float* re, const float* im, int n) {
  for (int k = 0; k <= n / 2; ++k) x[k] = re[k];
  for (int k = 1; k < n / 2; ++k) x[n - k] = im[k];
}

void MISTRA_rfftmut(float* out, const float* a, const float* b, int n) {
  out[0] = a[0] * b[0];
  out[n / 2] = a[n / 2] * b[n / 2];
  for (int k = 1; k < n / 2; ++k) {
    // Both parts are computed before either is stored, so out may be a or b.
    const ComplexFloat product = MISTRA_mul_c({a[k], a[n - k]}, {b[k], b[n - k]});
    out[k] = product.re;
    out[n - k] = product.im;
  }
}

void MISTRA_rfftmut2(float* out, const float* a, const float* b, int n) {
  out[0] = a[0] * b[0];
  // Slot 1 holds the real middle bin, not the imaginary part of bin 0, so the first two slots are
  // multiplied separately.
  out[1] = a[1] * b[1];
  for (int i = 2; i + 1 < n; i += 2) {
    const ComplexFloat product = MISTRA_mul_c({a[i], a[i + 1]}, {b[i], b[i + 1]});
    out[i] = product.re;
    out[i + 1] = product.im;
  }
}
