#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace mistra {

// Whether `a` follows `b` on a counter that wraps. Half the range apart, the larger number does.
template <class T>
constexpr bool IsNewer(T a, T b) {
  constexpr T kHalf = std::numeric_limits<T>::max() / 2 + 1;
  const T step = a - b;
  return step == kHalf ? a > b : step != 0 && step < kHalf;
}

// Turns a counter that runs from kMin to kMax into one that does not wrap. The results begin one range above zero, so
// that a step back from the first stays positive.
template <class T, T kMin = 0, T kMax = std::numeric_limits<T>::max()>
class TruncatedSeqNumUnwrapper {
 public:
  int64_t Unwrap(T value) {
    const int64_t position = int64_t{value} - kMin;
    running_ = last_ ? running_ + Step(*last_, position) : position;
    last_ = position;
    largest_ = std::max(largest_, running_ + offset_);
    return running_ + offset_;
  }

  // What follows is numbered no lower than all before.
  void Reset() {
    last_.reset();
    offset_ = std::max(kRange, (largest_ + kRange - 1) / kRange * kRange);
  }

 private:
  static constexpr int64_t kRange = int64_t{kMax} - kMin + 1;

  static int64_t Step(int64_t from, int64_t to) {
    const int64_t forward = ((to - from) % kRange + kRange) % kRange;
    const bool is_forward = 2 * forward == kRange ? to > from : 2 * forward < kRange;
    return is_forward ? forward : forward - kRange;
  }

  std::optional<int64_t> last_;
  int64_t running_ = 0;
  int64_t largest_ = 0;
  int64_t offset_ = kRange;
};

}  // namespace mistra
