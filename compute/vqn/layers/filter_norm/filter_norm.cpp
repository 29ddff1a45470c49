/*
 * Loads a weight window and two bounds, then runs a filter kernel over single-channel float maps.
 * Sizes and bounds arrive as JSON or tokens and meet in SetSizes; LoadBin then reads as many
 * weights as those sizes call for. Run does the checks and buffer work for both classes and takes
 * the kernel as a function pointer, so the plain and AVX forms differ only in the function and log
 * tag they pass.
 */
#include "compute/vqn/layers/filter_norm/filter_norm.h"

#include <cstdlib>
#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/fp32_io.h"
#include "compute/vqn/layers/filter_norm/filter_norm_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnFilterNorm() { return CreateLayer<VqnFilterNorm>(); }
VqnLayerPtr create_VqnFilterNormAVX() { return CreateLayer<VqnFilterNormAVX>(); }

std::span<const VqnLayerRow> FilterNormRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnFilterNorm, {"FilterNorm"}},
      {VQNRUNNINGMODE_AVX, create_VqnFilterNormAVX, {"FilterNorm"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnFilterNorm";
// Holds the weight count to 1024 · 1024, far inside 32 bits.
constexpr long kMaxKernel = 1 << 10;

// Gives the template the signature of Kernel, so that Run can take it or FilterNormAVX alike.
void PlainKernel(uint32_t kernel_h, uint32_t kernel_w, float lower, float upper, const float* weights,
                 const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out) {
  lanes::FilterNormKernel<lanes::Scalar>(kernel_h, kernel_w, lower, upper, weights, *in, *out);
}

}  // namespace

// Nothing is stored when a side is refused. A side of 0 passes.
int VqnFilterNorm::SetSizes(long width, long height, double upper_fraction, double lower_fraction) {
  if (width < 0 || height < 0 || width > kMaxKernel || height > kMaxKernel) {
    VQN_LOGE(kTag, "kernel %ld x %ld is invalid, layer:%s", width, height, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  kernel_w = static_cast<uint32_t>(width);
  kernel_h = static_cast<uint32_t>(height);
  // The model gives the bounds as fractions of 255: 0.5 is kept as 127.5.
  upper = static_cast<float>(upper_fraction * 255);
  lower = static_cast<float>(lower_fraction * 255);
  return VQN_OK;
}

int VqnFilterNorm::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  // Types are tested first, so that the conversions below cannot fail on a missing or wrongly
  // typed value.
  if (!param.isObject() || !param["kernel_w"].isInt64() || !param["kernel_h"].isInt64() ||
      !param["upper"].isNumeric() || !param["lower"].isNumeric())
    return VQN_ERR_MODEL_PARAM;
  return SetSizes(static_cast<long>(param["kernel_w"].asInt64()), static_cast<long>(param["kernel_h"].asInt64()),
                  param["upper"].asDouble(), param["lower"].asDouble());
}

int VqnFilterNorm::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // After the base class's own tokens come width, height, upper and lower, in that order.
  if (tokens.size() != 4) return VQN_ERR_MODEL_PARAM;
  double values[4];
  for (double& value : values) {
    char* end = nullptr;
    value = std::strtod(tokens.front().c_str(), &end);
    // The whole token must be a number: "3x" and an empty token are refused.
    if (end == tokens.front().c_str() || *end != '\0') return VQN_ERR_MODEL_PARAM;
    tokens.pop_front();
  }
  // The sizes were read as doubles along with the bounds, so whole numbers are required here:
  // "3.0" passes and "3.5" does not.
  if (values[0] != long(values[0]) || values[1] != long(values[1])) return VQN_ERR_MODEL_PARAM;
  return SetSizes(long(values[0]), long(values[1]), values[2], values[3]);
}

int VqnFilterNorm::LoadBin(std::istream& stream) {
  // Remembers which sizes the array was made for, so that Run can tell when they have changed
  // since.
  weight_count_ = size_t(kernel_h) * kernel_w;
  // At least one element is allocated even if a side is 0, while the span below still asks for
  // none.
  weight = std::shared_ptr<float[]>(new float[weight_count_ ? weight_count_ : 1]());
  return ReadWeights<float>(stream, std::span(weight.get(), weight_count_), kTag);
}

// A result draws on a window of inputs, so the map cannot be overwritten as it is read.
int VqnFilterNorm::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnFilterNorm::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // A single-channel map; every mirrored tap must lie inside it.
  int64_t reach_h = kernel_h ? kernel_h - 1 - (kernel_h - 1) / 2 : 0;
  // The longer reach from the centre: 1 for a side of 3, 2 for 4 and for 5. The test for 0 keeps
  // the unsigned subtraction from wrapping round.
  int64_t reach_w = kernel_w ? kernel_w - 1 - (kernel_w - 1) / 2 : 0;
  // A mirrored tap may lie `reach` elements from the edge, so the map needs one more than that: a
  // side of 5 needs at least 3.
  if (in.c != 1 || in.h <= reach_h || in.w <= reach_w) {
    VQN_LOGE(kTag, "map of %d channels, %dx%d, for a %ux%u kernel, layer:%s", in.c, in.w, in.h, kernel_w, kernel_h,
             layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  dimension = {in.n, 1, in.h, in.w};
  return VQN_OK;
}

int VqnFilterNorm::Run(const char* tag, Kernel kernel, const VqnResourcePtr& resource, bool prepare_only,
                       VqnTensorList& inputs, VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty() || !inputs[0] || !outputs[0]) return VQN_ERR_INVALID_PARAM;
  // Refuses a run before LoadBin, or after sizes with another product were loaded without new
  // weights. This holds for prepare-only runs as well.
  if (!weight || weight_count_ != size_t(kernel_h) * kernel_w) {
    VQN_LOGE(tag, "no weights loaded, layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  int ret = GenerateBlobData(VQN_FP32_NCHW, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, ret:%d", ret);
    return ret;
  }
  // Preparing ends once the blobs are set up; no element is read or written.
  if (prepare_only) return VQN_OK;
  VqnBuffFp32Proxy in_view, out_view;
  if ((ret = ReadWriteViews(tag, inputs, outputs, in_view, out_view)) != VQN_OK) return ret;
  // Height precedes width and lower precedes upper here, the reverse of SetSizes.
  kernel(kernel_h, kernel_w, lower, upper, weight.get(), &in_view, &out_view);
  return VQN_OK;
}

int VqnFilterNorm::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                           VqnTensorList& outputs) {
  return Run(kTag, PlainKernel, resource, prepare_only, inputs, outputs);
}

int VqnFilterNormAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  // Without AVX2 the base version runs, with the plain kernel and its own log tag.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnFilterNorm::Forward(resource, prepare_only, inputs, outputs);
  return Run("vqn.VqnFilterNormAVX", FilterNormAVX, resource, prepare_only, inputs, outputs);
}

}  // namespace vqn
