/*
 * Registers and runs layer normalisation in a plain and an AVX2 form. LoadParamJson sets the axis,
 * eps and weight length, which LoadBin needs to size gamma and beta. Both Forward methods go
 * through Run, which prepares the buffers, checks that the weights fit the group chosen by
 * norm_axis and calls the kernel it was given.
 */
#include "compute/vqn/layers/layer_norm/layer_norm.h"

#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/layer_norm/layer_norm_impl.h"
#include "compute/vqn/layers/layer_norm/layer_norm_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnLayerNorm() { return CreateLayer<VqnLayerNorm>(); }
VqnLayerPtr create_VqnLayerNormAVX() { return CreateLayer<VqnLayerNormAVX>(); }

std::span<const VqnLayerRow> LayerNormRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnLayerNorm, {"LayerNorm"}, kProfileCurrent},
      {VQNRUNNINGMODE_AVX, create_VqnLayerNormAVX, {"LayerNorm"}, kProfileCurrent},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnLayerNorm";
// Keeps the length within int32_t and each weight array at 1 GiB or less.
constexpr int32_t kMaxParams = 1 << 28;

// Fits the scalar template to the Kernel signature. Both weights become null together when affine
// is off, because the template tests only gamma before it reads beta as well.
void PlainKernel(const VqnBuffFp32Proxy* in, int norm_axis, bool affine, float eps, const float* gamma,
                 const float* beta, VqnBuffFp32Proxy* out) {
  lanes::LayerNormKernel<lanes::Scalar>(*in, *out, norm_axis, eps, affine ? gamma : nullptr, affine ? beta : nullptr);
}

}  // namespace

int VqnLayerNorm::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param["elementwise_affine"].isBool()) return VQN_ERR_MODEL_PARAM;
  elementwise_affine = param["elementwise_affine"].asBool();
  // Required even when elementwise_affine is false and no weights will be read.
  if (!param["param_length"].isInt() || param["param_length"].asInt() < 0 || param["param_length"].asInt() > kMaxParams)
    return VQN_ERR_MODEL_PARAM;
  param_length = param["param_length"].asInt();
  // The kernel handles 1 and 2 by name and treats anything else as rows, so other values have to
  // be stopped here.
  if (!param["norm_axis"].isInt() || param["norm_axis"].asInt() < 1 || param["norm_axis"].asInt() > 3)
    return VQN_ERR_MODEL_PARAM;
  norm_axis = param["norm_axis"].asInt();
  if (!param["eps"].isNull() && !param["eps"].isNumeric()) return VQN_ERR_MODEL_PARAM;
  eps = param["eps"].isNull() ? 1e-5f : param["eps"].asFloat();
  return VQN_OK;
}

int VqnLayerNorm::LoadBin(std::istream& weights) {
  // Without affine weights nothing is taken from the stream, which stays in place for whatever is
  // read next.
  if (!elementwise_affine) return VQN_OK;
  gamma.reset(new float[param_length]);
  int ret = ReadWeights<float>(weights, std::span(gamma.get(), param_length), kTag);
  // Stopping here on a first load leaves beta null, which Run refuses.
  if (ret != VQN_OK) return ret;
  beta.reset(new float[param_length]);
  return ReadWeights<float>(weights, std::span(beta.get(), param_length), kTag);
}

int VqnLayerNorm::Run(const char* tag, Kernel kernel, const VqnResourcePtr& resource, bool prepare_only,
                      VqnTensorList& inputs, VqnTensorList& outputs) {
  std::shared_ptr<VqnBuff> input, output;
  int ret = GenerateOutputBlobDataForSameShape(resource, prepare_only, VQN_FP32_NCHW, inputs, outputs, input, output);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, ret:%d", ret);
    return ret;
  }
  // Preparation ends once the buffers are set up, so it does not need the weights to be loaded.
  if (prepare_only) return VQN_OK;
  VqnBuffFp32Proxy in_view, out_view;
  InitView(input.get(), &in_view);
  InitView(output.get(), &out_view);
  // The weights index the elements of one group, so they must number exactly one group.
  if (elementwise_affine) {
    // For c = 3, h = 4, w = 5 a group holds 60, 20 or 5 elements for axis 1, 2 or 3. The image
    // count is left out because every image uses the same weights. Widening the first factor makes
    // the whole product 64-bit.
    int64_t group = norm_axis == 1   ? int64_t{in_view.c} * in_view.h * in_view.w
                    : norm_axis == 2 ? int64_t{in_view.h} * in_view.w
                                     : in_view.w;
    if (group != param_length || !gamma || !beta) {
      VQN_LOGE(tag, "%d weights for groups of %lld, layer:%s", param_length, static_cast<long long>(group),
               layer_name.c_str());
      return VQN_ERR_INVALID_PARAM;
    }
  }
  // Without affine both pointers may be null here; the flag tells the kernel to ignore them.
  kernel(&in_view, norm_axis, elementwise_affine, eps, gamma.get(), beta.get(), &out_view);
  return VQN_OK;
}

int VqnLayerNorm::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                          VqnTensorList& outputs) {
  return Run(kTag, PlainKernel, resource, prepare_only, inputs, outputs);
}

int VqnLayerNormAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                             VqnTensorList& outputs) {
  // The check sits here rather than in Forward_avx, so a direct caller of Forward_avx must already
  // know that the CPU has AVX2.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnLayerNorm::Forward(resource, prepare_only, inputs, outputs);
  return Forward_avx(resource, prepare_only, inputs, outputs);
}

int VqnLayerNormAVX::Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                 VqnTensorList& outputs) {
  return Run("vqn.VqnLayerNormAVX", LayerNormAVX, resource, prepare_only, inputs, outputs);
}

}  // namespace vqn
