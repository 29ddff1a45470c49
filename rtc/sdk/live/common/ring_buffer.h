#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace mistra::live {

// A byte ring that grows, by exactly what a write lacks, up to its max capacity; it never shrinks. One owner.
class RingBuffer {
 public:
  RingBuffer(size_t initial_capacity, size_t max_capacity);

  // All or nothing: 0 when the ring cannot grow enough.
  size_t Write(const uint8_t* source, size_t length);
  size_t Read(uint8_t* destination, size_t length);
  size_t Peek(uint8_t* destination, size_t length) const;
  size_t Skip(size_t length);
  size_t Capacity() const { return capacity_; }
  size_t Size() const { return size_; }
  void Clear();

 private:
  bool Grow(size_t capacity);

  std::unique_ptr<uint8_t[]> data_;
  size_t capacity_ = 0;
  size_t size_ = 0;
  size_t max_capacity_;
  size_t read_position_ = 0;
  size_t write_position_ = 0;
};

}  // namespace mistra::live
