/*
 * Connects the plain and the AVX2 bilinear sampling kernels to the layer interface. Both classes
 * check the grid before anything else. The plain one then lets RunImageLayer prepare the tensors
 * and call the kernel, while the AVX one uses that routine for preparation alone, makes a
 * zero-bordered copy of the image and passes raw views to its kernel.
 */
#include "compute/vqn/layers/grid_sampler/grid_sampler.h"

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/kernels/borders.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/image_layer.h"
#include "compute/vqn/layers/grid_sampler/grid_sampler_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnGridSampler() { return CreateLayer<VqnGridSampler>(); }
VqnLayerPtr create_VqnGridSamplerAVX() { return CreateLayer<VqnGridSamplerAVX>(); }

std::span<const VqnLayerRow> GridSamplerRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnGridSampler, {"GridSampler"}},
      {VQNRUNNINGMODE_AVX, create_VqnGridSamplerAVX, {"GridSampler"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnGridSampler";
constexpr const char* kAvxTag = "vqn.VqnGridSamplerAVX";

// The kernel finds a position's y one plane after its x, hence the need for two grid channels.
const VqnChannelRule<2> kRule{{0, 2}, {"", "grid must has 2 channel get %d"}};

}  // namespace

int VqnGridSampler::CheckGrid(const char* tag, const VqnTensorList& inputs) const {
  if (inputs.size() >= 2 && inputs[1]->c != 2) {
    VQN_LOGE(tag, "grid must has 2 channel get %d", inputs[1]->c);
    return VQN_ERR_INVALID_PARAM;
  }
  return VQN_OK;
}

int VqnGridSampler::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                            VqnTensorList& outputs) {
  int ret = CheckGrid(kTag, inputs);
  if (ret != VQN_OK) return ret;
  // SampleImage takes the grid first, the reverse of the input order.
  return RunImageLayer(*this, kTag, resource, prepare_only, inputs, outputs, kRule, [](auto& in, auto& out) {
    grid_sampler::SampleImage<grid_sampler::ScalarGrid, false>(in[1], in[0], out);
  });
}

// An output pixel may need image pixels from anywhere, so writing over the image would destroy
// values still to be read.
int VqnGridSampler::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnGridSamplerAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                               VqnTensorList& outputs) {
  // Without AVX2 the plain class does the work, and its own rule for samples near the edge
  // applies.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnGridSampler::Forward(resource, prepare_only, inputs, outputs);
  int ret = CheckGrid(kAvxTag, inputs);
  if (ret != VQN_OK) return ret;
  auto bordered = bordered_.For(resource)[0];
  // Shape and check first; the bordered copy needs the image's data.
  ret = RunImageLayer(*this, kAvxTag, resource, true, inputs, outputs, kRule, [](auto&, auto&) {});
  // A prepare pass ends here, before the border copy reads image data.
  if (ret != VQN_OK || prepare_only) return ret;
  // One zero pixel on each side lets the kernel skip bounds tests. For an image 4 wide, grid x =
  // −1 maps to −0.5, or 0.5 in the copy, halfway between the border and the first pixel.
  ret = CreateTensorWithConstValueBorder(resource, false, inputs[0], bordered, 1, 1, 1, 1, 0.0f, cpu_thread_size,
                                         VQN_FP32_NCHW);
  if (ret != VQN_OK) {
    VQN_LOGE(kAvxTag, "generate data failed, ret:%d", ret);
    return ret;
  }
  // This order fixes views[0] as the bordered image and views[1] as the grid.
  VqnTensorList sources{bordered, inputs[1]};
  std::array<VqnBuffFp32Proxy, 2> views{};
  for (size_t k = 0; k < 2; ++k) {
    std::shared_ptr<VqnBuff> buffer;
    if ((ret = sources[k]->GetDataBuff2Read(VQN_FP32_NCHW, buffer)) != VQN_OK) {
      VQN_LOGE(kAvxTag, "get data buff to read failed");
      return ret;
    }
    VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(buffer.get()), &views[k]);
  }
  std::shared_ptr<VqnBuff> buffer;
  if ((ret = outputs[0]->GetDataBuff2Write(VQN_FP32_NCHW, buffer)) != VQN_OK) {
    VQN_LOGE(kAvxTag, "get data buff to write failed");
    return ret;
  }
  VqnBuffFp32Proxy out;
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(buffer.get()), &out);
  GridSamperAVX(&views[1], &views[0], &out, cpu_thread_size);
  return VQN_OK;
}

int VqnGridSamplerAVX::Clear() {
  bordered_.Clear();
  return VQN_OK;
}

}  // namespace vqn
