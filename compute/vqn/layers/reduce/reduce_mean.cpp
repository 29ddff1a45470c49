/*
 * Averages an fp32 tensor along axes fixed at load time, in a plain and an AVX form. LoadParamJson
 * reduces the axes to kind, and GetOutputblobDimension derives the output shape from it. Run
 * prepares the input, asks for that shape, and gives MoveFp32 a callback that wraps both buffers
 * in views and calls the kernel. The AVX class changes only which kernel runs, and takes the plain
 * path when the CPU lacks AVX2.
 */
#include "compute/vqn/layers/reduce/reduce_mean.h"

#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/fp32_io.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/reduce/reduce_mean_impl.h"
#include "compute/vqn/layers/reduce/reduce_mean_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnReduceMean() { return CreateLayer<VqnReduceMean>(); }
VqnLayerPtr create_VqnReduceMeanAVX() { return CreateLayer<VqnReduceMeanAVX>(); }

std::span<const VqnLayerRow> ReduceMeanRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnReduceMean, {"ReduceMean"}},
      {VQNRUNNINGMODE_AVX, create_VqnReduceMeanAVX, {"ReduceMean"}},
  };
  return kRows;
}

namespace {

// Both forms log under the layer base's tag.
constexpr const char* kTag = "vqn.VqnLayer";

}  // namespace

int VqnReduceMean::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& axes = layer["layer_param"]["axes"];
  if (axes.isNull()) return VQN_ERR_MODEL_PARAM;
  if (!axes.isArray()) return VQN_ERR_NOT_SUPPORTED;
  // A single axis doubles as the kind, since NCHW numbers channels 1, height 2 and width 3. Axis
  // 0, the batch, and negative indices are refused.
  if (axes.size() == 1 && axes[0].isInt() && axes[0].asInt() >= 1 && axes[0].asInt() <= 3) {
    kind = axes[0].asInt();
    return VQN_OK;
  }
  // The joint mean over height and width is accepted only in the order [2, 3]; [3, 2] falls
  // through to the error.
  if (axes.size() == 2 && axes[0].isInt() && axes[0].asInt() == 2 && axes[1].isInt() && axes[1].asInt() == 3) {
    kind = 0;
    return VQN_OK;
  }
  VQN_LOGE(kTag, "unsupported axes, layer name: %s", layer_name.c_str());
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnReduceMean::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // The order is n, c, h, w. For a 2 x 8 x 4 x 6 input, kind 0 gives 2 x 8 x 1 x 1, kind 1 gives 2
  // x 1 x 4 x 6, and kind 3 gives 2 x 8 x 4 x 1.
  dimension = {in.n, kind == 1 ? 1 : in.c, kind == 0 || kind == 2 ? 1 : in.h, kind == 0 || kind == 3 ? 1 : in.w};
  return VQN_OK;
}

int VqnReduceMean::Run(const char* tag, bool vector, const VqnResourcePtr& resource, bool prepare_only,
                       VqnTensorList& inputs, VqnTensorList& outputs) {
  int ret = PrepareFp32Input(tag, layer_name, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  VqnBlobDimension_ shape{};
  if ((ret = GetOutputblobDimension(0, shape, inputs)) != VQN_OK) return ret;
  return MoveFp32(tag, resource, prepare_only, inputs, outputs, shape, [&](const VqnBuffFp32& from, VqnBuffFp32& to) {
    VqnBuffFp32Proxy in_view, out_view;
    VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(&from, &in_view);
    VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(&to, &out_view);
    if (vector)
      VqnReduceMeanAVXImpl::Forward_avx(&in_view, &out_view, kind, cpu_thread_size);
    else
      lanes::ReduceMeanKernel<lanes::Scalar, false>(in_view, out_view, kind);
  });
}

int VqnReduceMean::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                           VqnTensorList& outputs) {
  return Run(kTag, false, resource, prepare_only, inputs, outputs);
}

int VqnReduceMeanAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnReduceMean::Forward(resource, prepare_only, inputs, outputs);
  return Run(kTag, true, resource, prepare_only, inputs, outputs);
}

}  // namespace vqn
