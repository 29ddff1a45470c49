/*
 * Supplies zeroed element memory in two ways: single heap blocks, and pieces cut first-fit from
 * one cached block. The record of live pieces sits in the block itself and each piece shares
 * ownership of its block, so a piece can be released after the cache has moved on to another
 * block. Resize and Reset make the registered tensors give up their cached buffers. The block's
 * mutex guards its piece map and byte count; the cache's own block pointer and tensor list change
 * without a lock.
 */
#include "compute/vqn/data/mem.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/tensor.h"

namespace vqn {

struct VqnTensorMemCache::Block {
  explicit Block(uint64_t bytes) : memory(new uint8_t[bytes]()), size(bytes) {}

  std::unique_ptr<uint8_t[]> memory;
  uint64_t size;
  // Live pieces by offset: their lengths. A buffer may be released on another thread than the one that allocates.
  std::mutex mutex;
  std::map<uint64_t, uint64_t> pieces;
  uint64_t used = 0;
};

namespace {

std::atomic<uint64_t> g_allocations{0};

}  // namespace

uint64_t VqnMem::allocation_count() { return g_allocations; }

void* VqnMem::alloc(uint64_t bytes, uint64_t alignment) {
  ++g_allocations;
  if (alignment == 0) alignment = 1;
  // Rounds up to a multiple of the alignment: 100 bytes at 32 give 131 / 32 * 32 = 128. The zero
  // alignment replaced above would divide by zero here.
  uint64_t rounded = (bytes + alignment - 1) / alignment * alignment;
  // At least one byte is requested, because calloc may return null for a size of zero and that
  // would read as a failure.
  void* pointer = std::calloc(1, rounded ? rounded : 1);
  if (!pointer) VQN_LOGE("vqn.VqnMem", "malloc failed:%lld", static_cast<long long>(rounded));
  return pointer;
}

int VqnMem::free(void* pointer) {
  if (!pointer) {
    VQN_LOGE("vqn.VqnMem", "try to free a nullptr");
    return VQN_OK;
  }
  std::free(pointer);
  return VQN_OK;
}

VqnTensorMemCache::VqnTensorMemCache() = default;
VqnTensorMemCache::~VqnTensorMemCache() = default;

int VqnTensorMemCache::Resize(uint64_t new_size) {
  if (block_ && block_->size == new_size) return VQN_OK;
  if (!block_ && new_size == 0) return VQN_OK;
  VQN_LOGI("vqn.VqnTensorMemCache", "try to resize to %llu", static_cast<unsigned long long>(new_size));
  // The new block is built before the old one is touched, so a failed allocation leaves the cache
  // and its tensors as they were.
  std::shared_ptr<Block> block;
  try {
    block = std::make_shared<Block>(new_size);
  } catch (const std::bad_alloc& e) {
    VQN_LOGE("vqn.VqnTensorMemCache", "try to resize to %llu bytes failed, e:%s",
             static_cast<unsigned long long>(new_size), e.what());
    return VQN_ERR_MEMORY;
  }
  block_ = std::move(block);
  DropTensorBuffers();
  return VQN_OK;
}

int VqnTensorMemCache::GetSize(uint64_t& size) const {
  size = block_ ? block_->size : 0;
  return VQN_OK;
}

VqnTensorMemCache::Piece VqnTensorMemCache::AllocRecycledMemBuff(uint64_t bytes) {
  Piece piece;
  if (!block_ || bytes == 0) return piece;
  std::lock_guard lock(block_->mutex);
  // First fit between the live pieces.
  uint64_t start = 0;
  bool fits = false;
  // The map is ordered by offset, so `offset - start` is the gap before each piece. With pieces of
  // 64 bytes at 0 and 128, a request for 64 finds no gap before the first, moves start to 64 and
  // fits, since 128 - 64 >= 64.
  for (auto [offset, length] : block_->pieces) {
    if (offset - start >= bytes) {
      fits = true;
      break;
    }
    start = offset + length;
  }
  // Without a fitting gap, start is the end of the last piece and only the tail of the block
  // remains.
  if (!fits && block_->size - start < bytes) {
    VQN_LOGD("vqn.VqnTensorMemCache", "the remain size is %llu, but alloc %llu",
             static_cast<unsigned long long>(block_->size - start), static_cast<unsigned long long>(bytes));
    return piece;
  }
  block_->pieces.emplace(start, bytes);
  block_->used += bytes;
  piece.block = block_;
  piece.data = block_->memory.get() + start;
  std::memset(piece.data, 0, bytes);
  return piece;
}

void VqnTensorMemCache::Release(Piece& piece) {
  if (!piece.block) return;
  {
    std::lock_guard lock(piece.block->mutex);
    // A piece stores no offset; its distance from the start of the block is the map key.
    auto found = piece.block->pieces.find(static_cast<uint64_t>(piece.data - piece.block->memory.get()));
    if (found != piece.block->pieces.end()) {
      piece.block->used -= found->second;
      piece.block->pieces.erase(found);
    }
  }
  // Done after the lock's scope has ended: this may be the last share of the block, and the mutex
  // is destroyed with it.
  piece.block.reset();
  piece.data = nullptr;
}

int VqnTensorMemCache::Reset() {
  DropTensorBuffers();
  return VQN_OK;
}

int VqnTensorMemCache::RegistTensor(std::shared_ptr<VqnTensor> tensor) {
  for (auto& known : tensors_) {
    // When neither pointer orders before the other, both belong to the same owner, so a tensor is
    // listed once.
    if (!known.owner_before(tensor) && !tensor.owner_before(known)) return VQN_OK;
  }
  tensors_.push_back(tensor);
  return VQN_OK;
}

uint64_t VqnTensorMemCache::used_bytes() const {
  if (!block_) return 0;
  std::lock_guard lock(block_->mutex);
  return block_->used;
}

void VqnTensorMemCache::DropTensorBuffers() {
  std::vector<std::weak_ptr<VqnTensor>> live;
  for (auto& weak : tensors_) {
    if (auto tensor = weak.lock()) {
      tensor->ClearReuseMemory();
      live.push_back(weak);
    }
  }
  tensors_ = std::move(live);
}

}  // namespace vqn
