#include "rtc/mistra_base/buffer/ring_buffer.h"

#include <algorithm>
#include <cstring>

namespace mistra {
namespace {

// Larger lengths are negative counts that went through a conversion.
constexpr size_t kMaxLength = INT32_MAX;

}  // namespace

RingBuffer::RingBuffer(size_t capacity) : bytes_(std::min(capacity, kMaxCapacity)) {}

size_t RingBuffer::Write(const void* data, size_t length) {
  const size_t count = std::min(length, Capacity() - Size());
  if (!data || length > kMaxLength || count == 0) return 0;
  const size_t position = written_ % Capacity();
  const size_t before_wrap = std::min(count, Capacity() - position);
  std::memcpy(&bytes_[position], data, before_wrap);
  std::memcpy(bytes_.data(), static_cast<const uint8_t*>(data) + before_wrap, count - before_wrap);
  written_ += count;
  return count;
}

size_t RingBuffer::Read(void* destination, size_t length) {
  const size_t count = std::min(length, Size());
  if (!destination || length > kMaxLength || count == 0) return 0;
  const size_t position = read_ % Capacity();
  const size_t before_wrap = std::min(count, Capacity() - position);
  std::memcpy(destination, &bytes_[position], before_wrap);
  std::memcpy(static_cast<uint8_t*>(destination) + before_wrap, bytes_.data(), count - before_wrap);
  read_ += count;
  return count;
}

size_t RingBuffer::Size() const {
  // In this order the difference cannot be negative, even for a third thread.
  const uint64_t read = read_;
  return std::min<uint64_t>(written_ - read, Capacity());
}

void RingBuffer::Clear() {
  read_ = 0;
  written_ = 0;
}

}  // namespace mistra
