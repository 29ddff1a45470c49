/*
 * Passes sizes, strides and data pointers to the kernels without exposing the buffer classes,
 * which are only declared here. The init functions fill a view from a buffer, and a kernel then
 * reaches an element by adding index times stride for each dimension to the data pointer. The size
 * fields sit in a common base, so one routine can fill them for every kind of view.
 */
#pragma once

#include <cstdint>

// Plain views of buffers for the vector kernels: sizes (n, c, h, w), element strides and the data pointer. A view owns
// nothing and stays usable while its buffer lives and is not initialised again.
namespace vqn {

class VqnBuff;
class VqnBuffFp32;
class VqnBuffFp32Nc4hw4;
class VqnBuffInt8;
class VqnBuffNhwc4UInt8;
class VqnBuffNhwcFp32;

// The virtual destructor gives each view a hidden vtable pointer, so a view must not be cleared
// with memset or treated as a plain C struct.
struct VqnBuffProxy {
  virtual ~VqnBuffProxy() = default;
  int32_t n = 0;
  int32_t c = 0;
  int32_t h = 0;
  int32_t w = 0;
};

struct VqnBuffFp32Proxy : VqnBuffProxy {
  int32_t row_align = 8;
  int64_t batch_stride = 0;
  int64_t plane_stride = 0;
  int64_t row_stride = 0;
  float* data = nullptr;
};

struct VqnBuffFp32Nc4hw4Proxy : VqnBuffProxy {
  int64_t batch_stride = 0;
  int64_t plane_stride = 0;
  int64_t row_stride = 0;
  float* data = nullptr;
};

struct VqnBuffInt8Proxy : VqnBuffProxy {
  int64_t batch_stride = 0;
  int64_t plane_stride = 0;
  int64_t row_stride = 0;
  int8_t* data = nullptr;
  // QuantizeAVX and DequantizeAVX refuse a view whose tag is 1; the init function leaves the
  // default.
  int32_t layout_tag = 0;
};

struct VqnBuffNhwc4UInt8Proxy : VqnBuffProxy {
  // The init function sets neither this nor the scale; StaticQuantizeToUInt8AVX2 takes both as
  // arguments.
  uint8_t zero_point = 0;
  float scale = 0;
  int64_t batch_stride = 0;
  int64_t pixel_stride = 0;
  int64_t row_stride = 0;
  uint8_t* data = nullptr;
  int32_t layout_tag = 2;
};

struct VqnBuffNhwcFp32Proxy : VqnBuffProxy {
  int64_t batch_stride = 0;
  int64_t pixel_stride = 0;
  int64_t row_stride = 0;
  float* data = nullptr;
  int32_t layout_tag = 1;
};

template <typename T>
struct VqnVectorProxyTpl {
  VqnVectorProxyTpl() = default;
  VqnVectorProxyTpl(T* data_, uint64_t length_) : data(data_), length(length_) {}
  T* data = nullptr;
  uint64_t length = 0;
};

// The current values are copied unchecked, so a buffer needs its final sizes and memory first; a
// null data pointer arrives in the view as null.
struct VqnDataStructProxyInitLogic {
  static void InitVqnBuffProxy(const VqnBuff* buffer, VqnBuffProxy* view);
  static void InitVqnBuffFp32Proxy(const VqnBuffFp32* buffer, VqnBuffFp32Proxy* view);
  static void InitVqnBuffFp32Nc4hw4Proxy(const VqnBuffFp32Nc4hw4* buffer, VqnBuffFp32Nc4hw4Proxy* view);
  static void InitVqnBuffInt8Proxy(const VqnBuffInt8* buffer, VqnBuffInt8Proxy* view);
  static void InitVqnBuffNhwc4UInt8Proxy(const VqnBuffNhwc4UInt8* buffer, VqnBuffNhwc4UInt8Proxy* view);
  static void InitVqnBuffNhwcFp32Proxy(const VqnBuffNhwcFp32* buffer, VqnBuffNhwcFp32Proxy* view);
};

}  // namespace vqn
