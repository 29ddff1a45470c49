/*
 * Keeps bytes in a circular array whose occupied part starts at the read position and is size_
 * long. Write copies in at the write position, first moving the contents to a larger array when
 * room is short; Peek copies out without consuming, and Read is Peek followed by Skip. The two
 * positions are equal both when the ring is full and when it is empty, so size_ tells the cases
 * apart.
 */
#include "rtc/sdk/live/common/ring_buffer.h"

#include <algorithm>
#include <cstring>

#include "rtc/mistra_base/log/log.h"

namespace mistra::live {

namespace {

constexpr size_t kDefaultCapacity = 1024;

}  // namespace

RingBuffer::RingBuffer(size_t initial_capacity, size_t max_capacity)
    : capacity_(std::min(max_capacity, initial_capacity ? initial_capacity : kDefaultCapacity)),
      max_capacity_(max_capacity) {
  if (capacity_) data_ = std::make_unique<uint8_t[]>(capacity_);
}

bool RingBuffer::Grow(size_t capacity) {
  if (capacity > max_capacity_) {
    MISTRA_LOG(kError, "expand failed. max capacity:{} expected capicity:{}", max_capacity_, capacity);
    MISTRA_LOG(kError, "expand buffer failed.");
    return false;
  }
  auto data = std::make_unique<uint8_t[]>(capacity);
  // Peek needs the old array, capacity and read position, so it runs before they are replaced; it
  // lays the bytes out from position 0.
  Peek(data.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
  read_position_ = 0;
  write_position_ = size_ == capacity_ ? 0 : size_;
  return true;
}

size_t RingBuffer::Write(const uint8_t* source, size_t length) {
  if (!data_ || !source || length == 0) return 0;
  if (capacity_ - size_ < length && !Grow(size_ + length)) return 0;
  const size_t first = std::min(length, capacity_ - write_position_);
  std::memcpy(data_.get() + write_position_, source, first);
  // What did not fit before the end continues at position 0: with capacity 4, write position 3 and
  // length 3, one byte goes to 3 and two to 0 and 1.
  std::memcpy(data_.get(), source + first, length - first);
  write_position_ = (write_position_ + length) % capacity_;
  size_ += length;
  return length;
}

size_t RingBuffer::Peek(uint8_t* destination, size_t length) const {
  if (!destination || !data_) return 0;
  const size_t count = std::min(size_, length);
  const size_t first = std::min(count, capacity_ - read_position_);
  std::memcpy(destination, data_.get() + read_position_, first);
  std::memcpy(destination + first, data_.get(), count - first);
  return count;
}

size_t RingBuffer::Read(uint8_t* destination, size_t length) {
  const size_t count = Peek(destination, length);
  return Skip(count);
}

size_t RingBuffer::Skip(size_t length) {
  const size_t count = std::min(size_, length);
  // Returning here also keeps the modulo below from dividing by a zero capacity_.
  if (count == 0) return 0;
  read_position_ = (read_position_ + count) % capacity_;
  size_ -= count;
  return count;
}

void RingBuffer::Clear() {
  size_ = 0;
  read_position_ = 0;
  write_position_ = 0;
}

}  // namespace mistra::live
