/*
 * Multiplies each channel by its own factor and adds its own bias, in plain, AVX2, AVX-512 and
 * int8 forms. Parameters must be loaded before weights, because the channel count sizes the arrays
 * and the bias flag decides whether a second array is read. Each float run hands RunSameShape or
 * RunSameShapeInPlace a callback that calls CheckChannels, then a kernel. The AVX-512 class falls
 * back to the AVX one, and that to the plain one, when the processor lacks the instructions. The
 * int8 class first rebuilds the shared float arrays from integer codes.
 */
#include "compute/vqn/layers/scale/scale.h"

#include <cstdlib>
#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/scale/scale_impl.h"
#include "compute/vqn/layers/scale/scale_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnScale() { return CreateLayer<VqnScale>(); }
VqnLayerPtr create_VqnScaleAVX() { return CreateLayer<VqnScaleAVX>(); }
VqnLayerPtr create_VqnScaleAVX512() { return CreateLayer<VqnScaleAVX512>(); }
VqnLayerPtr create_VqnScaleINT8() { return CreateLayer<VqnScaleINT8, true>(); }

// The array is static, so the returned span stays valid after the call.
std::span<const VqnLayerRow> ScaleRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnScale, {"Scale"}},
      {VQNRUNNINGMODE_AVX, create_VqnScaleAVX, {"Scale"}},
      {VQNRUNNINGMODE_AVX512, create_VqnScaleAVX512, {"Scale"}},
      {VQNRUNNINGMODE_C_INT8, create_VqnScaleINT8, {"Scale"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnScale";
// 16,777,216 channels, so one float array takes at most 64 MiB.
constexpr long kMaxChannels = 1 << 24;

}  // namespace

// Both keys must be present as integers. The channel count is stored only once it lies in 1 to
// kMaxChannels, and a scale_bias other than 1, such as 2, counts as no bias.
int VqnScale::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param["input_channel_cnt"].isInt() || !param["scale_bias"].isInt()) return VQN_ERR_MODEL_PARAM;
  int channels = param["input_channel_cnt"].asInt();
  if (channels < 1 || channels > kMaxChannels) return VQN_ERR_MODEL_PARAM;
  input_channel_cnt = channels;
  scale_bias = param["scale_bias"].asInt() == 1;
  return VQN_OK;
}

int VqnScale::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() < 2) return VQN_ERR_MODEL_PARAM;
  // Text that does not start with a number gives 0 here and is refused by the range check below.
  long channels = std::strtol(tokens.front().c_str(), nullptr, 10);
  tokens.pop_front();
  scale_bias = tokens.front() == "1";
  tokens.pop_front();
  // The count sizes the weight arrays, so it is checked before anything is allocated.
  if (channels < 1 || channels > kMaxChannels) {
    VQN_LOGE(kTag, "input_channel_cnt %ld is invalid, layer:%s", channels, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  input_channel_cnt = static_cast<int32_t>(channels);
  return VQN_OK;
}

int VqnScale::LoadBin(std::istream& weights) {
  scale_weights.reset(new float[input_channel_cnt]);
  int ret = ReadWeights<float>(weights, std::span(scale_weights.get(), input_channel_cnt), kTag);
  // Covers two cases: a failed read returns its error, and a layer without a bias returns VQN_OK
  // with bias_weights untouched.
  if (ret != VQN_OK || !scale_bias) return ret;
  bias_weights.reset(new float[input_channel_cnt]);
  return ReadWeights<float>(weights, std::span(bias_weights.get(), input_channel_cnt), kTag);
}

// Guards the kernels, which index scale and bias by channel with no bounds check in ScaleKernel.
// Spare factors are accepted: 64 factors serve 32 channels, but 65 channels give
// VQN_ERR_INVALID_PARAM. A null bias array is an error only when scale_bias is set, since the
// kernel reads it only then.
int VqnScale::CheckChannels(int32_t channels, const char* tag) const {
  if (!scale_weights || (scale_bias && !bias_weights)) {
    VQN_LOGE(tag, "no weights loaded, layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  if (channels <= input_channel_cnt) return VQN_OK;
  VQN_LOGE(tag, "%d factors for %d channels, layer:%s", input_channel_cnt, channels, layer_name.c_str());
  return VQN_ERR_INVALID_PARAM;
}

int VqnScale::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                      VqnTensorList& outputs) {
  return RunSameShape(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, [&](auto& in, auto& out) {
    int ret = CheckChannels(out.c, kTag);
    return ret != VQN_OK
               ? ret
               : lanes::ScaleKernel<lanes::Scalar>(in, out, scale_weights.get(), bias_weights.get(), scale_bias);
  });
}

int VqnScale::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, tensors, [&](auto& in, auto& out) {
    int ret = CheckChannels(out.c, kTag);
    return ret != VQN_OK
               ? ret
               : lanes::ScaleKernel<lanes::Scalar>(in, out, scale_weights.get(), bias_weights.get(), scale_bias);
  });
}

int VqnScaleAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                         VqnTensorList& outputs) {
  // The test is made on each call, so a layer created for the AVX mode still runs without AVX2,
  // using the plain kernel.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnScale::Forward(resource, prepare_only, inputs, outputs);
  constexpr const char* tag = "vqn.VqnScaleAVX";
  return RunSameShape(*this, tag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, [&](auto& in, auto& out) {
    int ret = CheckChannels(out.c, tag);
    return ret != VQN_OK ? ret
                         : VqnScaleAVXImpl::Forward_avx(&in, &out, scale_weights.get(), bias_weights.get(), scale_bias,
                                                        cpu_thread_size);
  });
}

int VqnScaleAVX::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnScale::ForwardInplace(resource, prepare_only, tensors);
  constexpr const char* tag = "vqn.VqnScaleAVX";
  // The kernel needs only the second view, which serves as both source and destination.
  return RunSameShapeInPlace(*this, tag, VQN_FP32_NCHW, resource, prepare_only, tensors, [&](auto&, auto& view) {
    int ret = CheckChannels(view.c, tag);
    return ret != VQN_OK ? ret
                         : VqnScaleAVXImpl::ForwardInplace_avx(&view, scale_weights.get(), bias_weights.get(),
                                                               scale_bias, cpu_thread_size);
  });
}

int VqnScaleAVX512::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                            VqnTensorList& outputs) {
  // Falling back to VqnScaleAVX rather than VqnScale keeps the AVX2 kernel in use where it can
  // run; that method makes its own test.
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnScaleAVX::Forward(resource, prepare_only, inputs, outputs);
  constexpr const char* tag = "vqn.VqnScaleAVX512";
  // This form asks for VQN_FP32_NCHW_X16, the layout perfer_input_data_type names, whereas the
  // plain and AVX forms ask for VQN_FP32_NCHW. Layout and kernel must change together.
  return RunSameShape(*this, tag, VQN_FP32_NCHW_X16, resource, prepare_only, inputs, outputs, [&](auto& in, auto& out) {
    int ret = CheckChannels(out.c, tag);
    return ret != VQN_OK ? ret
                         : VqnScaleAVX512Impl::Forward_avx512(&in, &out, scale_weights.get(), bias_weights.get(),
                                                              scale_bias, cpu_thread_size);
  });
}

int VqnScaleAVX512::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnScaleAVX::ForwardInplace(resource, prepare_only, tensors);
  constexpr const char* tag = "vqn.VqnScaleAVX512";
  return RunSameShapeInPlace(*this, tag, VQN_FP32_NCHW_X16, resource, prepare_only, tensors, [&](auto&, auto& view) {
    int ret = CheckChannels(view.c, tag);
    return ret != VQN_OK ? ret
                         : VqnScaleAVX512Impl::ForwardInplace_avx512(&view, scale_weights.get(), bias_weights.get(),
                                                                     scale_bias, cpu_thread_size);
  });
}

// int8_weights has to be set before this call, because it decides whether the stream is read as
// floats or as int8 factors followed by int32 biases. The integer case leaves the float arrays to
// DequantizeWeights.
int VqnScaleINT8::LoadBin(std::istream& weights) {
  if (!int8_weights) return VqnScale::LoadBin(weights);
  constexpr const char* tag = "vqn.VqnScaleINT8";
  int8_weights_data.reset(new int8_t[input_channel_cnt]);
  int ret = ReadWeights<int8_t>(weights, std::span(int8_weights_data.get(), input_channel_cnt), tag);
  if (ret != VQN_OK || !scale_bias) return ret;
  int32_bias.reset(new int32_t[input_channel_cnt]);
  return ReadWeights<int32_t>(weights, std::span(int32_bias.get(), input_channel_cnt), tag);
}

// Divides the codes by their scales: factor code 50 at weight scale 100 becomes 0.5, and with
// input scale 20 a bias code 300 becomes 300 / (20 × 100) = 0.15.
int VqnScaleINT8::DequantizeWeights() {
  // A non-null scale_weights marks the work as done, so scales changed after the conversion have
  // no effect on the arrays.
  if (!int8_weights || scale_weights) return VQN_OK;
  constexpr const char* tag = "vqn.VqnScaleINT8";
  size_t scales = weight_scale_count;
  // One weight scale serves all channels; otherwise each channel needs its own, so 3 scales for 8
  // channels fail. The input scale is needed only for biases.
  if (!weight_scales || (scales != 1 && scales < static_cast<size_t>(input_channel_cnt)) ||
      (scale_bias && input_scales.empty())) {
    VQN_LOGE(tag, "%zu weight scales for %d channels, layer:%s", scales, input_channel_cnt, layer_name.c_str());
    return VQN_ERR_QUANT_TABLE;
  }
  std::shared_ptr<float[]> factors(new float[input_channel_cnt]);
  std::shared_ptr<float[]> biases(scale_bias ? new float[input_channel_cnt] : nullptr);
  for (int32_t c = 0; c < input_channel_cnt; ++c) {
    float weight_scale = weight_scales[scales == 1 ? 0 : c];
    factors[c] = int8_weights_data[c] / weight_scale;
    if (scale_bias) biases[c] = static_cast<float>(int32_bias[c]) / (input_scales[0] * weight_scale);
  }
  // The error return above leaves scale_weights null, so the next run tries the conversion again.
  scale_weights = std::move(factors);
  bias_weights = std::move(biases);
  return VQN_OK;
}

// The conversion happens here rather than in LoadBin because the biases depend on input_scales[0].
// If it fails, the base class does not run.
int VqnScaleINT8::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                          VqnTensorList& outputs) {
  int ret = DequantizeWeights();
  return ret != VQN_OK ? ret : VqnInt8Layer::Forward(resource, prepare_only, inputs, outputs);
}

int VqnScaleINT8::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  int ret = DequantizeWeights();
  return ret != VQN_OK ? ret : VqnInt8Layer::ForwardInplace(resource, prepare_only, tensors);
}

}  // namespace vqn
