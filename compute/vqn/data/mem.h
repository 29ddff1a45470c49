#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// The two sources of element memory: the heap allocator and the per-resource tensor memory cache.
namespace vqn {

class VqnTensor;

// A thin wrapper over the heap that zero-fills what it hands out. Shared by all resources of a context.
class VqnMem {
 public:
  // The alignment rounds the size only; callers align their element pointer themselves.
  void* alloc(uint64_t bytes, uint64_t alignment);
  int free(void* pointer);
  // Blocks handed out by every allocator of the process so far.
  static uint64_t allocation_count();
};

// One contiguous block per run-time resource, handed out in pieces to buffers of a resource that reuses memory.
// Every live piece is tracked, so a piece is never handed out twice while a buffer holds it: pieces are returned when
// their buffer goes, and a request that does not fit returns null, so the buffer takes memory from the allocator.
// A resize installs a new block; pieces of the old one stay valid until their buffers let go of them.
class VqnTensorMemCache {
 public:
  struct Block;
  // What a buffer holds of the cache: its piece and a share of the block the piece lies in.
  struct Piece {
    std::shared_ptr<Block> block;
    uint8_t* data = nullptr;
  };

  VqnTensorMemCache();
  ~VqnTensorMemCache();

  int Resize(uint64_t new_size);
  int GetSize(uint64_t& size) const;
  // Null, and nothing logged as an error, when no free run of the block is large enough.
  Piece AllocRecycledMemBuff(uint64_t bytes);
  static void Release(Piece& piece);
  // Drops the cache-backed buffers of every registered tensor, so the block can be handed out again from the start.
  int Reset();
  int RegistTensor(std::shared_ptr<VqnTensor> tensor);

  uint64_t used_bytes() const;

 private:
  void DropTensorBuffers();

  std::shared_ptr<Block> block_;
  std::vector<std::weak_ptr<VqnTensor>> tensors_;
};

}  // namespace vqn
