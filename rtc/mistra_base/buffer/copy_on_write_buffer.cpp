#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace mistra {
namespace {

size_t WithHeadroom(size_t capacity, size_t needed) {
  return needed <= capacity ? capacity : std::max(needed, capacity + capacity / 2);
}

}  // namespace

CopyOnWriteBuffer::CopyOnWriteBuffer(size_t size, size_t capacity) {
  EnsureCapacity(std::max(size, capacity));
  size_ = size;
}

CopyOnWriteBuffer CopyOnWriteBuffer::Allocate(size_t capacity, ByteSpan content) {
  if (capacity > PTRDIFF_MAX) throw std::bad_alloc();
  CopyOnWriteBuffer buffer;
  buffer.storage_ = new (operator new(sizeof(Storage) + capacity)) Storage{1, capacity};
  buffer.size_ = content.size();
  std::ranges::copy(content, buffer.storage_->bytes());
  return buffer;
}

void CopyOnWriteBuffer::Release(Storage* storage) {
  if (storage->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) operator delete(storage);
}

bool CopyOnWriteBuffer::operator==(const CopyOnWriteBuffer& other) const {
  return size_ == other.size_ && (data() == other.data() || AsText(*this) == AsText(other));
}

CopyOnWriteBuffer CopyOnWriteBuffer::SubBuffer(size_t offset, size_t length) const {
  offset = std::min(offset, size_);
  CopyOnWriteBuffer slice(*this);
  slice.offset_ += offset;
  slice.size_ = std::min(length, size_ - offset);
  return slice;
}

uint8_t* CopyOnWriteBuffer::MutableData() {
  if (!storage_) return nullptr;
  UnshareAndEnsureCapacity(capacity());
  return storage_->bytes() + offset_;
}

void CopyOnWriteBuffer::SetData(const void* data, size_t size) {
  if (!storage_ && size == 0) return;
  const bool only_holder = IsOnlyHolder();
  const size_t room = only_holder ? storage_->capacity : capacity();
  if (!only_holder || size > room) {
    *this = Allocate(WithHeadroom(room, size), {static_cast<const uint8_t*>(data), size});
    return;
  }
  if (size != 0) std::memmove(storage_->bytes(), data, size);
  offset_ = 0;
  size_ = size;
}

void CopyOnWriteBuffer::AppendData(const void* data, size_t size) {
  // `data` may point into the old storage, which therefore lives until the copy is done.
  CopyOnWriteBuffer previous;
  if (!IsOnlyHolder() || size_ + size > capacity()) {
    previous = std::exchange(*this, Allocate(std::max(capacity(), size_ + size), *this));
  }
  if (size != 0) std::memmove(storage_->bytes() + offset_ + size_, data, size);
  size_ += size;
}

void CopyOnWriteBuffer::SetSize(size_t size) {
  if (size > size_) UnshareAndEnsureCapacity(std::max(capacity(), size));
  size_ = size;
}

void CopyOnWriteBuffer::EnsureCapacity(size_t capacity) {
  if (capacity > this->capacity()) UnshareAndEnsureCapacity(capacity);
}

void CopyOnWriteBuffer::UnshareAndEnsureCapacity(size_t capacity) {
  if (!IsOnlyHolder() || capacity > this->capacity()) *this = Allocate(WithHeadroom(capacity, size_), *this);
}

void CopyOnWriteBuffer::Clear() { SetData(nullptr, 0); }

}  // namespace mistra
