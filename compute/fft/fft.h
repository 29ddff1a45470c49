#pragma once

#include <vector>

#include "compute/fft/split_fft.h"

// Forward transforms compute X[k] = sum of x[j] e^(-2 pi i j k / n), unscaled. An inverse returns n * scale times the
// signal. Sizes start at 1, complex values are (real, imaginary) pairs of floats, and `out` may always be `in`.
namespace fft {

class ComplexFft {
 public:
  explicit ComplexFft(int size) : size_(size), core_(size) {}

  int size() const { return size_; }
  void Forward(const float* in, float* out);
  void Inverse(const float* in, float* out, float scale = 1);

 private:
  int size_;
  SplitFft core_;
};

class RealFft {
 public:
  explicit RealFft(int size);

  int size() const { return size_; }
  int bin_count() const { return size_ / 2 + 1; }

  // The half spectrum: bin_count() complex bins. The imaginary parts of bin 0 and, for an even size, of the last bin
  // are written as zero and never read.
  void Forward(const float* in, float* out);
  void Inverse(const float* in, float* out, float scale = 1);

  // n floats: Re X[0], then Re X[k] and Im X[k] for each k, and last, for an even size, Re X[n/2].
  void ForwardHalfComplex(const float* in, float* out);
  void InverseHalfComplex(const float* in, float* out, float scale = 1);

  // n floats, for even sizes only: Re X[0], Re X[n/2], then Re X[k] and minus Im X[k] for each k.
  void ForwardPacked(const float* in, float* out);
  void InversePacked(const float* in, float* out, float scale = 1);

 private:
  void ForwardOdd(const float* in, float* out);
  void InverseOdd(const float* in, float* out, float scale);

  int size_;
  SplitFft core_;  // An even size takes two samples as one point.
  PlaneBuffer twiddles_;
  std::vector<float> bins_;
};

}  // namespace fft
