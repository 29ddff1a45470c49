#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvane {

// First in, first out. Each call moves what it can and returns how many samples that was.
template <int kCapacity>
class SampleQueue {
 public:
  int size() const { return size_; }

  // Empties the queue and starts it with `silence` zeros.
  void Clear(int silence = 0) {
    first_ = 0;
    size_ = silence;
    std::fill_n(samples_.begin(), silence, 0);
  }

  int Write(const int16_t* in, int count) {
    count = std::min(count, kCapacity - size_);
    const int end = (first_ + size_) % kCapacity;
    const int straight = std::min(count, kCapacity - end);
    std::copy_n(in, straight, samples_.begin() + end);
    std::copy_n(in + straight, count - straight, samples_.begin());
    size_ += count;
    return count;
  }

  int Read(int16_t* out, int count) {
    count = std::min(count, size_);
    const int straight = std::min(count, kCapacity - first_);
    std::copy_n(samples_.begin() + first_, straight, out);
    std::copy_n(samples_.begin(), count - straight, out + straight);
    return Skip(count);
  }

  int Skip(int count) {
    count = std::min(count, size_);
    first_ = (first_ + count) % kCapacity;
    size_ -= count;
    return count;
  }

 private:
  std::array<int16_t, kCapacity> samples_{};
  int first_ = 0;
  int size_ = 0;
};

}  // namespace orvane
