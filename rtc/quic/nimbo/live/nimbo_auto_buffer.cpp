/*
 * Keeps a growable block of bytes with its capacity, the length of the valid data and a position.
 * The Write overloads end in WriteAt and the Read overloads in ReadAt; they differ in where the
 * offset comes from and whether it advances. ClampPosition holds the buffer's own position between
 * 0 and the length, while positions that callers pass in are used as they are. ReadPtr and Move
 * shift the data itself.
 */
#include "rtc/quic/nimbo/live/nimbo_auto_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace nimbo {

NimboAutoBuffer::NimboAutoBuffer(void* block, size_t length, size_t unit)
    : data_(static_cast<uint8_t*>(block)), length_(length), capacity_(length), unit_(unit) {}

// A pointer to const data lands here and is copied; one to mutable data picks the constructor
// above, which takes ownership of the block.
NimboAutoBuffer::NimboAutoBuffer(const void* bytes, size_t length, size_t unit) : unit_(unit) {
  if (length == 0) return;
  __FitSize(length);
  std::memcpy(data_, bytes, length);
  length_ = length;
}

void NimboAutoBuffer::Reset() {
  std::free(data_);
  data_ = nullptr;
  position_ = 0;
  length_ = 0;
  capacity_ = 0;
}

void NimboAutoBuffer::Attach(void* block, size_t length) {
  Reset();
  data_ = static_cast<uint8_t*>(block);
  length_ = capacity_ = length;
}

// Takes the other buffer's block and leaves that buffer empty but usable, each keeping its own
// unit. Without the self check, Reset would free the very data to be taken.
void NimboAutoBuffer::Attach(NimboAutoBuffer& other) {
  if (&other == this) return;
  Reset();
  data_ = std::exchange(other.data_, nullptr);
  position_ = std::exchange(other.position_, 0);
  length_ = std::exchange(other.length_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
}

void* NimboAutoBuffer::Detach(size_t* out_length) {
  if (out_length) *out_length = length_;
  void* block = std::exchange(data_, nullptr);
  position_ = 0;
  length_ = capacity_ = 0;
  return block;
}

// Rounds up to a multiple of the unit: with 128, a size of 130 gives (130 + 127) / 128 * 128 =
// 256. The new part is zeroed. Growth may move the block, so pointers from Ptr and PosPtr do not
// outlive it.
void NimboAutoBuffer::__FitSize(size_t size) {
  if (capacity_ >= size) return;
  const size_t capacity = (size + unit_ - 1) / unit_ * unit_;
  auto* grown = static_cast<uint8_t*>(std::realloc(data_, capacity));
  // A failed realloc leaves the old block allocated, so it is freed and the buffer emptied before
  // the throw.
  if (!grown) {
    std::free(data_);
    data_ = nullptr;
    length_ = capacity_ = 0;
    position_ = 0;
    throw std::bad_alloc();
  }
  std::memset(grown + capacity_, 0, capacity - capacity_);
  data_ = grown;
  capacity_ = capacity;
}

// Adds to the capacity and not to the length, so the block grows even when there is spare room.
void NimboAutoBuffer::AddCapacity(size_t count) {
  if (count > 0) __FitSize(capacity_ + count);
}

void NimboAutoBuffer::ClampPosition() { position_ = std::clamp<int64_t>(position_, 0, static_cast<int64_t>(length_)); }

void NimboAutoBuffer::Seek(int64_t offset, TSeek origin) {
  switch (origin) {
    case SeekFromStart:
      position_ = offset;
      break;
    case SeekFromPosition:
      position_ += offset;
      break;
    case SeekFromEnd:
      position_ = static_cast<int64_t>(length_) + offset;
      break;
  }
  ClampPosition();
}

// Reserves no storage: the caller must already have room for the new length. It is set first
// because the clamp depends on it.
void NimboAutoBuffer::Length(int64_t position, size_t length) {
  length_ = length;
  position_ = position;
  ClampPosition();
}

// Makes room at the position so that the caller can fill it through PosPtr. The position stays
// put; with extend, the bytes count as data at once.
void NimboAutoBuffer::AllocWrite(size_t count, bool extend) {
  const size_t end = static_cast<size_t>(position_) + count;
  __FitSize(end);
  if (extend) length_ = std::max(length_, end);
}

// An offset past the length is accepted, and the gap then becomes part of the data.
void NimboAutoBuffer::WriteAt(size_t offset, const void* bytes, size_t count) {
  if (count == 0) return;
  __FitSize(offset + count);
  std::memcpy(data_ + offset, bytes, count);
  length_ = std::max(length_, offset + count);
}

void NimboAutoBuffer::Write(const void* bytes, size_t count) {
  WriteAt(static_cast<size_t>(position_), bytes, count);
  position_ += static_cast<int64_t>(count);
  ClampPosition();
}

void NimboAutoBuffer::Write(const NimboAutoBuffer& other) { Write(other.data_, other.length_); }

void NimboAutoBuffer::Write(const int64_t& position, const void* bytes, size_t count) {
  WriteAt(static_cast<size_t>(position), bytes, count);
}

// An int64_t variable binds to this overload and is advanced, while a constant or a literal picks
// the one above. Neither moves the buffer's own position.
void NimboAutoBuffer::Write(int64_t& position, const void* bytes, size_t count) {
  WriteAt(static_cast<size_t>(position), bytes, count);
  position += static_cast<int64_t>(count);
}

void NimboAutoBuffer::Write(const int64_t& position, const NimboAutoBuffer& other) {
  WriteAt(static_cast<size_t>(position), other.data_, other.length_);
}

void NimboAutoBuffer::Write(int64_t& position, const NimboAutoBuffer& other) {
  WriteAt(static_cast<size_t>(position), other.data_, other.length_);
  position += static_cast<int64_t>(other.length_);
}

// Leaves the position alone even for SeekFromPosition; SeekFromEnd appends.
void NimboAutoBuffer::Write(TSeek origin, const void* bytes, size_t count) {
  const size_t offset = origin == SeekFromPosition ? static_cast<size_t>(position_)
                        : origin == SeekFromEnd    ? length_
                                                   : 0;
  WriteAt(offset, bytes, count);
}

// Returns what there is: with a length of 10, offset 8 and count 5 give 2 bytes, and offset 10
// gives 0.
size_t NimboAutoBuffer::ReadAt(size_t offset, void* destination, size_t count) const {
  if (offset >= length_) return 0;
  const size_t taken = std::min(count, length_ - offset);
  std::memcpy(destination, data_ + offset, taken);
  return taken;
}

size_t NimboAutoBuffer::ReadAt(size_t offset, NimboAutoBuffer& other, size_t count) const {
  if (offset >= length_) return 0;
  const size_t taken = std::min(count, length_ - offset);
  other.Write(data_ + offset, taken);
  return taken;
}

size_t NimboAutoBuffer::Read(void* destination, size_t count) {
  const size_t taken = ReadAt(static_cast<size_t>(position_), destination, count);
  position_ += static_cast<int64_t>(taken);
  ClampPosition();
  return taken;
}

size_t NimboAutoBuffer::Read(const int64_t& position, void* destination, size_t count) const {
  return ReadAt(static_cast<size_t>(position), destination, count);
}

size_t NimboAutoBuffer::Read(int64_t& position, void* destination, size_t count) const {
  const size_t taken = ReadAt(static_cast<size_t>(position), destination, count);
  position += static_cast<int64_t>(taken);
  return taken;
}

size_t NimboAutoBuffer::Read(NimboAutoBuffer& other, size_t count) {
  const size_t taken = ReadAt(static_cast<size_t>(position_), other, count);
  position_ += static_cast<int64_t>(taken);
  ClampPosition();
  return taken;
}

size_t NimboAutoBuffer::Read(const int64_t& position, NimboAutoBuffer& other, size_t count) const {
  return ReadAt(static_cast<size_t>(position), other, count);
}

size_t NimboAutoBuffer::Read(int64_t& position, NimboAutoBuffer& other, size_t count) const {
  const size_t taken = ReadAt(static_cast<size_t>(position), other, count);
  position += static_cast<int64_t>(taken);
  return taken;
}

size_t NimboAutoBuffer::ReadPtr(void* destination, size_t count) {
  if (length_ == 0) return 0;
  const size_t taken = std::min(count, length_);
  std::memcpy(destination, data_, taken);
  std::memmove(data_, data_ + taken, length_ - taken);
  length_ -= taken;
  // The position follows its byte: after 3 bytes are taken, 5 becomes 2, and a position inside the
  // taken part becomes 0.
  position_ = position_ >= static_cast<int64_t>(taken) ? position_ - static_cast<int64_t>(taken) : 0;
  ClampPosition();
  return taken;
}

void NimboAutoBuffer::Move(int64_t k) {
  if (k <= 0) {
    const size_t dropped = std::min(static_cast<size_t>(-k), length_);
    if (dropped > 0) std::memmove(data_, data_ + dropped, length_ - dropped);
    length_ -= dropped;
    position_ = position_ <= static_cast<int64_t>(dropped) ? 0 : position_ - static_cast<int64_t>(dropped);
    ClampPosition();
    return;
  }
  const size_t shift = static_cast<size_t>(k);
  __FitSize(length_ + shift);
  // The ranges may overlap, hence memmove, and it must come before the zero fill, which overwrites
  // the old front.
  std::memmove(data_ + shift, data_, length_);
  std::memset(data_, 0, shift);
  length_ += shift;
  position_ += k;
  ClampPosition();
}

}  // namespace nimbo
