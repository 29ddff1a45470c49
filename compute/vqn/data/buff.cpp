/*
 * Allocates, aligns and frees the element memory of the planar and NC4HW4 fp32 buffers, and copies
 * it to and from caller memory and between layouts. Initialize checks the sizes, lets the base
 * step choose the memory source, has InitAddition set the strides and alloc_bytes, and then takes
 * a block and aligns data_ptr inside it. The copies that follow find elements through data_ptr and
 * the strides, which count floats and not bytes. DropMemory gives the block back unless `custom`
 * marks it as someone else's. While data_ptr is null, the sync methods answer VQN_ERR_NO_DATA.
 */
#include "compute/vqn/data/buff.h"

#include <cstring>

#include "compute/vqn/base/log.h"
#include "compute/vqn/runtime/rt_resource.h"

namespace vqn {

namespace {

// A terabyte: beyond any model of this library, and far inside what 64-bit offsets can address.
constexpr double kMostBufferBytes = 1099511627776.0;

}  // namespace

// Negative sizes are refused first, since two of them would multiply to a positive product. The
// product is taken in double because in 64-bit integers it could wrap round and look small. Adding
// 4 channels and 64 columns covers the rounding of the layouts: n 1, c 4, h 1, w 16 counts as 1 *
// 8 * 1 * 80 * 4 = 2560 bytes.
bool BufferSizeFits(int64_t n, int64_t w, int64_t h, int64_t c) {
  if (n < 0 || w < 0 || h < 0 || c < 0) return false;
  double padded =
      static_cast<double>(n) * static_cast<double>(c + 4) * static_cast<double>(h) * static_cast<double>(w + 64) * 4.0;
  return padded <= kMostBufferBytes;
}

VqnBuff::~VqnBuff() = default;

int VqnBuff::Initialize(std::weak_ptr<VqnRTResource> res, int32_t n_, int32_t w_, int32_t h_, int32_t c_) {
  n = n_;
  w = w_;
  h = h_;
  c = c_;
  resource = res;
  auto locked = res.lock();
  // Worked out anew at each initialisation, so keep_own_memory has to be set before it. An expired
  // resource is no error here; it shows later, when AcquireMemory returns null.
  from_tensor_cache = locked && locked->reuse_memory && !keep_own_memory;
  return VQN_OK;
}

int VqnBuff::SetCustomBuff(void*) { return VQN_ERR_NOT_SUPPORTED; }

uint8_t* VqnBuff::AcquireMemory(uint64_t bytes) {
  auto res = resource.lock();
  if (!res) return nullptr;
  if (from_tensor_cache) {
    // If the cache has no room, piece_ is left with null data, which is how ReleaseMemory later
    // knows the block is the allocator's.
    piece_ = res->tensor_mem_cache.AllocRecycledMemBuff(bytes);
    if (piece_.data) return piece_.data;
  }
  // The cache is full (or not used): the allocator serves, and the buffer frees what it got.
  auto manager = res->manager.lock();
  if (!manager || !manager->memory) return nullptr;
  // Holding the allocator keeps it alive until this buffer has freed its block, even if the
  // manager goes first.
  allocator_ = manager->memory;
  return static_cast<uint8_t*>(allocator_->alloc(bytes, 1));
}

// Tells the two sources apart by address and not by from_tensor_cache, because a repeated
// Initialize recomputes that flag before the old block is released.
void VqnBuff::ReleaseMemory(uint8_t* memory) {
  if (!memory) return;
  if (piece_.data == memory) {
    VqnTensorMemCache::Release(piece_);
    return;
  }
  if (allocator_) allocator_->free(memory);
}

namespace {

// Rounds up for non-negative values: 17 to a multiple of 8 is (17 + 7) / 8 * 8 = 24, while 16
// stays 16.
int64_t RoundUp(int64_t value, int64_t multiple) { return (value + multiple - 1) / multiple * multiple; }

// Moves the start forward by at most alignment - 1 bytes, which the block must have to spare:
// address 1000 with alignment 32 becomes 1024. The result must not be freed; the block's own start
// is kept in raw_memory for that.
template <typename T>
T* AlignUp(uint8_t* memory, uint64_t alignment) {
  auto address = reinterpret_cast<uintptr_t>(memory);
  return reinterpret_cast<T*>((address + alignment - 1) / alignment * alignment);
}

constexpr const char* kFp32Tag = "vqn.VqnBuffCpu";

}  // namespace

// The CPU template.

template <typename T, int32_t kType, unsigned kElementBytes, typename Derived>
VqnBuffCpu<T, kType, kElementBytes, Derived>::~VqnBuffCpu() {
  DropMemory();
}

// Custom memory is only forgotten, other memory is released. The flag `custom` keeps its value, so
// callers change it after this call. A second call finds a null raw_memory and releases nothing.
template <typename T, int32_t kType, unsigned kElementBytes, typename Derived>
void VqnBuffCpu<T, kType, kElementBytes, Derived>::DropMemory() {
  if (!custom) ReleaseMemory(raw_memory);
  raw_memory = nullptr;
  data_ptr = nullptr;
  memory_owner_.reset();
}

// May be repeated on a live buffer to change its sizes. A refused size leaves the buffer as it
// was; a failed allocation leaves the new sizes and strides with a null data_ptr.
template <typename T, int32_t kType, unsigned kElementBytes, typename Derived>
int VqnBuffCpu<T, kType, kElementBytes, Derived>::Initialize(std::weak_ptr<VqnRTResource> res, int32_t n_, int32_t w_,
                                                             int32_t h_, int32_t c_) {
  if (!BufferSizeFits(n_, w_, h_, c_)) {
    VQN_LOGE(kFp32Tag, "invalid size n:%d, w:%d, h:%d, c:%d", n_, w_, h_, c_);
    return VQN_ERR_INVALID_PARAM;
  }
  int ret = VqnBuff::Initialize(res, n_, w_, h_, c_);
  if (ret != VQN_OK) {
    VQN_LOGE(kFp32Tag, "Initialize:%d", ret);
    return ret;
  }
  // Uses the sizes stored by the base step and sets the alloc_bytes needed below. The call is
  // virtual, so VqnBuffFp32x16 gets its wider rows here.
  ret = InitAddition();
  if (ret != VQN_OK) {
    VQN_LOGE(kFp32Tag, "InitAddition:%d", ret);
    return ret;
  }
  // The flag is cleared only after the drop: the other way round, caller memory from SetCustomBuff
  // would be released as if it were ours. The drop also has to precede AcquireMemory, which
  // overwrites the record of where the old block came from.
  DropMemory();
  custom = false;
  // The slack counted in alloc_bytes pays for the alignment shift.
  raw_memory = AcquireMemory(alloc_bytes);
  if (!raw_memory) {
    VQN_LOGE(kFp32Tag, "alloc memory failed, n:%d, w:%d, h:%d, c:%d", n, w, h, c);
    return VQN_ERR_FAILED;
  }
  data_ptr = AlignUp<T>(raw_memory, alignment());
  return VQN_OK;
}

template <typename T, int32_t kType, unsigned kElementBytes, typename Derived>
int VqnBuffCpu<T, kType, kElementBytes, Derived>::InitAddition() {
  return VQN_OK;
}

// The caller supplies the target, which must be of the same template instance. A source without
// memory leaves the target alone and still succeeds. A target of equal sizes and batch stride is
// written in place, without a new allocation; otherwise it is initialised again on this buffer's
// resource.
template <typename T, int32_t kType, unsigned kElementBytes, typename Derived>
int VqnBuffCpu<T, kType, kElementBytes, Derived>::DeepClone(std::shared_ptr<VqnBuff>& dst) {
  if (!dst) return VQN_ERR_INVALID_PARAM;
  auto* target = dynamic_cast<VqnBuffCpu*>(dst.get());
  if (!target) return VQN_ERR_INVALID_PARAM;
  if (!data_ptr) return VQN_OK;
  bool same = target->n == n && target->w == w && target->h == h && target->c == c && target->data_ptr &&
              target->batch_stride == batch_stride;
  if (!same) {
    int ret = target->Initialize(resource, n, w, h, c);
    if (ret != VQN_OK) {
      VQN_LOGE(kFp32Tag, "init clone target failed, n:%d, w:%d, h:%d, c:%d", n, w, h, c);
      return ret;
    }
  }
  std::memcpy(target->data_ptr, data_ptr, static_cast<size_t>(n) * batch_stride * sizeof(T));
  return VQN_OK;
}

template <typename T, int32_t kType, unsigned kElementBytes, typename Derived>
bool VqnBuffCpu<T, kType, kElementBytes, Derived>::IsSupportSyncWithCustomBuff(VqnDataType_ type) {
  return type == VQN_FP32_NCHW || type == VQN_IMAGE_UINT8;
}

// Takes the address as it is, without aligning it. The sizes and strides keep their earlier
// values, so the memory is read with this buffer's padded rows and not as a dense array.
template <typename T, int32_t kType, unsigned kElementBytes, typename Derived>
int VqnBuffCpu<T, kType, kElementBytes, Derived>::SetCustomBuff(void* memory) {
  DropMemory();
  custom = true;
  raw_memory = static_cast<uint8_t*>(memory);
  data_ptr = static_cast<T*>(memory);
  return VQN_OK;
}

template <typename T, int32_t kType, unsigned kElementBytes, typename Derived>
int VqnBuffCpu<T, kType, kElementBytes, Derived>::ShareMemoryOf(const std::shared_ptr<VqnBuff>& owner, T* memory) {
  // Comes before the owner is stored, because SetCustomBuff goes through DropMemory, which resets
  // memory_owner_.
  SetCustomBuff(memory);
  memory_owner_ = owner;
  return VQN_OK;
}

// The template's members are defined in this file only, so the instances used elsewhere have to be
// generated here.
template class VqnBuffCpu<float, VQN_FP32_NCHW, 4, VqnBuffFp32>;
template class VqnBuffCpu<float, VQN_FP32_NC4HW4, 4, VqnBuffFp32Nc4hw4>;

// Fp32 planar.

namespace {

// The planar fp32 layouts: rows of whole vectors of `lanes` floats, and `slack` bytes for the alignment shift.
VqnBuff::MemRequirementInfo PlanarLayout(int32_t n, int32_t c, int32_t h, int32_t w, int64_t lanes, uint64_t slack) {
  int64_t row = RoundUp(w, lanes);
  VqnBuff::MemRequirementInfo info;
  info.row_stride = static_cast<uint64_t>(row);
  info.plane_stride = static_cast<uint64_t>(h * row);
  info.batch_stride = static_cast<uint64_t>(int64_t{c} * h * row);
  info.total_bytes = static_cast<uint64_t>(int64_t{n} * c * h * row + w) * 4 + slack;
  return info;
}

template <typename Buffer>
void TakeLayout(Buffer& b, const VqnBuff::MemRequirementInfo& info) {
  b.row_stride = static_cast<int64_t>(info.row_stride);
  b.plane_stride = static_cast<int64_t>(info.plane_stride);
  b.batch_stride = static_cast<int64_t>(info.batch_stride);
  b.alloc_bytes = info.total_bytes;
}

// Each slack exceeds the largest shift AlignUp can make, 31 bytes for the 32-byte alignment and 63
// for the 64-byte one.
constexpr int64_t kFp32Lanes = 8;
constexpr uint64_t kFp32Slack = 128;
constexpr int64_t kFp32x16Lanes = 16;
constexpr uint64_t kFp32x16Slack = 256;

}  // namespace

int VqnBuffFp32::InitAddition() {
  TakeLayout(*this, PlanarLayout(n, c, h, w, kFp32Lanes, kFp32Slack));
  return VQN_OK;
}

int VqnBuffFp32::CalcRequirement(int32_t n, int32_t c, int32_t h, int32_t w, MemRequirementInfo& info) {
  info = PlanarLayout(n, c, h, w, kFp32Lanes, kFp32Slack);
  return VQN_OK;
}

bool VqnBuffFp32::IsSupportSyncWithCustomBuff(VqnDataType_ type) {
  return type == VQN_FP32_NCHW || type == VQN_FP32_NC4HW4 || type == VQN_IMAGE_UINT8;
}

namespace {

// Visits every element of a planar fp32 buffer: (image, channel, row, column, element offset).
template <typename Visit>
void ForEachPlanar(const VqnBuffCpu<float, VQN_FP32_NCHW, 4, VqnBuffFp32>& b, Visit visit) {
  for (int32_t i = 0; i < b.n; ++i)
    for (int32_t k = 0; k < b.c; ++k)
      for (int32_t y = 0; y < b.h; ++y)
        for (int32_t x = 0; x < b.w; ++x)
          visit(i, k, y, x, i * b.batch_stride + k * b.plane_stride + y * b.row_stride + x);
}

// The offset in a dense NC4HW4 array, where four channels lie side by side at each pixel. With c
// 6, h 1, w 2 there are two blocks; channel 5 at column 1 is lane 1 of block 1, at (1 * 1 * 2 + 0
// + 1) * 4 + 1 = 13.
int64_t Nc4hw4Dense(int32_t i, int32_t k, int32_t y, int32_t x, int32_t c, int32_t h, int32_t w) {
  int64_t blocks = (c + 3) / 4;
  return ((i * blocks + k / 4) * int64_t{h} * w + int64_t{y} * w + x) * 4 + k % 4;
}

uint8_t TruncateToByte(float value) { return static_cast<uint8_t>(static_cast<int32_t>(value)); }

}  // namespace

int VqnBuffFp32::SyncToCustomBuff(VqnDataType_ type, void* dst) {
  if (!data_ptr) return VQN_ERR_NO_DATA;
  switch (type) {
    case VQN_FP32_NCHW:
    case VQN_FP32_NCHW_X16: {
      auto* out = static_cast<float*>(dst);
      // Copies row by row, as the caller's rows are exactly w floats while the buffer's are
      // padded: with w 10, each step moves 10 floats on one side and 16 or more on the other.
      for (int32_t i = 0; i < n; ++i)
        for (int32_t k = 0; k < c; ++k)
          for (int32_t y = 0; y < h; ++y)
            std::memcpy(out + ((int64_t{i} * c + k) * h + y) * w,
                        data_ptr + i * batch_stride + k * plane_stride + y * row_stride, sizeof(float) * w);
      return VQN_OK;
    }
    case VQN_FP32_NC4HW4: {
      auto* out = static_cast<float*>(dst);
      ForEachPlanar(*this, [&](int32_t i, int32_t k, int32_t y, int32_t x, int64_t at) {
        out[Nc4hw4Dense(i, k, y, x, c, h, w)] = data_ptr[at];
      });
      return VQN_OK;
    }
    case VQN_IMAGE_UINT8: {
      auto* out = static_cast<uint8_t*>(dst);
      ForEachPlanar(*this, [&](int32_t i, int32_t k, int32_t y, int32_t x, int64_t at) {
        // Bytes are interleaved, c to a pixel: with c 3, channel 2 of column 1 in the first row
        // goes to 1 * 3 + 2 = 5.
        out[((int64_t{i} * h + y) * w + x) * c + k] = TruncateToByte(data_ptr[at]);
      });
      return VQN_OK;
    }
    default:
      return VQN_ERR_NOT_SUPPORTED;
  }
}

// The mirror of SyncToCustomBuff, with the same index formulas, so a change to one needs the same
// change in the other. The padding floats at the row ends are not written.
int VqnBuffFp32::SyncFromCustomBuff(VqnDataType_ type, const void* src) {
  if (!data_ptr) return VQN_ERR_NO_DATA;
  switch (type) {
    case VQN_FP32_NCHW:
    case VQN_FP32_NCHW_X16: {
      auto* in = static_cast<const float*>(src);
      for (int32_t i = 0; i < n; ++i)
        for (int32_t k = 0; k < c; ++k)
          for (int32_t y = 0; y < h; ++y)
            std::memcpy(data_ptr + i * batch_stride + k * plane_stride + y * row_stride,
                        in + ((int64_t{i} * c + k) * h + y) * w, sizeof(float) * w);
      return VQN_OK;
    }
    case VQN_FP32_NC4HW4: {
      auto* in = static_cast<const float*>(src);
      ForEachPlanar(*this, [&](int32_t i, int32_t k, int32_t y, int32_t x, int64_t at) {
        data_ptr[at] = in[Nc4hw4Dense(i, k, y, x, c, h, w)];
      });
      return VQN_OK;
    }
    case VQN_IMAGE_UINT8: {
      auto* in = static_cast<const uint8_t*>(src);
      ForEachPlanar(*this, [&](int32_t i, int32_t k, int32_t y, int32_t x, int64_t at) {
        data_ptr[at] = static_cast<float>(in[((int64_t{i} * h + y) * w + x) * c + k]);
      });
      return VQN_OK;
    }
    default:
      return VQN_ERR_NOT_SUPPORTED;
  }
}

int VqnBuffFp32::SliceCopy(std::shared_ptr<VqnBuff>& dst, int32_t first_channel, int32_t channel_count) {
  if (!dst) return VQN_ERR_INVALID_PARAM;
  auto* target = dynamic_cast<VqnBuffFp32*>(dst.get());
  if (!target) return VQN_ERR_INVALID_PARAM;
  if (!data_ptr) return VQN_OK;
  if (first_channel < 0 || channel_count < 0 || first_channel + channel_count > c) {
    VQN_LOGE(kFp32Tag, "slice of channels %d+%d out of %d", first_channel, channel_count, c);
    return VQN_ERR_INVALID_PARAM;
  }
  if (!target->data_ptr) {
    // Only the base step, which records the sizes and the resource; the full Initialize would
    // allocate a block that the view does not need.
    int ret = target->VqnBuff::Initialize(resource, n, w, h, channel_count);
    if (ret != VQN_OK) return ret;
  }
  // Memory the target owns has to go back before `custom` is set, since DropMemory would then skip
  // the release.
  target->DropMemory();
  // The view steps over this buffer's rows and planes, so it takes over these strides instead of
  // computing its own. With a plane stride of 32, a slice from channel 2 starts 64 floats in.
  target->row_stride = row_stride;
  target->plane_stride = plane_stride;
  target->batch_stride = plane_stride * channel_count;
  target->custom = true;
  target->data_ptr = data_ptr + plane_stride * first_channel;
  target->raw_memory = reinterpret_cast<uint8_t*>(target->data_ptr);
  return VQN_OK;
}

// Rows of whole 16-float vectors; the requirement and the block agree.
int VqnBuffFp32x16::InitAddition() {
  TakeLayout(*this, PlanarLayout(n, c, h, w, kFp32x16Lanes, kFp32x16Slack));
  return VQN_OK;
}

int VqnBuffFp32x16::CalcRequirement(int32_t n, int32_t c, int32_t h, int32_t w, MemRequirementInfo& info) {
  info = PlanarLayout(n, c, h, w, kFp32x16Lanes, kFp32x16Slack);
  return VQN_OK;
}

// Fp32 NC4HW4.

int VqnBuffFp32Nc4hw4::InitAddition() {
  row_stride = 4 * int64_t{w};
  plane_stride = h * row_stride;
  batch_stride = ((c + 3) / 4) * plane_stride;
  alloc_bytes = static_cast<uint64_t>(n * batch_stride + w) * 4 + 128;
  return VQN_OK;
}

// Repeats the arithmetic of InitAddition by hand, where the planar classes share one function; the
// two have to be changed together.
int VqnBuffFp32Nc4hw4::CalcRequirement(int32_t n, int32_t c, int32_t h, int32_t w, MemRequirementInfo& info) {
  int64_t row = 4 * int64_t{w};
  info.row_stride = static_cast<uint64_t>(row);
  info.plane_stride = static_cast<uint64_t>(h * row);
  info.batch_stride = static_cast<uint64_t>((c + 3) / 4 * h * row);
  info.total_bytes = static_cast<uint64_t>(int64_t{n} * ((c + 3) / 4) * h * row + w) * 4 + 128;
  return VQN_OK;
}

bool VqnBuffFp32Nc4hw4::IsSupportSyncWithCustomBuff(VqnDataType_ type) {
  return type == VQN_FP32_NCHW || type == VQN_FP32_NC4HW4 || type == VQN_IMAGE_UINT8;
}

namespace {

// Channel 5 is found in block 5 / 4 = 1, lane 5 % 4 = 1.
int64_t Nc4hw4At(const VqnBuffFp32Nc4hw4& b, int32_t i, int32_t k, int32_t y, int32_t x) {
  return i * b.batch_stride + (k / 4) * b.plane_stride + y * b.row_stride + x * 4 + k % 4;
}

}  // namespace

// Every image is exchanged; the lanes of the last block beyond c stay as they are.
int VqnBuffFp32Nc4hw4::SyncToCustomBuff(VqnDataType_ type, void* dst) {
  if (!data_ptr) return VQN_ERR_NO_DATA;
  if (type == VQN_FP32_NCHW) {
    auto* out = static_cast<float*>(dst);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t k = 0; k < c; ++k)
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x)
            out[((int64_t{i} * c + k) * h + y) * w + x] = data_ptr[Nc4hw4At(*this, i, k, y, x)];
    return VQN_OK;
  }
  if (type == VQN_FP32_NC4HW4) {
    // Rows carry no padding in this layout, so one copy moves everything, the unused lanes of the
    // last block included. The caller's memory needs room for channels rounded up to four.
    std::memcpy(dst, data_ptr, sizeof(float) * static_cast<size_t>(n * batch_stride));
    return VQN_OK;
  }
  if (type == VQN_IMAGE_UINT8) {
    auto* out = static_cast<uint8_t*>(dst);
    // Pixels are three bytes apart whatever c is. With c 4 the last channel is left out; with c 1
    // only the first byte of each pixel is written.
    int32_t channels = std::min(c, 3);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          for (int32_t k = 0; k < channels; ++k)
            out[((int64_t{i} * h + y) * w + x) * 3 + k] = TruncateToByte(data_ptr[Nc4hw4At(*this, i, k, y, x)]);
    return VQN_OK;
  }
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnBuffFp32Nc4hw4::SyncFromCustomBuff(VqnDataType_ type, const void* src) {
  if (!data_ptr) return VQN_ERR_NO_DATA;
  if (type == VQN_FP32_NCHW) {
    auto* in = static_cast<const float*>(src);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t k = 0; k < c; ++k)
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x)
            data_ptr[Nc4hw4At(*this, i, k, y, x)] = in[((int64_t{i} * c + k) * h + y) * w + x];
    return VQN_OK;
  }
  if (type == VQN_FP32_NC4HW4) {
    // Overwrites whole blocks, so the lanes beyond c take the caller's values too.
    std::memcpy(data_ptr, src, sizeof(float) * static_cast<size_t>(n * batch_stride));
    return VQN_OK;
  }
  if (type == VQN_IMAGE_UINT8) {
    auto* in = static_cast<const uint8_t*>(src);
    int32_t channels = std::min(c, 3);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          for (int32_t k = 0; k < channels; ++k)
            data_ptr[Nc4hw4At(*this, i, k, y, x)] = static_cast<float>(in[((int64_t{i} * h + y) * w + x) * 3 + k]);
    return VQN_OK;
  }
  return VQN_ERR_NOT_SUPPORTED;
}

// Converters.

int ConvertFp32ToFp32Nc4hw4(std::shared_ptr<VqnRTResource>, std::shared_ptr<VqnBuff> dst,
                            std::shared_ptr<VqnBuff> src) {
  std::vector<float> dense(static_cast<size_t>(src->n) * src->c * src->h * src->w);
  src->SyncToCustomBuff(VQN_FP32_NCHW, dense.data());
  return dst->SyncFromCustomBuff(VQN_FP32_NCHW, dense.data());
}

int ConvertFp32Nc4hw4ToFp32(std::shared_ptr<VqnRTResource>, std::shared_ptr<VqnBuff> dst,
                            std::shared_ptr<VqnBuff> src) {
  std::vector<float> dense(static_cast<size_t>(src->n) * src->c * src->h * src->w);
  src->SyncToCustomBuff(VQN_FP32_NCHW, dense.data());
  return dst->SyncFromCustomBuff(VQN_FP32_NCHW, dense.data());
}

namespace {

// Serves both directions, because VqnBuffFp32x16 derives from VqnBuffFp32 and passes the same
// cast. Each side steps by its own strides: with w 17 the rows are 24 and 32 floats long, and 17
// are copied. The loops follow the sizes of dst, so src must be at least as large.
int CopyPlanarRows(const std::shared_ptr<VqnBuff>& dst, const std::shared_ptr<VqnBuff>& src) {
  auto* to = dynamic_cast<VqnBuffFp32*>(dst.get());
  auto* from = dynamic_cast<VqnBuffFp32*>(src.get());
  if (!to || !from) return VQN_ERR_INVALID_PARAM;
  if (!to->data_ptr || !from->data_ptr) return VQN_ERR_NO_DATA;
  for (int32_t i = 0; i < to->n; ++i)
    for (int32_t k = 0; k < to->c; ++k)
      for (int32_t y = 0; y < to->h; ++y)
        std::memcpy(to->data_ptr + i * to->batch_stride + k * to->plane_stride + y * to->row_stride,
                    from->data_ptr + i * from->batch_stride + k * from->plane_stride + y * from->row_stride,
                    sizeof(float) * to->w);
  return VQN_OK;
}

}  // namespace

int ConvertFp32ToFp32x16(std::shared_ptr<VqnRTResource>, std::shared_ptr<VqnBuff> dst, std::shared_ptr<VqnBuff> src) {
  return CopyPlanarRows(dst, src);
}

int ConvertFp32x16ToFp32(std::shared_ptr<VqnRTResource>, std::shared_ptr<VqnBuff> dst, std::shared_ptr<VqnBuff> src) {
  return CopyPlanarRows(dst, src);
}

}  // namespace vqn
