/*
 * Loads and runs the complex batch normalisation layer in a plain and an AVX form, which differ
 * only in the kernel they hand to Run. LoadParamJson has to come before LoadBin, because
 * middle_num sets the length of the six weight arrays. Run checks the input against both the count
 * and the loaded weights, then passes the kernel to RunSameShape as a callback on the input and
 * output buffers.
 */
#include "compute/vqn/layers/cplx_bn/cplx_bn.h"

#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/cplx_bn/cplx_bn_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnCplxBN() { return CreateLayer<VqnCplxBN>(); }
VqnLayerPtr create_VqnCplxBNAVX() { return CreateLayer<VqnCplxBNAVX>(); }

std::span<const VqnLayerRow> CplxBnRows() {
  // The returned span points into this array, so it needs static storage to outlive the call.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnCplxBN, {"CplxBN"}},
      {VQNRUNNINGMODE_AVX, create_VqnCplxBNAVX, {"CplxBN"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnCplxBN";
// The code of a description form that the layer does not have.
constexpr int kFormNotSupported = 11;
// Keeps 2 * middle_num, which Run compares with the input's channels, at 2^21 or less and so well
// inside an int.
constexpr int64_t kMaxChannels = 1 << 20;

int PlainKernel(const VqnCplxBN& layer, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  lanes::CplxBnKernel<lanes::Scalar>(layer, in, out);
  return VQN_OK;
}

}  // namespace

int VqnCplxBN::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param.isObject() || !param["middle_num"].isInt()) return VQN_ERR_MODEL_PARAM;
  int64_t channels = param["middle_num"].asInt64();
  if (channels < 1 || channels > kMaxChannels) {
    VQN_LOGE(kTag, "middle_num %lld is invalid, layer:%s", static_cast<long long>(channels), layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  middle_num = static_cast<int32_t>(channels);
  return VQN_OK;
}

int VqnCplxBN::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  // The base class reads the line first, so its own error is the one reported; a line it accepts
  // still ends in 11.
  return ret != VQN_OK ? ret : kFormNotSupported;
}

int VqnCplxBN::LoadBin(std::istream& stream) {
  // The list order is the order of the arrays in the stream. b_im is sized last, so on a first
  // load its length tells Run whether loading got that far.
  for (auto* values : {&W_rr, &W_ri, &W_ir, &W_ii, &b_re, &b_im}) {
    values->assign(middle_num, 0.0f);
    if (int ret = ReadWeights<float>(stream, std::span(*values), kTag); ret != VQN_OK) return ret;
  }
  return VQN_OK;
}

int VqnCplxBN::Run(const char* tag, Kernel kernel, const VqnResourcePtr& resource, bool prepare_only,
                   VqnTensorList& inputs, VqnTensorList& outputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  // Every complex channel has its real and its imaginary plane.
  if (middle_num < 1 || inputs[0]->c != 2 * middle_num || b_im.size() != static_cast<size_t>(middle_num)) {
    VQN_LOGE(tag, "%d channels for %d complex channels, layer:%s", inputs[0]->c, middle_num, layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  return RunSameShape(*this, tag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [&](auto& in, auto& out) { return kernel(*this, in, out); });
}

int VqnCplxBN::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs) {
  return Run(kTag, PlainKernel, resource, prepare_only, inputs, outputs);
}

int VqnCplxBNAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                          VqnTensorList& outputs) {
  // AVX2 instructions would fault on a processor without them, so each call asks before it picks
  // the kernel.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnCplxBN::Forward(resource, prepare_only, inputs, outputs);
  return Run("vqn.VqnCplxBNAVX", VqnCplxBNAVXImpl::Forward_avx, resource, prepare_only, inputs, outputs);
}

}  // namespace vqn
