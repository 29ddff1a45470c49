#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace mistra {

// Fills memory that held a secret with zeros, in a way that the optimiser cannot drop.
void ExplicitZeroMemory(void* data, size_t size);

// A growable array with one owner. Unlike a vector it leaves new elements unwritten.
template <class T, bool kZeroOnFree = false>
class BufferT {
 public:
  BufferT() = default;
  explicit BufferT(size_t size, size_t capacity = 0) {
    EnsureCapacity(std::max(size, capacity));
    size_ = size;
  }
  BufferT(const T* data, size_t size) { AppendData(data, size); }
  explicit BufferT(std::span<const T> data) : BufferT(data.data(), data.size()) {}
  BufferT(BufferT&& other) noexcept { Swap(other); }
  BufferT& operator=(BufferT&& other) noexcept {
    BufferT(std::move(other)).Swap(*this);
    return *this;
  }
  ~BufferT() {
    if constexpr (kZeroOnFree) ExplicitZeroMemory(data_.get(), capacity_ * sizeof(T));
  }

  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](size_t index) { return data_[index]; }
  const T& operator[](size_t index) const { return data_[index]; }
  bool operator==(const BufferT& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

  // Grows to exactly `capacity`. Every other growth leaves headroom of half the old capacity.
  void EnsureCapacity(size_t capacity) {
    if (capacity <= capacity_) return;
    BufferT larger;
    larger.data_ = std::make_unique_for_overwrite<T[]>(capacity);
    larger.capacity_ = capacity;
    larger.size_ = size_;
    std::copy_n(data(), size_, larger.data());
    Swap(larger);
  }
  void SetSize(size_t size) {
    if (size > capacity_) EnsureCapacity(std::max(size, capacity_ + capacity_ / 2));
    size_ = size;
  }
  // `data` must not point into this buffer.
  void AppendData(const T* data, size_t size) {
    SetSize(size_ + size);
    std::copy_n(data, size, end() - size);
  }
  void SetData(const T* data, size_t size) {
    Clear();
    AppendData(data, size);
  }
  void Clear() { size_ = 0; }

 private:
  void Swap(BufferT& other) noexcept {
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(data_, other.data_);
  }

  size_t size_ = 0;
  size_t capacity_ = 0;
  std::unique_ptr<T[]> data_;
};

using Buffer = BufferT<uint8_t>;
using ZeroOnFreeBuffer = BufferT<uint8_t, true>;

}  // namespace mistra
