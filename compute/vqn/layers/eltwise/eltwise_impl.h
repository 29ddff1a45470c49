#pragma once

#include <cstdint>

#include "compute/vqn/data/proxy.h"

// The element-wise kernels, each in the file of its instruction set. One call combines one input into the output:
// the first input writes it, each further one accumulates. An input named by a broadcast selector is read at
// coordinate 0 along that axis.
namespace vqn {

enum class VqnEltwiseOp : int32_t { kProduct = 0, kSum = 1, kMaximum = 2 };

struct VqnEltwiseBroadcast {
  bool channels = false;
  bool rows = false;
  bool columns = false;
};

struct VqnEltwiseStep {
  VqnEltwiseOp op = VqnEltwiseOp::kSum;
  float coefficient = 1;  // of the sum
  bool first = true;
  VqnEltwiseBroadcast broadcast;
};

struct VqnEltwiseAVXImpl {
  static void Combine_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const VqnEltwiseStep* step);
};

// NC4HW4 buffers of one shape, as one run of `count` floats (lanes past the channels included).
struct VqnEltwiseAVXNc4hw4Impl {
  static void Combine_avx(const float* in, float* out, int64_t count, const VqnEltwiseStep* step);
};

struct VqnEltwiseAVX512Impl {
  static void Combine_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const VqnEltwiseStep* step);
};

}  // namespace vqn
