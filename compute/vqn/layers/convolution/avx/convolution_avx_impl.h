#pragma once

#include <cstdint>
#include <memory>

#include "compute/vqn/data/proxy.h"

// The AVX convolution kernels and the record through which they read the layer. Each kernel takes the padded input,
// the output holding its biases, and the record, adds the convolution sums into the output and returns 0.
namespace vqn {

class VqnConvolutionAVX;
struct VqnConvolutionAVXImplProxy;

using VqnConvolutionAVXKernel = int (*)(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out,
                                        VqnConvolutionAVXImplProxy* impl);

// Pointers into the layer, made for one call.
struct VqnConvolutionAVXImplProxy {
  explicit VqnConvolutionAVXImplProxy(VqnConvolutionAVX& layer);

  int32_t* output_channel;
  int32_t* kernel_w;
  int32_t* kernel_h;
  int32_t* stride_w;
  int32_t* stride_h;
  int32_t* pad_x;
  int32_t* pad_y;
  int32_t* dilate;
  int32_t* dilate_x;
  int32_t* dilate_y;
  int32_t* group;
  bool* has_bias;
  float* weight_data;
  float* bias_data;
  int32_t* weight_data_size;
  bool* case_selected;
  bool* dilated_kernel;
  VqnConvolutionAVXKernel* kernel_func;
  const char** kernel_name;
  int32_t* cpu_thread_size;
};

// Template arguments: `multi_thread` (the layer runs with more than one thread), `use_fma` (fused multiply-add).
struct VqnConvolutionAVXImpl {
#define VQN_CONV_AVX_KERNEL(name)            \
  template <bool multi_thread, bool use_fma> \
  static int name(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, VqnConvolutionAVXImplProxy* impl)
  VQN_CONV_AVX_KERNEL(Convoluiont3x3S1G1);
  VQN_CONV_AVX_KERNEL(Convoluiont3x3S2G1);
  VQN_CONV_AVX_KERNEL(Convoluiont3x3S1G1Dx);
  VQN_CONV_AVX_KERNEL(Convoluiont1x3S1G1Dx);
  VQN_CONV_AVX_KERNEL(Convoluiont3x1S1G1Dx);
  VQN_CONV_AVX_KERNEL(DepthWise3x3S1);
  VQN_CONV_AVX_KERNEL(DepthWise3x3S2);
  VQN_CONV_AVX_KERNEL(DepthWise5x5S1);
  VQN_CONV_AVX_KERNEL(DepthWise5x5S2);
  VQN_CONV_AVX_KERNEL(DepthWise3x3S1Dx);
  VQN_CONV_AVX_KERNEL(Convolution1x2S1G1);
  VQN_CONV_AVX_KERNEL(Convolution1x3S1G1);
  VQN_CONV_AVX_KERNEL(ConvoluiontW1);
  VQN_CONV_AVX_KERNEL(ConvoluiontW3);
  VQN_CONV_AVX_KERNEL(ConvoluiontW5);
  VQN_CONV_AVX_KERNEL(ConvoluiontW7);
  VQN_CONV_AVX_KERNEL(Convoluiont5x1S2G1);
#undef VQN_CONV_AVX_KERNEL
};

}  // namespace vqn
