/*
 * Fills views by copying a buffer's sizes and data pointer and by setting strides counted in
 * elements. For VqnBuffFp32 and VqnBuffFp32Nc4hw4 the strides are copied from the buffer; for the
 * other three they are derived here from the sizes, so these formulas must match the way the
 * memory is laid out. Each specific routine fills the common sizes first through InitVqnBuffProxy.
 */
#include "compute/vqn/data/proxy.h"

#include "compute/vqn/data/buff.h"

namespace vqn {
namespace {

int64_t RoundUp(int64_t value, int64_t multiple) { return (value + multiple - 1) / multiple * multiple; }

}  // namespace

void VqnDataStructProxyInitLogic::InitVqnBuffProxy(const VqnBuff* buffer, VqnBuffProxy* view) {
  view->n = buffer->n;
  view->c = buffer->c;
  view->h = buffer->h;
  view->w = buffer->w;
}

void VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(const VqnBuffFp32* buffer, VqnBuffFp32Proxy* view) {
  InitVqnBuffProxy(buffer, view);
  view->row_align = 8;
  view->batch_stride = buffer->batch_stride;
  view->plane_stride = buffer->plane_stride;
  view->row_stride = buffer->row_stride;
  view->data = buffer->data_ptr;
}

void VqnDataStructProxyInitLogic::InitVqnBuffFp32Nc4hw4Proxy(const VqnBuffFp32Nc4hw4* buffer,
                                                             VqnBuffFp32Nc4hw4Proxy* view) {
  InitVqnBuffProxy(buffer, view);
  view->batch_stride = buffer->batch_stride;
  view->plane_stride = buffer->plane_stride;
  view->row_stride = buffer->row_stride;
  view->data = buffer->data_ptr;
}

void VqnDataStructProxyInitLogic::InitVqnBuffInt8Proxy(const VqnBuffInt8* buffer, VqnBuffInt8Proxy* view) {
  InitVqnBuffProxy(buffer, view);
  // Rows are padded to 32 elements: w = 40 gives a row stride of 64, and h = 10 then gives a plane
  // stride of 640.
  view->row_stride = RoundUp(buffer->w, 32);
  view->plane_stride = buffer->h * view->row_stride;
  view->batch_stride = buffer->c * view->plane_stride;
  view->data = reinterpret_cast<int8_t*>(buffer->data_ptr);
}

void VqnDataStructProxyInitLogic::InitVqnBuffNhwc4UInt8Proxy(const VqnBuffNhwc4UInt8* buffer,
                                                             VqnBuffNhwc4UInt8Proxy* view) {
  InitVqnBuffProxy(buffer, view);
  // A pixel takes a multiple of four channels: c = 3 occupies 4 bytes and c = 5 occupies 8.
  view->pixel_stride = RoundUp(buffer->c, 4);
  view->row_stride = buffer->w * view->pixel_stride;
  view->batch_stride = buffer->h * view->row_stride;
  view->data = buffer->data_ptr;
}

void VqnDataStructProxyInitLogic::InitVqnBuffNhwcFp32Proxy(const VqnBuffNhwcFp32* buffer, VqnBuffNhwcFp32Proxy* view) {
  InitVqnBuffProxy(buffer, view);
  view->pixel_stride = buffer->c;
  // Pixels are packed without padding. Starting the product with int64_t makes all of it 64-bit,
  // so large images do not overflow 32 bits.
  view->batch_stride = int64_t{buffer->h} * buffer->w * buffer->c;
  view->row_stride = 0;
  view->data = reinterpret_cast<float*>(buffer->data_ptr);
}

}  // namespace vqn
