#pragma once

#include <unordered_map>

#include "compute/fft/fft.h"

namespace orvane {

// The calling thread's transform of a size, for the functions that take no handle. The first use of a size on a thread
// allocates; later ones do not.
template <typename Plan>
Plan& ThreadPlan(int size) {
  thread_local std::unordered_map<int, Plan> plans;
  return plans.try_emplace(size, size).first->second;
}

// Handles refuse larger sizes, whose tables would take hundreds of megabytes.
inline constexpr int kMaxTransformSize = 1 << 24;

constexpr bool IsTransformSize(int size) { return size >= 1 && size <= kMaxTransformSize; }

// Completes a split spectrum of n bins from bins 0 to n/2, as that of a real signal.
inline void MirrorSpectrum(float* re, float* im, int n) {
  for (int k = n / 2 + 1; k < n; ++k) {
    re[k] = re[n - k];
    im[k] = -im[n - k];
  }
}

}  // namespace orvane
