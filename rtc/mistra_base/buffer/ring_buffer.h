#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mistra {

// A bounded byte queue without locks, for one writing and one reading thread.
class RingBuffer {
 public:
  static constexpr size_t kMaxCapacity = 10 * 1024 * 1024;

  explicit RingBuffer(size_t capacity);

  // Both move as many bytes as they can and return that number.
  size_t Write(const void* data, size_t length);
  size_t Read(void* destination, size_t length);

  size_t Capacity() const { return bytes_.size(); }
  size_t Size() const;
  // Only while neither side is active.
  void Clear();

 private:
  std::vector<uint8_t> bytes_;
  // Totals since the last Clear, each advanced by its own side alone.
  std::atomic<uint64_t> read_ = 0;
  std::atomic<uint64_t> written_ = 0;
};

}  // namespace mistra
