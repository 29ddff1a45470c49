#pragma once

#include <cstdint>

#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/proxy.h"

// The elements of a planar buffer, fp32 or int8, addressed by (image, channel, row, column) through the buffer's own
// strides, so that the layers that only move values are written once for both element types.
namespace vqn {

template <typename T>
struct PlanarElements {
  int32_t n = 0, c = 0, h = 0, w = 0;
  int64_t batch_stride = 0, plane_stride = 0, row_stride = 0;
  T* data = nullptr;

  T& at(int64_t i, int64_t k, int64_t y, int64_t x) const {
    return data[i * batch_stride + k * plane_stride + y * row_stride + x];
  }
};

inline PlanarElements<float> ElementsOf(VqnBuffFp32& buffer) {
  return {buffer.n,          buffer.c,       buffer.h, buffer.w, buffer.batch_stride, buffer.plane_stride,
          buffer.row_stride, buffer.data_ptr};
}

// Int8 rows are padded to 32 bytes, a channel is h rows and an image c channels.
inline PlanarElements<int8_t> ElementsOf(VqnBuffInt8& buffer) {
  VqnBuffInt8Proxy view;
  VqnDataStructProxyInitLogic::InitVqnBuffInt8Proxy(&buffer, &view);
  return {view.n, view.c, view.h, view.w, view.batch_stride, view.plane_stride, view.row_stride, view.data};
}

// The planar buffer class of each element type.
template <typename T>
struct PlanarBuffer;
template <>
struct PlanarBuffer<float> {
  using Type = VqnBuffFp32;
  static constexpr int32_t kDataType = VQN_FP32_NCHW;
};
template <>
struct PlanarBuffer<int8_t> {
  using Type = VqnBuffInt8;
  static constexpr int32_t kDataType = VQN_INT8_NCHW;
};

}  // namespace vqn
