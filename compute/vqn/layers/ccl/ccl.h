#pragma once

#include <cstdint>
#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// "ConnectComponentsLabeling": labels the 4-connected regions of the non-zero pixels of a one-channel map (NaN counts
// as non-zero). A region's label is 1 plus the row-major index of its first pixel, so labels are not consecutive;
// the background stays 0. A union-find forest over the pixels, sized by each image when it runs, so a net that was
// never prepared or an input that grew is labelled all the same.
namespace vqn {

class VqnConnectComponentsLabeling : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int Clear() override;

  // The four steps over one image: background −1, foreground its own root, the output cleared.
  void CCL_init(const float* in, float* out);
  int32_t CCL_find(int32_t index) const;
  // The larger root is hung under the smaller, so a root stays the smallest index of its region.
  void CCL_union(int32_t a, int32_t b);
  // Sets the entry to its root and returns the root.
  int32_t CCL_compress(int32_t index);

 private:
  std::vector<int32_t> labels_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int64_t in_row_stride_ = 0;
  int64_t out_row_stride_ = 0;
};

VqnLayerPtr create_VqnConnectComponentsLabeling();

}  // namespace vqn
