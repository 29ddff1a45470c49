/*
 * Registers the plain and AVX forms of the blend and runs them. Forward first refuses batches
 * other than 1, then hands RunImageLayer the shared channel rule and a lambda that calls the
 * kernel. The AVX form takes the plain path when the CPU lacks AVX2.
 */
#include "compute/vqn/layers/img_fusion/img_fusion.h"

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/image_layer.h"
#include "compute/vqn/layers/img_fusion/img_fusion_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnImgFusion() { return CreateLayer<VqnImgFusion>(); }
VqnLayerPtr create_VqnImgFusionAVX() { return CreateLayer<VqnImgFusionAVX>(); }

std::span<const VqnLayerRow> ImgFusionRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnImgFusion, {"ImgFusion"}},
      {VQNRUNNINGMODE_AVX, create_VqnImgFusionAVX, {"ImgFusion"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnImgFusion";
constexpr const char* kAvxTag = "vqn.VqnImgFusionAVX";

// A negative count is a minimum: a foreground with 4 planes passes and its fourth is ignored,
// while 3 and 1 are exact.
const VqnChannelRule<3> kRule{
    {-3, 3, 1},
    {"input 0(Foreground) must more than 3 channel get %d", "input 1(Background) must has 3 channel get %d",
     "input 2(Alpha) must has 1 channel get %d"}};

}  // namespace

// Height and width follow the foreground, but the channel count is fixed at 3, so a 1×4×720×1280
// foreground gives a 1×3×720×1280 output.
int VqnImgFusion::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  dimension = {inputs[0]->n, 3, inputs[0]->h, inputs[0]->w};
  return VQN_OK;
}

int VqnImgFusion::CheckInputs(const char* tag, const VqnTensorList& inputs) const {
  static constexpr const char* kBatchMessages[] = {"input 0(Foreground) batch must be 1 get %d",
                                                   "input 1(Background) batch must be 1 get %d",
                                                   "input 2(Alpha) batch must be 1 get %d"};
  // The size bound keeps a shorter list from being read past its end.
  for (size_t k = 0; k < 3 && k < inputs.size(); ++k)
    if (inputs[k]->n != 1) {
      VQN_LOGE(tag, kBatchMessages[k], inputs[k]->n);
      return VQN_ERR_NOT_SUPPORTED;
    }
  return VQN_OK;
}

int VqnImgFusion::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                          VqnTensorList& outputs) {
  int ret = CheckInputs(kTag, inputs);
  if (ret != VQN_OK) return ret;
  return RunImageLayer(*this, kTag, resource, prepare_only, inputs, outputs, kRule, [](auto& in, auto& out) {
    // The kernel takes alpha, background, foreground, the reverse of the input order. With alpha
    // 51, a is 0.2, so background 100 and foreground 200 blend to 0.8 · 100 + 0.2 · 200 = 120.
    img_fusion::ImgFusionKernel<chroma_key::ScalarKey, false>(in[2], in[1], in[0], out);
  });
}

int VqnImgFusion::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnImgFusionAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                             VqnTensorList& outputs) {
  // This comes before the batch check because the plain Forward makes that check itself, under its
  // own tag.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnImgFusion::Forward(resource, prepare_only, inputs, outputs);
  int ret = CheckInputs(kAvxTag, inputs);
  if (ret != VQN_OK) return ret;
  return RunImageLayer(*this, kAvxTag, resource, prepare_only, inputs, outputs, kRule,
                       [](auto& in, auto& out) { ImgFusionAVX(&in[2], &in[1], &in[0], &out); });
}

}  // namespace vqn
