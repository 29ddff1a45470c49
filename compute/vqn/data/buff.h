#pragma once

#include <cstdint>
#include <memory>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/data/mem.h"

// Element memory of one data type and layout, with the rules for exchanging it with caller memory ("custom" buffers).
// Sizes are given in the order n, w, h, c; the static requirement functions take n, c, h, w.
namespace vqn {

class VqnRTResource;

class VqnBuff : public std::enable_shared_from_this<VqnBuff> {
 public:
  struct MemRequirementInfo {
    uint64_t batch_stride = 0;
    uint64_t plane_stride = 0;
    uint64_t row_stride = 0;
    uint64_t total_bytes = 0;
  };

  virtual ~VqnBuff();

  // The base step: stores the sizes and the resource and decides whether memory comes from the resource's cache.
  virtual int Initialize(std::weak_ptr<VqnRTResource> resource, int32_t n, int32_t w, int32_t h, int32_t c);
  virtual int DeepClone(std::shared_ptr<VqnBuff>& dst) = 0;
  virtual int SyncToCustomBuff(VqnDataType_ type, void* dst) = 0;
  virtual int SyncFromCustomBuff(VqnDataType_ type, const void* src) = 0;
  virtual bool IsSupportSyncWithCustomBuff(VqnDataType_ type) = 0;
  virtual void* data() = 0;
  virtual const void* data() const = 0;
  virtual int SetCustomBuff(void* memory);

  int32_t data_type = -1;
  int32_t n = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t c = 0;
  std::weak_ptr<VqnRTResource> resource;
  bool recyclable = false;
  bool keep_own_memory = false;
  bool from_tensor_cache = false;

 protected:
  // Zero-filled memory from the cache when `from_tensor_cache` is set, else (or when the cache is full) from the
  // context's allocator. Null when neither has it.
  uint8_t* AcquireMemory(uint64_t bytes);
  // Gives back whatever `AcquireMemory` gave; caller-owned memory is never passed here.
  void ReleaseMemory(uint8_t* memory);

 private:
  VqnTensorMemCache::Piece piece_;
  std::shared_ptr<VqnMem> allocator_;
};

// The fp32 planar and NC4HW4 buffers: one template, the layout given by `kType`.
template <typename T, int32_t kType, unsigned kElementBytes, typename Derived>
class VqnBuffCpu : public VqnBuff {
 public:
  VqnBuffCpu() { data_type = kType; }
  ~VqnBuffCpu() override;

  int Initialize(std::weak_ptr<VqnRTResource> res, int32_t n, int32_t w, int32_t h, int32_t c) override;
  int DeepClone(std::shared_ptr<VqnBuff>& dst) override;
  bool IsSupportSyncWithCustomBuff(VqnDataType_ type) override;
  void* data() override { return data_ptr; }
  const void* data() const override { return data_ptr; }
  int SetCustomBuff(void* memory) override;
  // Makes this buffer use `memory`, which lies inside `owner`'s, and keeps `owner` (and so the memory) alive for as
  // long as this buffer uses it.
  int ShareMemoryOf(const std::shared_ptr<VqnBuff>& owner, T* memory);
  virtual int InitAddition();

  uint8_t* raw_memory = nullptr;
  bool custom = false;
  int64_t batch_stride = 0;
  int64_t plane_stride = 0;
  int64_t row_stride = 0;
  T* data_ptr = nullptr;
  uint64_t alloc_bytes = 0;

 protected:
  virtual uint64_t alignment() const { return 32; }
  void DropMemory();

 private:
  std::shared_ptr<VqnBuff> memory_owner_;
};

class VqnBuffFp32 : public VqnBuffCpu<float, VQN_FP32_NCHW, 4, VqnBuffFp32> {
 public:
  int SyncToCustomBuff(VqnDataType_ type, void* dst) override;
  int SyncFromCustomBuff(VqnDataType_ type, const void* src) override;
  bool IsSupportSyncWithCustomBuff(VqnDataType_ type) override;
  // Makes `dst` a view of `channel_count` channels from `first_channel`, sharing this buffer's memory.
  int SliceCopy(std::shared_ptr<VqnBuff>& dst, int32_t first_channel, int32_t channel_count);
  int InitAddition() override;

  static int CalcRequirement(int32_t n, int32_t c, int32_t h, int32_t w, MemRequirementInfo& info);
};

// As the fp32 planar buffer with rows of whole 16-float vectors and a 64-byte aligned start, for the AVX-512 layers.
class VqnBuffFp32x16 : public VqnBuffFp32 {
 public:
  int InitAddition() override;
  static int CalcRequirement(int32_t n, int32_t c, int32_t h, int32_t w, MemRequirementInfo& info);

 protected:
  uint64_t alignment() const override { return 64; }
};

class VqnBuffFp32Nc4hw4 : public VqnBuffCpu<float, VQN_FP32_NC4HW4, 4, VqnBuffFp32Nc4hw4> {
 public:
  int SyncToCustomBuff(VqnDataType_ type, void* dst) override;
  int SyncFromCustomBuff(VqnDataType_ type, const void* src) override;
  bool IsSupportSyncWithCustomBuff(VqnDataType_ type) override;
  int InitAddition() override;

  static int CalcRequirement(int32_t n, int32_t c, int32_t h, int32_t w, MemRequirementInfo& info);
};

// The byte and interleaved buffers share one shape: a block, its aligned start and a layout tag
// (0 planar, 1 interleaved channels, 2 interleaved channels padded to four).
class VqnBuffBlock : public VqnBuff {
 public:
  ~VqnBuffBlock() override;
  void* data() override { return data_ptr; }
  const void* data() const override { return data_ptr; }

  int32_t layout_tag = 0;
  uint8_t* raw_memory = nullptr;
  uint8_t* data_ptr = nullptr;

 protected:
  virtual uint64_t BlockBytes() const = 0;
  virtual uint64_t alignment() const { return 32; }
  int InitializeBlock(std::weak_ptr<VqnRTResource> res, int32_t n, int32_t w, int32_t h, int32_t c);
  template <typename Self>
  int CloneBlock(std::shared_ptr<VqnBuff>& dst);
};

class VqnBuffInt8 : public VqnBuffBlock {
 public:
  VqnBuffInt8() { data_type = VQN_INT8_NCHW; }
  int Initialize(std::weak_ptr<VqnRTResource> res, int32_t n, int32_t w, int32_t h, int32_t c) override;
  int DeepClone(std::shared_ptr<VqnBuff>& dst) override;
  int SyncToCustomBuff(VqnDataType_ type, void* dst) override;
  int SyncFromCustomBuff(VqnDataType_ type, const void* src) override;
  bool IsSupportSyncWithCustomBuff(VqnDataType_ type) override;
  static int CalcRequirement(int32_t n, int32_t c, int32_t h, int32_t w, MemRequirementInfo& info);

 protected:
  uint64_t BlockBytes() const override;
};

class VqnBuffNhwc4UInt8 : public VqnBuffBlock {
 public:
  VqnBuffNhwc4UInt8() {
    data_type = VQN_NHWC4_UINT8;
    layout_tag = 2;
  }
  int Initialize(std::weak_ptr<VqnRTResource> res, int32_t n, int32_t w, int32_t h, int32_t c) override;
  int DeepClone(std::shared_ptr<VqnBuff>& dst) override;
  int SyncToCustomBuff(VqnDataType_ type, void* dst) override;
  int SyncFromCustomBuff(VqnDataType_ type, const void* src) override;
  bool IsSupportSyncWithCustomBuff(VqnDataType_ type) override;
  static int CalcRequirement(int32_t n, int32_t c, int32_t h, int32_t w, MemRequirementInfo& info);

 protected:
  uint64_t BlockBytes() const override;
};

class VqnBuffNhwcFp32 : public VqnBuffBlock {
 public:
  VqnBuffNhwcFp32() {
    data_type = VQN_FP32_NHWC;
    layout_tag = 1;
  }
  int Initialize(std::weak_ptr<VqnRTResource> res, int32_t n, int32_t w, int32_t h, int32_t c) override;
  int DeepClone(std::shared_ptr<VqnBuff>& dst) override;
  int SyncToCustomBuff(VqnDataType_ type, void* dst) override;
  int SyncFromCustomBuff(VqnDataType_ type, const void* src) override;
  bool IsSupportSyncWithCustomBuff(VqnDataType_ type) override;
  static int CalcRequirement(int32_t n, int32_t c, int32_t h, int32_t w, MemRequirementInfo& info);

 protected:
  uint64_t BlockBytes() const override;
};

// Uninterpreted bytes; always from the allocator and unaligned.
class VqnBuffUin8Raw : public VqnBuffBlock {
 public:
  VqnBuffUin8Raw() { data_type = VQN_UINT8_RAW; }
  int Initialize(std::weak_ptr<VqnRTResource> res, int32_t n, int32_t w, int32_t h, int32_t c) override;
  int DeepClone(std::shared_ptr<VqnBuff>& dst) override;
  int SyncToCustomBuff(VqnDataType_ type, void* dst) override;
  int SyncFromCustomBuff(VqnDataType_ type, const void* src) override;
  bool IsSupportSyncWithCustomBuff(VqnDataType_ type) override;

 protected:
  uint64_t BlockBytes() const override;
  uint64_t alignment() const override { return 1; }
};

// Whether a buffer of these sizes, padded in any layout, can be addressed at all; sizes from a model or a caller may
// be anything.
bool BufferSizeFits(int64_t n, int64_t w, int64_t h, int64_t c);

// Layout converters between buffers of the same sizes, registered with the data converter.
int ConvertFp32ToFp32Nc4hw4(std::shared_ptr<VqnRTResource> res, std::shared_ptr<VqnBuff> dst,
                            std::shared_ptr<VqnBuff> src);
int ConvertFp32Nc4hw4ToFp32(std::shared_ptr<VqnRTResource> res, std::shared_ptr<VqnBuff> dst,
                            std::shared_ptr<VqnBuff> src);
int ConvertFp32ToFp32x16(std::shared_ptr<VqnRTResource> res, std::shared_ptr<VqnBuff> dst,
                         std::shared_ptr<VqnBuff> src);
int ConvertFp32x16ToFp32(std::shared_ptr<VqnRTResource> res, std::shared_ptr<VqnBuff> dst,
                         std::shared_ptr<VqnBuff> src);

// Pixel (byte, 0, 0, 0) for each of n·h·w source bytes.
int convertNhwcToNhwc4Uchar_C1_AVX(const uint8_t* src, uint8_t* dst, int32_t n, int32_t h, int32_t w, int32_t c);

}  // namespace vqn
