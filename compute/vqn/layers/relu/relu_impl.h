#pragma once

#include "compute/vqn/data/proxy.h"

// The ReLU family's vector kernels, each defined in the file of its instruction set. Only views cross here, so the
// vector files include nothing that baseline files also compile.
namespace vqn {

// The kernels: whole channel planes in vectors. `type` is the layer type; any other than "ReLU" or "ReLUX" is 3.
struct VqnReLUAVXImpl {
  static int Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, float slope, const char* type,
                         int thread_count);
  static int ForwardInplace_avx(VqnBuffFp32Proxy* data, float slope, const char* type, int thread_count);
};

struct VqnReLUAVX512Impl {
  static int Forward_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, float slope, const char* type,
                            int thread_count);
  static int ForwardInplace_avx512(VqnBuffFp32Proxy* data, float slope, const char* type, int thread_count);
};

}  // namespace vqn
