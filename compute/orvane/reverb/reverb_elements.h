#pragma once

#include <algorithm>
#include <vector>

// The pieces that the float reverbs are made of. Lengths are in samples and at least 1.

class FixedDelay {
 public:
  FixedDelay() : FixedDelay(1) {}
  explicit FixedDelay(int size) : buffer_(std::max(size, 1)) {}

  int size() const { return static_cast<int>(buffer_.size()); }
  void Clear() { std::ranges::fill(buffer_, 0.0f); }

  // The value written `age` writes ago, from 1 to size().
  float Read(int age) const { return buffer_[index_ >= age ? index_ - age : index_ - age + size()]; }
  float Oldest() const { return buffer_[index_]; }

  void Write(float x) {
    buffer_[index_] = x;
    if (++index_ == size()) index_ = 0;
  }

  // Delays by size().
  float Step(float x) {
    const float oldest = Oldest();
    Write(x);
    return oldest;
  }

 private:
  std::vector<float> buffer_;
  int index_ = 0;
};

// A one-pole low-pass.
struct Damper {
  float Step(float x) { return state = static_cast<float>(x * (1.0 - damping) + state * damping); }

  float damping = 0;
  float state = 0;
};

// A Schroeder all-pass. Its users flush subnormal numbers; see base/denormals.h.
struct Diffuser {
  float Step(float x) {
    const float delayed = line.Oldest();
    const float stored = x - coefficient * delayed;
    line.Write(stored);
    return delayed + coefficient * stored;
  }

  FixedDelay line;
  float coefficient = 0;
};
