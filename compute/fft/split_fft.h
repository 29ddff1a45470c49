#pragma once

#include <vector>

namespace fft {

// A view of complex points whose real and imaginary parts lie apart.
struct Planes {
  float* re;
  float* im;

  // Exchanging the parts before and after a forward transform makes it the inverse.
  Planes Swapped() const { return {im, re}; }
};

class PlaneBuffer {
 public:
  explicit PlaneBuffer(int count = 0) : values_(2 * count) {}

  Planes planes() { return {values_.data(), values_.data() + values_.size() / 2}; }
  // Sets a point to e^(-2 pi i turns).
  void SetRotation(int index, double turns);

 private:
  std::vector<float> values_;
};

// The unscaled forward transform of any size from 1, in Stockham's self-sorting form: each pass reads one buffer and
// writes the other, so no reordering is needed and neighbouring points share a vector.
class SplitFft {
 public:
  // Splits `stride` interleaved transforms of radix * groups points into radix times as many of `groups` points.
  struct Pass {
    int radix;
    int groups;
    int stride;
    PlaneBuffer twiddles;  // [output][group]
    PlaneBuffer roots;     // The radix-th roots of unity.
  };

  explicit SplitFft(int size);

  // The caller fills these before each run.
  Planes input() { return front_.planes(); }
  // The result stays valid until the input is written again.
  Planes Run();

 private:
  std::vector<Pass> passes_;
  PlaneBuffer front_;
  PlaneBuffer back_;
};

}  // namespace fft
