#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

#include "rtc/mistra_base/buffer/bytes.h"

namespace mistra {

// The SDK's payload type. Copies and slices share one storage; a holder that writes gets its own first, so copies may
// be used freely on different threads. One object belongs to one thread at a time.
//
// Growth is exact, except in SetData: reserve with EnsureCapacity before appending many pieces.
class CopyOnWriteBuffer {
 public:
  CopyOnWriteBuffer() = default;
  // The bytes are left unwritten.
  explicit CopyOnWriteBuffer(size_t size, size_t capacity = 0);
  template <class Byte>
  requires(sizeof(Byte) == 1) CopyOnWriteBuffer(const Byte* data, size_t size) { SetData(data, size); }
  explicit CopyOnWriteBuffer(ByteSpan bytes) { SetData(bytes); }
  explicit CopyOnWriteBuffer(std::string_view text) { SetData(AsBytes(text)); }

  CopyOnWriteBuffer(const CopyOnWriteBuffer& other) noexcept
      : storage_(other.storage_), offset_(other.offset_), size_(other.size_) {
    if (storage_) storage_->holders.fetch_add(1, std::memory_order_relaxed);
  }
  CopyOnWriteBuffer(CopyOnWriteBuffer&& other) noexcept { Swap(other); }
  CopyOnWriteBuffer& operator=(CopyOnWriteBuffer other) noexcept {
    Swap(other);
    return *this;
  }
  ~CopyOnWriteBuffer() {
    if (storage_) Release(storage_);
  }

  // Reading never copies. data() is null without storage.
  const uint8_t* data() const { return storage_ ? storage_->bytes() + offset_ : nullptr; }
  size_t size() const { return size_; }
  size_t capacity() const { return storage_ ? storage_->capacity - offset_ : 0; }
  bool empty() const { return size_ == 0; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size_; }
  uint8_t operator[](size_t index) const { return data()[index]; }
  bool operator==(const CopyOnWriteBuffer& other) const;

  // A slice that shares the storage. What lies beyond the end is cut off.
  CopyOnWriteBuffer SubBuffer(size_t offset, size_t length = SIZE_MAX) const;

  // Valid for writing until the buffer is next copied or resized.
  uint8_t* MutableData();
  void SetData(const void* data, size_t size);
  void SetData(ByteSpan bytes) { SetData(bytes.data(), bytes.size()); }
  void AppendData(const void* data, size_t size);
  void AppendData(ByteSpan bytes) { AppendData(bytes.data(), bytes.size()); }
  // Shrinking is free; added bytes are left unwritten.
  void SetSize(size_t size);
  void EnsureCapacity(size_t capacity);
  void UnshareAndEnsureCapacity(size_t capacity);
  // Keeps the capacity.
  void Clear();

 private:
  // The bytes follow this header in the same allocation.
  struct alignas(16) Storage {
    std::atomic<uint32_t> holders;
    size_t capacity;

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this + 1); }
  };

  static void Release(Storage* storage);
  static CopyOnWriteBuffer Allocate(size_t capacity, ByteSpan content);
  bool IsOnlyHolder() const { return storage_ && storage_->holders.load(std::memory_order_acquire) == 1; }
  void Swap(CopyOnWriteBuffer& other) noexcept {
    std::swap(storage_, other.storage_);
    std::swap(offset_, other.offset_);
    std::swap(size_, other.size_);
  }

  Storage* storage_ = nullptr;
  size_t offset_ = 0;
  size_t size_ = 0;
};

}  // namespace mistra
