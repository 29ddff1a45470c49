/*
 * Runs a float convolution through a kernel chosen once and remembered in the layer. `Forward`
 * tests for AVX2 and hands over to `Forward_avx`, which has the choice made, obtains the buffers,
 * fills the output with starting values and calls the kernel, whose sums go on top of them. Later
 * calls reuse the choice while width, threading and FMA stay the same. A null `kernel_func` is
 * also a remembered choice and sends the call to the base class.
 */
#include "compute/vqn/layers/convolution/avx/convolution_avx.h"

#include <algorithm>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"

namespace vqn {

VqnLayerPtr create_VqnConvolutionAVX() { return CreateLayer<VqnConvolutionAVX>(); }

namespace {

constexpr const char* kTag = "vqn.VqnConvolutionAVX";

}  // namespace

// Sizes and flags are held by address, but the weights and biases as the raw pointers of this
// moment, so the record must not outlive the layer or a reload of its weights.
VqnConvolutionAVXImplProxy::VqnConvolutionAVXImplProxy(VqnConvolutionAVX& layer)
    : output_channel(&layer.output_channel),
      kernel_w(&layer.kernel_w),
      kernel_h(&layer.kernel_h),
      stride_w(&layer.stride_w),
      stride_h(&layer.stride_h),
      pad_x(&layer.pad_x),
      pad_y(&layer.pad_y),
      dilate(&layer.dilate),
      dilate_x(&layer.dilate_x),
      dilate_y(&layer.dilate_y),
      group(&layer.group),
      has_bias(&layer.has_bias),
      weight_data(layer.weight_data.get()),
      bias_data(layer.bias_data.get()),
      weight_data_size(&layer.weight_data_size),
      case_selected(&layer.case_selected),
      dilated_kernel(&layer.dilated_kernel),
      kernel_func(&layer.kernel_func),
      kernel_name(&layer.kernel_name),
      cpu_thread_size(&layer.cpu_thread_size) {}

int VqnConvolutionAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                               VqnTensorList& outputs) {
  if (VqnDevInfo::IsSupportAVX2(nullptr)) return Forward_avx(resource, prepare_only, inputs, outputs);
  return VqnConvolution::Forward(resource, prepare_only, inputs, outputs);
}

int VqnConvolutionAVX::Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                   VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty() || !inputs[0] || !outputs[0]) return VQN_ERR_INVALID_PARAM;
  if (!weight_data || (has_bias && !bias_data)) {
    VQN_LOGE(kTag, "no weights loaded, layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  const bool multi_thread = cpu_thread_size > 1;
  // Chosen on preparation calls too, and before any buffer is made, so that a shape without a
  // kernel leaves its buffers to the base class.
  CaseSelect(multi_thread, inputs[0]->w, VqnDevInfo::IsSupportFMAInner());
  if (!kernel_func) return VqnConvolution::Forward(resource, prepare_only, inputs, outputs);
  std::shared_ptr<VqnBuff> input, output;
  int ret = GenerateDataBuff(kTag, resource, prepare_only, inputs, outputs, input, output);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "gen data failed, ret code:%d", ret);
    return ret;
  }
  if (prepare_only) return VQN_OK;
  VqnBuffFp32Proxy in, out;
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(input.get()), &in);
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(output.get()), &out);
  VqnConvolutionAVXImplProxy impl(*this);
  // Has to precede the kernel: this overwrites the output, the kernel adds to it.
  AddTensor(&impl, &in, &out, multi_thread);
  return kernel_func(&in, &out, &impl);
}

int VqnConvolutionAVX::Clear() { return VqnConvolution::Clear(); }

void VqnConvolutionAVX::AddTensor(VqnConvolutionAVXImplProxy* impl, const VqnBuffFp32Proxy*, VqnBuffFp32Proxy* out,
                                  bool) {
  // Clears the gaps between planes and images as well. With n = 2, c = 3, a plane stride of 16 and
  // a batch stride of 48, 96 floats become 0; the bias of channel 1 in image 1 then fills floats
  // 64 to 79.
  std::fill_n(out->data, out->n * out->batch_stride, 0.0f);
  if (!*impl->has_bias) return;
  for (int32_t n = 0; n < out->n; ++n)
    for (int32_t c = 0; c < out->c; ++c)
      std::fill_n(out->data + n * out->batch_stride + c * out->plane_stride, out->plane_stride, impl->bias_data[c]);
}

void VqnConvolutionAVX::CaseSelect(bool multi_thread, int32_t input_width, bool use_fma) {
  // The choice depends on the input's width: an input of another width is planned again.
  if (case_selected &&
      (input_width != selected_width_ || multi_thread != selected_multi_thread_ || use_fma != selected_fma_))
    case_selected = false;
  selected_width_ = input_width, selected_multi_thread_ = multi_thread, selected_fma_ = use_fma;
  // Template arguments must be constants, so the two run-time flags are spelled out as four calls.
  if (multi_thread)
    use_fma ? ConvCaseSelect<true, true>(input_width) : ConvCaseSelect<true, false>(input_width);
  else
    use_fma ? ConvCaseSelect<false, true>(input_width) : ConvCaseSelect<false, false>(input_width);
}

template <bool multi_thread, bool use_fma>
void VqnConvolutionAVX::ConvCaseSelect(int32_t input_width) {
  if (case_selected) return;
  // Set before the search, so that the early returns below, which leave `kernel_func` null, are
  // remembered as well.
  case_selected = true;
  kernel_func = nullptr, kernel_name = "", dilated_kernel = false;
  using K = VqnConvolutionAVXImpl;
  auto take = [this](VqnConvolutionAVXKernel kernel, const char* name) {
    kernel_func = kernel;
    kernel_name = name;
  };
#define VQN_TAKE(name) take(&K::name<multi_thread, use_fma>, #name)
  const int32_t taps = kernel_h * kernel_w;
  // The input channels are recovered from the weight count. A 3x3 layer with 64 outputs and 18432
  // weights gives 18432 / 9 / 64 = 32; with 32 groups, 32 outputs and 288 weights it gives 32 *
  // (288 / 32 / 9) = 32, which is depthwise.
  const int32_t in_ch =
      group < 2 ? weight_data_size / taps / output_channel : group * (weight_data_size / output_channel / taps);
  // One input and one output channel with group 1 also count as depthwise, so such a 5x5 layer can
  // take a depthwise kernel.
  const bool depthwise = group == in_ch && in_ch == output_channel;
  const bool unit_strides = stride_w == 1 && stride_h == 1;
  if (dilate_x > 1 || dilate_y > 1) {
    // Dilation is served at stride 1 only; each dilated shape returns inside this block, so it
    // cannot reach the undilated kernels below.
    if (!unit_strides) return;
    if (kernel_w == 3 && kernel_h == 3 && group == 1)
      VQN_TAKE(Convoluiont3x3S1G1Dx);
    else if (kernel_w == 3 && kernel_h == 3 && depthwise)
      VQN_TAKE(DepthWise3x3S1Dx);
    else if (kernel_w == 3 && kernel_h == 1 && group == 1)
      VQN_TAKE(Convoluiont1x3S1G1Dx);
    else if (kernel_w == 1 && kernel_h == 3 && group == 1 && input_width == 1 && pad_x == 0)
      VQN_TAKE(Convoluiont3x1S1G1Dx);
    dilated_kernel = kernel_func != nullptr;
    return;
  }
  if (dilate_x != 1 || dilate_y != 1) return;
  switch (kernel_w) {
    case 1:
      // The single-column and the 1x1 matrix-product kernels are not built: those shapes take the plain path.
      if (input_width == 1) return;
      // Without this return the next test would catch the shape: a 1x1 kernel at strides 2 and 2
      // stays plain, while one 3 rows high at the same strides takes `ConvoluiontW1`.
      if (group == 1 && stride_w == 2 && stride_h == 2 && kernel_h == 1) return;
      if (group == 1 && stride_w == 2)
        VQN_TAKE(ConvoluiontW1);
      else if (group == 1 && unit_strides && kernel_h == 2)
        VQN_TAKE(Convolution1x2S1G1);
      else if (group == 1 && unit_strides && kernel_h == 3)
        VQN_TAKE(Convolution1x3S1G1);
      else if (group == 1 && unit_strides && kernel_h == 1)
        return;
      else if (stride_w <= 4)
        VQN_TAKE(ConvoluiontW1);
      return;
    case 3:
      // Tests run from the exact shape to the general one. Strides of 1 across and 2 down match no
      // fixed 3x3 kernel and fall to `ConvoluiontW3`, which takes any height and grouping; a
      // horizontal stride of 5 leaves the plain path.
      if (group == 1 && kernel_h == 3 && unit_strides)
        VQN_TAKE(Convoluiont3x3S1G1);
      else if (group == 1 && kernel_h == 3 && stride_w == 2 && stride_h == 2)
        VQN_TAKE(Convoluiont3x3S2G1);
      else if (depthwise && kernel_h == 3 && unit_strides)
        VQN_TAKE(DepthWise3x3S1);
      else if (depthwise && kernel_h == 3 && stride_w == 2 && stride_h == 2)
        VQN_TAKE(DepthWise3x3S2);
      else if (stride_w <= 4)
        VQN_TAKE(ConvoluiontW3);
      return;
    case 5:
      if (depthwise && kernel_h == 5 && unit_strides)
        VQN_TAKE(DepthWise5x5S1);
      else if (depthwise && kernel_h == 5 && stride_w == 2 && stride_h == 2)
        VQN_TAKE(DepthWise5x5S2);
      else if (group == 1 && kernel_h == 1 && stride_w == 2 && stride_h == 1)
        VQN_TAKE(Convoluiont5x1S2G1);
      else if (stride_w <= 4)
        VQN_TAKE(ConvoluiontW5);
      return;
    case 7:
      if (stride_w <= 4) VQN_TAKE(ConvoluiontW7);
      return;
    default:
      return;
  }
#undef VQN_TAKE
}

}  // namespace vqn
