/*
 * Turns a data type code into a plain function that makes the matching buffer object.
 * BuffFactoryFor picks the function and the caller then invokes it, so choosing a type and
 * creating the object are separate steps. The layouts with a buffer class share one template,
 * while the GPU codes share a function that refuses.
 */
#include "compute/vqn/data/buff_factories.h"

namespace vqn {
namespace {

// The new object replaces whatever the handle held, so the caller's share of an earlier buffer is
// dropped. If make_shared runs out of memory, that surfaces as an exception and not as a return
// code.
template <typename Buffer>
int Create(std::shared_ptr<VqnBuff>& buffer) {
  buffer = std::make_shared<Buffer>();
  return VQN_OK;
}

}  // namespace

int createVqnBuffFp32(std::shared_ptr<VqnBuff>& buffer) { return Create<VqnBuffFp32>(buffer); }
int createVqnBuffFp32x16(std::shared_ptr<VqnBuff>& buffer) { return Create<VqnBuffFp32x16>(buffer); }
int createVqnBuffFp32Nc4hw4(std::shared_ptr<VqnBuff>& buffer) { return Create<VqnBuffFp32Nc4hw4>(buffer); }
int createVqnBuffInt8(std::shared_ptr<VqnBuff>& buffer) { return Create<VqnBuffInt8>(buffer); }
int createVqnBuffNhwc4UInt8(std::shared_ptr<VqnBuff>& buffer) { return Create<VqnBuffNhwc4UInt8>(buffer); }
int createVqnBuffNhwcFp32(std::shared_ptr<VqnBuff>& buffer) { return Create<VqnBuffNhwcFp32>(buffer); }
int createVqnBuffUint8Raw(std::shared_ptr<VqnBuff>& buffer) { return Create<VqnBuffUin8Raw>(buffer); }

int createVqnBuffUnsupported(std::shared_ptr<VqnBuff>& buffer) {
  buffer.reset();
  return VQN_ERR_NOT_SUPPORTED;
}

VqnBuffFactory BuffFactoryFor(int32_t type) {
  switch (type) {
    case VQN_FP32_NCHW:
      return createVqnBuffFp32;
    case VQN_FP32_NCHW_X16:
      return createVqnBuffFp32x16;
    case VQN_FP32_NC4HW4:
      return createVqnBuffFp32Nc4hw4;
    case VQN_INT8_NCHW:
      return createVqnBuffInt8;
    case VQN_NHWC4_UINT8:
      return createVqnBuffNhwc4UInt8;
    case VQN_FP32_NHWC:
      return createVqnBuffNhwcFp32;
    case VQN_UINT8_RAW:
      return createVqnBuffUint8Raw;
    // A listed code without a buffer class still yields a callable function that reports the
    // error. An unlisted code yields null, so the result must be tested before it is called.
    case VQN_CUDA_FP32:
    case VQN_CUDA_FP16:
    case VQN_OPENCL_FP32:
    case VQN_OPENCL_FP16:
    case VQN_METAL_FP32:
    case VQN_METAL_FP16:
    case VQN_METAL_BUFF_FP32:
    case VQN_METAL_BUFF_FP16:
    case VQN_D3D_FP32:
    case VQN_D3D_FP16:
    case VQN_OPENCL_IMAGE32:
    case VQN_OPENCL_IMAGE16:
    case VQN_OPENGL_FP32:
    case VQN_OPENGL_FP16:
    case VQN_OPENGL_ARRAY_FP32:
    case VQN_OPENGL_ARRAY_FP16:
    case VQN_OPENCL_IMAGE_FP32:
    case VQN_OPENCL_IMAGE_FP16:
    case VQN_D3D_U8:
    case VQN_METAL_BUFF_NC4HWC4_FP32:
    case VQN_METAL_BUFF_NC4HWC4_FP16:
      return createVqnBuffUnsupported;
    default:
      return nullptr;
  }
}

}  // namespace vqn
