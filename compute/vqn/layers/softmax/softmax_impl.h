#pragma once

#include <vector>

#include "compute/vqn/data/proxy.h"

// The softmax kernels over the channels of each position, each in the file of its instruction set. With
// `approximate` whole vectors of positions use the vector exponential; the rest, and everything without it, use the
// C library's.
namespace vqn {

struct VqnSoftmaxAVXImpl {
  static int Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, bool approximate, int thread_count);
  static int ForwardInplace_avx(VqnBuffFp32Proxy* data, bool approximate, int thread_count);
};

struct VqnSoftmaxAVX512Impl {
  static int Forward_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, bool approximate, int thread_count);
  static int ForwardInplace_avx512(VqnBuffFp32Proxy* data, bool approximate, int thread_count);
};

// On channel blocks of four, subtracting each position's maximum first. The planar working copy is the output's own
// memory; the exponentials, maxima and sums are kept between calls and sized again when the shape changes.
class VqnSoftmaxAVXNc4hw4Impl {
 public:
  int Forward_avx(const VqnBuffFp32Nc4hw4Proxy* in, VqnBuffFp32Nc4hw4Proxy* out, bool approximate);
  // The blocks cannot be normalised where they lie: 3.
  int ForwardInplace_avx(VqnBuffFp32Proxy* data, bool approximate);

 private:
  std::vector<float> exponentials_;  // c planes of h × w
  std::vector<float> maximum_;       // h × w
  std::vector<float> sum_;           // h × w
};

}  // namespace vqn
