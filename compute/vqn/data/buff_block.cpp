/*
 * Holds the buffers whose memory is one plain block: int8 planar, uint8 and fp32 with interleaved
 * channels, and raw bytes. Each class supplies its size through BlockBytes, and InitializeBlock
 * and CloneBlock do the allocating, aligning and copying for them. Initialize has to succeed
 * before any data can be exchanged, as data_ptr stays null until then. Sizes are computed from the
 * stored n, w, h and c, so BlockBytes is meaningful only after the base step has set them.
 */
#include <cstring>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"

// The byte and interleaved buffers.
namespace vqn {
namespace {

// For non-negative values: 33 to a multiple of 32 gives 64, and 3 to a multiple of 4 gives 4.
int64_t RoundUp(int64_t value, int64_t multiple) { return (value + multiple - 1) / multiple * multiple; }

}  // namespace

// Does nothing for a buffer that was never initialised, since ReleaseMemory returns at once on
// null.
VqnBuffBlock::~VqnBuffBlock() { ReleaseMemory(raw_memory); }

int VqnBuffBlock::InitializeBlock(std::weak_ptr<VqnRTResource> res, int32_t n_, int32_t w_, int32_t h_, int32_t c_) {
  if (!BufferSizeFits(n_, w_, h_, c_)) {
    VQN_LOGE("vqn.VqnBuff", "invalid size n:%d, w:%d, h:%d, c:%d", n_, w_, h_, c_);
    return VQN_ERR_INVALID_PARAM;
  }
  int ret = VqnBuff::Initialize(res, n_, w_, h_, c_);
  if (ret != VQN_OK) {
    VQN_LOGE("vqn.VqnBuffInt8", "VqnBuff::Initialize failed, ret:%d", ret);
    return ret;
  }
  // Memory held from an earlier initialisation goes back before the new block is taken.
  ReleaseMemory(raw_memory);
  // The extra bytes leave room to move the start up to the alignment. With an alignment of 1 the
  // start never moves, so none are added.
  raw_memory = AcquireMemory(BlockBytes() + (alignment() > 1 ? alignment() : 0));
  // Cleared before the check, so that a failed allocation does not leave data_ptr pointing into
  // the block just released.
  data_ptr = nullptr;
  if (!raw_memory) {
    VQN_LOGE("vqn.VqnBuff", "alloc memory failed, n:%d, w:%d, h:%d, c:%d", n, w, h, c);
    return VQN_ERR_FAILED;
  }
  auto address = reinterpret_cast<uintptr_t>(raw_memory);
  data_ptr = reinterpret_cast<uint8_t*>((address + alignment() - 1) / alignment() * alignment());
  return VQN_OK;
}

// Puts a new buffer into dst, whatever it held before, unlike the fp32 buffers, which copy into
// the target they are given. A source without memory yields an uninitialised clone and succeeds;
// if the allocation fails, dst is still replaced.
template <typename Self>
int VqnBuffBlock::CloneBlock(std::shared_ptr<VqnBuff>& dst) {
  auto copy = std::make_shared<Self>();
  dst = copy;
  if (!data_ptr) return VQN_OK;
  int ret = copy->Initialize(resource, n, w, h, c);
  if (ret != VQN_OK) {
    VQN_LOGE("vqn.VqnBuff", "init clone failed, n:%d, w:%d, h:%d, c:%d", n, w, h, c);
    return ret;
  }
  // Copies from aligned start to aligned start, as the two blocks may have been shifted by
  // different amounts. Equal sizes give both the same BlockBytes, padding included.
  std::memcpy(copy->data_ptr, data_ptr, BlockBytes());
  return VQN_OK;
}

// Int8 planar, rows of 32 bytes.

int VqnBuffInt8::Initialize(std::weak_ptr<VqnRTResource> res, int32_t n_, int32_t w_, int32_t h_, int32_t c_) {
  return InitializeBlock(res, n_, w_, h_, c_);
}

// With n 1, c 2, h 3, w 33 a row takes 64 bytes and the block 1 * 2 * 3 * 64 = 384.
uint64_t VqnBuffInt8::BlockBytes() const { return static_cast<uint64_t>(int64_t{n} * c * h * RoundUp(w, 32)); }

int VqnBuffInt8::DeepClone(std::shared_ptr<VqnBuff>& dst) { return CloneBlock<VqnBuffInt8>(dst); }
int VqnBuffInt8::SyncToCustomBuff(VqnDataType_, void*) { return VQN_ERR_NOT_SUPPORTED; }
int VqnBuffInt8::SyncFromCustomBuff(VqnDataType_, const void*) { return VQN_ERR_NOT_SUPPORTED; }
bool VqnBuffInt8::IsSupportSyncWithCustomBuff(VqnDataType_ type) { return type == VQN_FP32_NCHW; }

int VqnBuffInt8::CalcRequirement(int32_t n, int32_t c, int32_t h, int32_t w, MemRequirementInfo& info) {
  int64_t row = RoundUp(w, 32);
  info.row_stride = static_cast<uint64_t>(row);
  info.plane_stride = static_cast<uint64_t>(h * row);
  info.batch_stride = static_cast<uint64_t>(int64_t{c} * h * row);
  // The 32 is the alignment room that InitializeBlock adds to BlockBytes, so the figure matches
  // what is really allocated.
  info.total_bytes = static_cast<uint64_t>(int64_t{n} * c * h * row + 32);
  return VQN_OK;
}

// Uint8 NHWC, channels padded to four.

int VqnBuffNhwc4UInt8::Initialize(std::weak_ptr<VqnRTResource> res, int32_t n_, int32_t w_, int32_t h_, int32_t c_) {
  return InitializeBlock(res, n_, w_, h_, c_);
}

uint64_t VqnBuffNhwc4UInt8::BlockBytes() const { return static_cast<uint64_t>(int64_t{n} * h * w * RoundUp(c, 4)); }

int VqnBuffNhwc4UInt8::DeepClone(std::shared_ptr<VqnBuff>& dst) { return CloneBlock<VqnBuffNhwc4UInt8>(dst); }

bool VqnBuffNhwc4UInt8::IsSupportSyncWithCustomBuff(VqnDataType_ type) {
  return type == VQN_NHWC_UINT8 || type == VQN_NHWC4_UINT8;
}

int VqnBuffNhwc4UInt8::SyncToCustomBuff(VqnDataType_ type, void* dst) {
  if (type != VQN_NHWC4_UINT8) {
    VQN_LOGE("vqn.VqnBuffInt8", "Quantization Only support sync to buffer with VQN_NHWC4_UINT8 current");
    return VQN_ERR_NOT_SUPPORTED;
  }
  if (!data_ptr) return VQN_ERR_NO_DATA;
  // Goes out as stored, padding included: with c 3 the caller receives four bytes for each pixel.
  std::memcpy(dst, data_ptr, BlockBytes());
  return VQN_OK;
}

int VqnBuffNhwc4UInt8::SyncFromCustomBuff(VqnDataType_ type, const void* src) {
  if (type != VQN_NHWC_UINT8) {
    VQN_LOGE("vqn.VqnBuffInt8", "Quantization Only support sync from buffer with VQN_NHWC_UINT8 current");
    return VQN_ERR_NOT_SUPPORTED;
  }
  if (!data_ptr) return VQN_ERR_NO_DATA;
  auto* in = static_cast<const uint8_t*>(src);
  // A single channel needs no copy of variable length, so it has a loop of its own.
  if (c == 1) return convertNhwcToNhwc4Uchar_C1_AVX(in, data_ptr, n, h, w, c);
  int64_t padded = RoundUp(c, 4);
  int64_t pixels = int64_t{n} * h * w;
  // Spreads packed pixels to the padded width and zeroes the rest. With c 3, pixel 1 moves from
  // bytes 3 to 5 to bytes 4 to 6, and byte 7 becomes 0.
  for (int64_t p = 0; p < pixels; ++p) {
    std::memcpy(data_ptr + p * padded, in + p * c, static_cast<size_t>(c));
    std::memset(data_ptr + p * padded + c, 0, static_cast<size_t>(padded - c));
  }
  return VQN_OK;
}

int VqnBuffNhwc4UInt8::CalcRequirement(int32_t n, int32_t c, int32_t h, int32_t w, MemRequirementInfo& info) {
  int64_t padded = RoundUp(c, 4);
  info.row_stride = static_cast<uint64_t>(h * padded);
  info.plane_stride = static_cast<uint64_t>(padded);
  info.batch_stride = static_cast<uint64_t>(int64_t{h} * w * padded);
  info.total_bytes = static_cast<uint64_t>(int64_t{n} * h * w * padded + 32);
  return VQN_OK;
}

int convertNhwcToNhwc4Uchar_C1_AVX(const uint8_t* src, uint8_t* dst, int32_t n, int32_t h, int32_t w, int32_t) {
  int64_t pixels = int64_t{n} * h * w;
  for (int64_t p = 0; p < pixels; ++p) {
    // Widening the byte to 32 bits clears the other three. On a little-endian machine the value
    // comes first in memory, so 7 is stored as 7, 0, 0, 0. The memcpy puts no alignment demand on
    // dst.
    uint32_t pixel = src[p];
    std::memcpy(dst + p * 4, &pixel, 4);
  }
  return VQN_OK;
}

// Fp32 NHWC.

int VqnBuffNhwcFp32::Initialize(std::weak_ptr<VqnRTResource> res, int32_t n_, int32_t w_, int32_t h_, int32_t c_) {
  return InitializeBlock(res, n_, w_, h_, c_);
}

// Reserves 64 spare floats for each image: n 2, h 1, w 4, c 3 gives 2 * (12 + 64) * 4 = 608 bytes.
// The sync methods store the images back to back, so the spare room gathers behind the last one.
uint64_t VqnBuffNhwcFp32::BlockBytes() const {
  return static_cast<uint64_t>(int64_t{n} * (int64_t{h} * w * c + 64) * 4);
}

int VqnBuffNhwcFp32::DeepClone(std::shared_ptr<VqnBuff>& dst) { return CloneBlock<VqnBuffNhwcFp32>(dst); }
bool VqnBuffNhwcFp32::IsSupportSyncWithCustomBuff(VqnDataType_ type) { return type == VQN_FP32_NHWC; }

// Every image is exchanged.
int VqnBuffNhwcFp32::SyncToCustomBuff(VqnDataType_ type, void* dst) {
  if (type != VQN_FP32_NHWC) return VQN_ERR_NOT_SUPPORTED;
  if (!data_ptr) return VQN_ERR_NO_DATA;
  std::memcpy(dst, data_ptr, sizeof(float) * static_cast<size_t>(int64_t{n} * h * w * c));
  return VQN_OK;
}

int VqnBuffNhwcFp32::SyncFromCustomBuff(VqnDataType_ type, const void* src) {
  if (type != VQN_FP32_NHWC) return VQN_ERR_NOT_SUPPORTED;
  if (!data_ptr) return VQN_ERR_NO_DATA;
  std::memcpy(data_ptr, src, sizeof(float) * static_cast<size_t>(int64_t{n} * h * w * c));
  return VQN_OK;
}

int VqnBuffNhwcFp32::CalcRequirement(int32_t n, int32_t c, int32_t h, int32_t w, MemRequirementInfo& info) {
  info.batch_stride = static_cast<uint64_t>(int64_t{h} * w * c);
  info.plane_stride = static_cast<uint64_t>(c);
  info.row_stride = 0;
  info.total_bytes = static_cast<uint64_t>(int64_t{n} * (int64_t{h} * w * c + 64) * 4);
  return VQN_OK;
}

// Raw bytes: always the allocator.

int VqnBuffUin8Raw::Initialize(std::weak_ptr<VqnRTResource> res, int32_t n_, int32_t w_, int32_t h_, int32_t c_) {
  // Has to be set before InitializeBlock, whose base step reads it to decide against the tensor
  // cache.
  keep_own_memory = true;
  return InitializeBlock(res, n_, w_, h_, c_);
}

// The product starts with a 64-bit n, so the later factors are multiplied in 64 bits too.
uint64_t VqnBuffUin8Raw::BlockBytes() const { return static_cast<uint64_t>(int64_t{n} * w * h * c); }
int VqnBuffUin8Raw::DeepClone(std::shared_ptr<VqnBuff>& dst) { return CloneBlock<VqnBuffUin8Raw>(dst); }
bool VqnBuffUin8Raw::IsSupportSyncWithCustomBuff(VqnDataType_ type) { return type == VQN_UINT8_RAW; }

int VqnBuffUin8Raw::SyncToCustomBuff(VqnDataType_ type, void* dst) {
  if (!data_ptr) return VQN_ERR_NO_DATA;
  if (type != VQN_UINT8_RAW) return VQN_ERR_NOT_SUPPORTED;
  std::memcpy(dst, data_ptr, BlockBytes());
  return VQN_OK;
}

int VqnBuffUin8Raw::SyncFromCustomBuff(VqnDataType_ type, const void* src) {
  if (!data_ptr) return VQN_ERR_NO_DATA;
  if (type != VQN_UINT8_RAW) return VQN_ERR_NOT_SUPPORTED;
  std::memcpy(data_ptr, src, BlockBytes());
  return VQN_OK;
}

}  // namespace vqn
