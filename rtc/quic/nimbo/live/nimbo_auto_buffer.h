#pragma once

#include <cstddef>
#include <cstdint>

namespace nimbo {

// A byte buffer that grows in steps of its allocation unit, with a position of its own. No lock: its users hold theirs.
// Storage comes from malloc; blocks handed in or out must too.
class NimboAutoBuffer {
 public:
  enum TSeek { SeekFromStart = 0, SeekFromPosition = 1, SeekFromEnd = 2 };

  explicit NimboAutoBuffer(size_t unit = 128) : unit_(unit) {}
  NimboAutoBuffer(void* block, size_t length, size_t unit);
  NimboAutoBuffer(const void* bytes, size_t length, size_t unit);
  ~NimboAutoBuffer() { Reset(); }
  NimboAutoBuffer(const NimboAutoBuffer&) = delete;
  NimboAutoBuffer& operator=(const NimboAutoBuffer&) = delete;

  void Reset();
  void Attach(void* block, size_t length);
  void Attach(NimboAutoBuffer& other);
  void* Detach(size_t* out_length);

  void* Ptr(size_t offset = 0) { return data_ + offset; }
  const void* Ptr(size_t offset = 0) const { return data_ + offset; }
  void* PosPtr() { return data_ + position_; }
  const void* PosPtr() const { return data_ + position_; }
  int64_t Pos() const { return position_; }
  size_t Length() const { return length_; }
  size_t Capacity() const { return capacity_; }
  size_t PosLength() const { return length_ - static_cast<size_t>(position_); }

  void Seek(int64_t offset, TSeek origin);
  void Length(int64_t position, size_t length);
  void AllocWrite(size_t count, bool extend = true);
  void AddCapacity(size_t count);

  void Write(const void* bytes, size_t count);
  void Write(const NimboAutoBuffer& other);
  void Write(const int64_t& position, const void* bytes, size_t count);
  void Write(int64_t& position, const void* bytes, size_t count);
  void Write(const int64_t& position, const NimboAutoBuffer& other);
  void Write(int64_t& position, const NimboAutoBuffer& other);
  void Write(TSeek origin, const void* bytes, size_t count);

  size_t Read(void* destination, size_t count);
  size_t Read(const int64_t& position, void* destination, size_t count) const;
  size_t Read(int64_t& position, void* destination, size_t count) const;
  size_t Read(NimboAutoBuffer& other, size_t count);
  size_t Read(const int64_t& position, NimboAutoBuffer& other, size_t count) const;
  size_t Read(int64_t& position, NimboAutoBuffer& other, size_t count) const;

  // Takes up to `count` bytes from the front of the data, whatever the position.
  size_t ReadPtr(void* destination, size_t count);
  // Drops -k bytes from the front, or puts k zero bytes in front.
  void Move(int64_t k);

  void __FitSize(size_t size);

 private:
  void ClampPosition();
  void WriteAt(size_t offset, const void* bytes, size_t count);
  size_t ReadAt(size_t offset, void* destination, size_t count) const;
  size_t ReadAt(size_t offset, NimboAutoBuffer& other, size_t count) const;

  uint8_t* data_ = nullptr;
  int64_t position_ = 0;
  size_t length_ = 0;
  size_t capacity_ = 0;
  size_t unit_;
};

}  // namespace nimbo
