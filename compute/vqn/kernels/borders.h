#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Bordered copies of tensors for the layers that look at a neighbourhood, and the inverse. Borders are given in the
// order top, left, bottom, right. The destination is shaped and allocated here; the source is never changed. With
// the prepare flag only the shape and the buffer are made.
namespace vqn {

class VqnRTResource;
class VqnTensor;

using VqnTensorPtr = std::shared_ptr<VqnTensor>;
using VqnResource = std::shared_ptr<VqnRTResource>;

int CreateTensorWithConstValueBorder(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src,
                                     const VqnTensorPtr& dst, int top, int left, int bottom, int right, float value,
                                     int thread_count, int32_t type);
int CreateTensorWithReplicateBorder(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src,
                                    const VqnTensorPtr& dst, int top, int left, int bottom, int right, int32_t type);
int CreateTensorByCuttingBorder(const VqnResource& resource, const VqnTensorPtr& src, const VqnTensorPtr& dst, int top,
                                int left, int bottom, int right, int32_t type);
// The streaming form: the top (or, without one, the left) border is the tail of the previous call, kept in `cache`.
int CreateTensorWithCacheValueBorder(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src,
                                     const VqnTensorPtr& dst, int top, int left, int bottom, int right,
                                     std::vector<float>& cache, int thread_count, int32_t type);
int CreateTensorWithConstValueBorderINT8(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src,
                                         const VqnTensorPtr& dst, int top, int left, int bottom, int right,
                                         int8_t value, int thread_count);
int CreateTensorWithReplicateBorderINT8(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src,
                                        const VqnTensorPtr& dst, int top, int left, int bottom, int right);
int CreateTensorByCuttingBorderINT8(const VqnResource& resource, const VqnTensorPtr& src, const VqnTensorPtr& dst,
                                    int top, int left, int bottom, int right);

}  // namespace vqn
