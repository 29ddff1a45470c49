#pragma once

#include <cstdint>
#include <memory>

#include "compute/fft/fft.h"

// The library's Fourier transforms in four families, each a thin layer of packing, sign and scale over the one
// transform of compute/fft. X_k = Σ x_j e^(−2πi·jk/N).
//  - kiss_*: real transforms of any length ≥ 1; kiss_fft2 and kiss_ifft2 exchange the packed order r[0] = X_0,
//    r[2k − 1] = Re X_k, r[2k] = Im X_k, and for an even N r[N − 1] = X_(N/2).
//  - icm_fft*: real transforms of powers of two ≥ 2.
//  - icm_cdft*: complex transforms of powers of two; icm_cdft_fft gives the forward transform of the conjugate input.
//  - fft, fft2: complex transforms of powers of two without a plan, one- and two-dimensional.
// Inverses return the signal itself. A plan keeps work space of its own and serves one thread at a time.
namespace vqn {

struct icm_cpx {
  float r;
  float i;
};

struct kft_t {
  explicit kft_t(int size) : n(size), core(size) {}
  int n;
  fft::RealFft core;
};

struct fft_t {
  explicit fft_t(int size) : n(size), bins(size / 2 + 1), core(size) {}
  int n;
  int bins;
  fft::RealFft core;
};

struct cdft_t {
  explicit cdft_t(int size) : n(size), core(size) {}
  int n;
  fft::ComplexFft core;
};

// Null for a length below 1.
kft_t* kiss_fft_init(int n);
void kiss_fft_uninit(kft_t* plan);
// N real values to ⌊N/2⌋ + 1 bins, and back.
void kiss_fft(kft_t* plan, const float* x, icm_cpx* out);
void kiss_ifft(kft_t* plan, const icm_cpx* in, float* out);
// N real values to N values in packed order, and back.
void kiss_fft2(kft_t* plan, const float* x, float* out);
void kiss_ifft2(kft_t* plan, const float* in, float* out);

// Null unless N is a power of two from 2.
fft_t* icm_fft_init(int n);
void icm_fft_uninit(fft_t* plan);
void icm_fft(fft_t* plan, const float* x, icm_cpx* out);
void icm_ifft(fft_t* plan, const icm_cpx* in, float* out);

// Null unless N is a power of two from 1. In place.
cdft_t* icm_cdft_init(int n);
void icm_cdft_uninit(cdft_t* plan);
void icm_cdft_fft(cdft_t* plan, icm_cpx* z);
void icm_cdft_ifft(cdft_t* plan, icm_cpx* z);

// n > 0: out = the forward transform of in; n < 0: out = the inverse of in, divided by |n|. Leaves out as it was for
// a length that is not a power of two. Always 0.
int fft(int n, const icm_cpx* in, icm_cpx* out);
// The transforms of each row (row_pass), or of each of the n columns zero-padded to n points, of which the first `rows`
// are written back; rows above n are limited to n. in and out may be the same rows. Always 0.
int fft2(int n, icm_cpx* const* rows_in, icm_cpx* const* rows_out, int rows, int row_pass);

// Owners for the plans.
struct KftDeleter {
  void operator()(kft_t* plan) const { kiss_fft_uninit(plan); }
};
using KftPlan = std::unique_ptr<kft_t, KftDeleter>;

}  // namespace vqn
