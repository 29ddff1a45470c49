#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <type_traits>

#include "platform/base/bytes.h"

namespace platform {

// Reads outside bytes. A read past the end gives 0 or nothing and turns ok() false for good, so a parser can read a
// whole record and check once.
class ByteReader {
 public:
  explicit ByteReader(ByteView bytes, std::endian order = std::endian::big) : rest_(bytes), order_(order) {}

  bool ok() const { return ok_; }
  size_t remaining() const { return rest_.size(); }
  ByteView rest() const { return rest_; }

  ByteView Take(size_t count) {
    if (count > rest_.size()) {
      ok_ = false;
      rest_ = {};
      return {};
    }
    const ByteView taken = rest_.first(count);
    rest_ = rest_.subspan(count);
    return taken;
  }
  void Skip(size_t count) { Take(count); }
  std::string_view Text(size_t count) { return AsText(Take(count)); }

  // Any integer or floating-point type.
  template <typename T>
  requires std::is_arithmetic_v<T> T Read() {
    std::array<uint8_t, sizeof(T)> raw{};
    std::ranges::copy(Take(sizeof(T)), raw.begin());
    if (order_ != std::endian::native) std::ranges::reverse(raw);
    return std::bit_cast<T>(raw);
  }
  uint8_t U8() { return Read<uint8_t>(); }
  uint16_t U16() { return Read<uint16_t>(); }
  uint32_t U24() {
    const ByteView raw = Take(3);
    if (raw.empty()) return 0;
    return order_ == std::endian::big ? raw[0] << 16 | raw[1] << 8 | raw[2] : raw[2] << 16 | raw[1] << 8 | raw[0];
  }
  uint32_t U32() { return Read<uint32_t>(); }
  uint64_t U64() { return Read<uint64_t>(); }

 private:
  ByteView rest_;
  std::endian order_;
  bool ok_ = true;
};

// Builds a message: `ByteWriter().U8(5).U16(port).Put(name).Take()`.
class ByteWriter {
 public:
  explicit ByteWriter(std::endian order = std::endian::big) : order_(order) {}

  ByteWriter& Put(ByteView bytes) {
    for (const uint8_t byte : bytes) bytes_.push_back(byte);
    return *this;
  }

  template <typename T>
  requires std::is_arithmetic_v<T> ByteWriter& Write(T value) {
    auto raw = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
    if (order_ != std::endian::native) std::ranges::reverse(raw);
    return Put(raw);
  }
  ByteWriter& U8(uint8_t value) { return Write(value); }
  ByteWriter& U16(uint16_t value) { return Write(value); }
  ByteWriter& U24(uint32_t value) {
    return order_ == std::endian::big ? U8(value >> 16).U16(value) : U16(value).U8(value >> 16);
  }
  ByteWriter& U32(uint32_t value) { return Write(value); }
  ByteWriter& U64(uint64_t value) { return Write(value); }

  size_t size() const { return bytes_.size(); }
  const Bytes& bytes() const { return bytes_; }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
  std::endian order_;
};

}  // namespace platform
