#pragma once

#include <string>

#include "rtc/mistra_base/buffer/buffer.h"
#include "rtc/mistra_base/buffer/bytes.h"

namespace mistra {

class ByteBuffer {
 public:
  enum class ByteOrder { kNetwork = 0, kHost = 1 };

  ByteOrder Order() const { return order_; }

 protected:
  explicit ByteBuffer(ByteOrder order) : order_(order) {}

  // Where byte `index` of a number that is `width` bytes wide lies in its value, in bits.
  size_t Shift(size_t index, size_t width) const {
    return 8 * (order_ == ByteOrder::kNetwork ? width - 1 - index : index);
  }

 private:
  ByteOrder order_;
};

// Builds a record field by field. No write fails.
class ByteBufferWriter : public ByteBuffer {
 public:
  static constexpr size_t kDefaultCapacity = 4096;

  explicit ByteBufferWriter(ByteOrder order = ByteOrder::kNetwork)
      : ByteBufferWriter(nullptr, kDefaultCapacity, order) {}
  // Starts with the bytes; without any, only reserves `length`.
  ByteBufferWriter(const void* bytes, size_t length, ByteOrder order = ByteOrder::kNetwork) : ByteBuffer(order) {
    buffer_.EnsureCapacity(length);
    if (bytes) WriteBytes(bytes, length);
  }

  const uint8_t* Data() const { return buffer_.data(); }
  size_t Length() const { return buffer_.size(); }
  size_t Capacity() const { return buffer_.capacity(); }
  ByteSpan Bytes() const { return buffer_; }
  void Clear() { buffer_.Clear(); }

  void WriteUInt8(uint8_t value) { Write<1>(value); }
  void WriteUInt16(uint16_t value) { Write<2>(value); }
  void WriteUInt24(uint32_t value) { Write<3>(value); }
  void WriteUInt32(uint32_t value) { Write<4>(value); }
  void WriteUInt64(uint64_t value) { Write<8>(value); }
  void WriteBytes(const void* bytes, size_t length) { buffer_.AppendData(static_cast<const uint8_t*>(bytes), length); }
  void WriteBytes(ByteSpan bytes) { WriteBytes(bytes.data(), bytes.size()); }
  void WriteString(std::string_view text) { WriteBytes(AsBytes(text)); }

 private:
  template <size_t kWidth>
  void Write(uint64_t value) {
    buffer_.SetSize(buffer_.size() + kWidth);
    uint8_t* out = buffer_.end() - kWidth;
    for (size_t i = 0; i < kWidth; ++i) out[i] = static_cast<uint8_t>(value >> Shift(i, kWidth));
  }

  Buffer buffer_;
};

// Walks bytes that it does not own. A read that fails returns false and, except for a varint, consumes nothing.
class ByteBufferReader : public ByteBuffer {
 public:
  explicit ByteBufferReader(ByteSpan bytes, ByteOrder order = ByteOrder::kNetwork) : ByteBuffer(order), rest_(bytes) {}
  ByteBufferReader(const void* bytes, size_t length, ByteOrder order = ByteOrder::kNetwork) : ByteBuffer(order) {
    Construct(bytes, length);
  }
  explicit ByteBufferReader(std::string_view text) : ByteBufferReader(AsBytes(text)) {}
  explicit ByteBufferReader(const ByteBufferWriter& writer) : ByteBufferReader(writer.Bytes(), writer.Order()) {}

  void Construct(const void* bytes, size_t length) { rest_ = {static_cast<const uint8_t*>(bytes), length}; }

  // What has not been read yet.
  const uint8_t* Data() const { return rest_.data(); }
  size_t Length() const { return rest_.size(); }
  ByteSpan Bytes() const { return rest_; }

  bool ReadUInt8(uint8_t* out) { return Read<1>(out); }
  bool ReadUInt16(uint16_t* out) { return Read<2>(out); }
  bool ReadUInt24(uint32_t* out) { return Read<3>(out); }
  bool ReadUInt32(uint32_t* out) { return Read<4>(out); }
  bool ReadUInt64(uint64_t* out) { return Read<8>(out); }
  bool ReadUVarint(uint64_t* out);
  bool ReadBytes(void* out, size_t length);
  // Appends to `out`.
  bool ReadString(std::string* out, size_t length);
  // Gives a view of the bytes in place of a copy.
  bool ReadSpan(ByteSpan* out, size_t length) {
    if (!out || length > rest_.size()) return false;
    *out = rest_.first(length);
    rest_ = rest_.subspan(length);
    return true;
  }
  bool Consume(size_t length) {
    ByteSpan skipped;
    return ReadSpan(&skipped, length);
  }

 private:
  template <size_t kWidth, class T>
  bool Read(T* out) {
    ByteSpan bytes;
    if (!out || !ReadSpan(&bytes, kWidth)) return false;
    uint64_t value = 0;
    for (size_t i = 0; i < kWidth; ++i) value |= uint64_t{bytes[i]} << Shift(i, kWidth);
    *out = static_cast<T>(value);
    return true;
  }

  ByteSpan rest_;
};

}  // namespace mistra
