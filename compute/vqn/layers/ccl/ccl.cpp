/*
 * Labels connected regions with a union-find forest kept as one array of parent indices. For each
 * image, CCL_init resets the array and the output, a first scan joins neighbouring foreground
 * pixels, and a second pass writes every foreground pixel's root plus one. The helpers read the
 * sizes and strides from members, so Forward must set those and size the array before it calls
 * them.
 */
#include "compute/vqn/layers/ccl/ccl.h"

#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/fp32_io.h"

namespace vqn {

VqnLayerPtr create_VqnConnectComponentsLabeling() { return CreateLayer<VqnConnectComponentsLabeling>(); }

std::span<const VqnLayerRow> ConnectComponentsRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnConnectComponentsLabeling, {"ConnectComponentsLabeling"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnConnectComponentsLabeling";
constexpr int32_t kBackground = -1;

}  // namespace

void VqnConnectComponentsLabeling::CCL_init(const float* in, float* out) {
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      int32_t k = y * width_ + x;
      // The label array is packed by width, whereas the buffers step by their own row strides, so
      // the two indices must not be mixed. Negative zero compares equal to 0 and counts as
      // background.
      labels_[k] = in[y * in_row_stride_ + x] == 0.0f ? kBackground : k;
      out[y * out_row_stride_ + x] = 0.0f;
    }
}

// Follows parents until an entry points to itself. The index must be a foreground pixel, because
// the background mark -1 would itself be used as an index. Links lead only to smaller indices, so
// the walk ends.
int32_t VqnConnectComponentsLabeling::CCL_find(int32_t index) const {
  while (labels_[index] != index) index = labels_[index];
  return index;
}

void VqnConnectComponentsLabeling::CCL_union(int32_t a, int32_t b) {
  int32_t ra = CCL_find(a), rb = CCL_find(b);
  // Equal roots match neither branch, so joining two pixels of the same region changes nothing.
  if (ra < rb)
    labels_[rb] = ra;
  else if (rb < ra)
    labels_[ra] = rb;
}

int32_t VqnConnectComponentsLabeling::CCL_compress(int32_t index) { return labels_[index] = CCL_find(index); }

int VqnConnectComponentsLabeling::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                          VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  int ret = inputs[0]->GenerateData(resource, VQN_FP32_NCHW, !prepare_only);
  if (ret == VQN_OK) {
    outputs[0]->SetDimension(inputs[0]->n, inputs[0]->w, inputs[0]->h, inputs[0]->c);
    ret = outputs[0]->GenerateData(resource, VQN_FP32_NCHW, false);
  }
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "gen data failed, layer name:%s ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  if (inputs[0]->c >= 2) {
    VQN_LOGE(kTag, "channel must be 1");
    return VQN_ERR_NOT_SUPPORTED;
  }
  width_ = inputs[0]->w;
  height_ = inputs[0]->h;
  labels_.resize(static_cast<size_t>(width_) * height_);
  // A prepare run ends here, with shapes and label array set up but no pixel read.
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> from, to;
  if ((ret = ReadWriteBuffers(kTag, VQN_FP32_NCHW, inputs, outputs, from, to)) != VQN_OK) return ret;
  const auto& in = static_cast<const VqnBuffFp32&>(*from);
  auto& out = static_cast<VqnBuffFp32&>(*to);
  in_row_stride_ = in.row_stride;
  out_row_stride_ = out.row_stride;
  for (int32_t i = 0; i < inputs[0]->n; ++i) {
    CCL_init(&At(in, i, 0, 0, 0), &At(out, i, 0, 0, 0));
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) {
        int32_t k = y * width_ + x;
        if (labels_[k] == kBackground) continue;
        // Looking left and up is enough: the right and lower neighbours make the same join when
        // the scan gets to them.
        if (x > 0 && labels_[k - 1] != kBackground) CCL_union(k, k - 1);
        if (y > 0 && labels_[k - width_] != kBackground) CCL_union(k, k - width_);
      }
    for (int32_t x = 0; x < width_; ++x)
      for (int32_t y = 0; y < height_; ++y) {
        int32_t k = y * width_ + x;
        // Compressing only shortens paths and leaves roots as they are, so the order of this pass
        // does not affect the labels. The added 1 keeps a region rooted at pixel 0 apart from the
        // background.
        if (labels_[k] != kBackground) At(out, i, 0, y, x) = static_cast<float>(CCL_compress(k) + 1);
      }
  }
  return VQN_OK;
}

int VqnConnectComponentsLabeling::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) {
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnConnectComponentsLabeling::Clear() {
  labels_ = {};
  return VQN_OK;
}

}  // namespace vqn
