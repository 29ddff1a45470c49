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

// The AVX2 uint8 sum. Bytes go through in groups of eight (or four), rounded half to even, padding channels included;
// the last bytes of a flat sum one at a time, rounded half away from zero. `a` is the single channel when
// `broadcast`.
struct VqnEltwiseAVX2Nhwc4UInt8Impl {
  static int eltwiseAdd(const VqnBuffNhwc4UInt8Proxy* a, const VqnBuffNhwc4UInt8Proxy* b, VqnBuffNhwc4UInt8Proxy* out,
                        bool broadcast);
};

}  // namespace vqn
