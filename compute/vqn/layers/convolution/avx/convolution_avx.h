#pragma once

#include "compute/vqn/layers/convolution/avx/convolution_avx_impl.h"
#include "compute/vqn/layers/convolution/convolution.h"

// The convolution of the AVX mode: on a processor with AVX2 it picks one unrolled kernel for the layer's shape and
// the input's width, pads the input, writes the biases into the output and lets the kernel add the sums. Shapes no
// kernel serves, and processors without AVX2, take the plain computation.
namespace vqn {

class VqnConvolutionAVX : public VqnConvolution {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs);
  int Clear() override;

  // Chooses the kernel for inputs `input_width` wide; again only when the width changes.
  void CaseSelect(bool multi_thread, int32_t input_width, bool use_fma);
  // Each output channel's plane set to its bias (row padding included), or to 0 without bias.
  static void AddTensor(VqnConvolutionAVXImplProxy* impl, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out,
                        bool multi_thread);

  VqnConvolutionAVXKernel kernel_func = nullptr;  // null: the plain computation
  bool case_selected = false;
  bool dilated_kernel = false;
  // The chosen kernel's name, or "" for the plain computation.
  const char* kernel_name = "";

 private:
  template <bool multi_thread, bool use_fma>
  void ConvCaseSelect(int32_t input_width);
  int32_t selected_width_ = -1;
  bool selected_multi_thread_ = false;
  bool selected_fma_ = false;
};

VqnLayerPtr create_VqnConvolutionAVX();

}  // namespace vqn
