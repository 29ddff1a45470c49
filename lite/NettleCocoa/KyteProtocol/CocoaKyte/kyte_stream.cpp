#include "lite/NettleCocoa/KyteProtocol/CocoaKyte/kyte_stream.h"

#include <bit>
#include <cstring>
#include <limits>

namespace nettle {
namespace {

constexpr int kLongTag = 15;
// A count can never exceed the bytes left, since every element takes at least one.
constexpr int64_t kMaxCount = std::numeric_limits<int32_t>::max();

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<uint8_t>(text[i]);
    int more = 0;
    uint32_t code = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if ((byte & 0xE0) == 0xC0) {
      more = 1, code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      more = 2, code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      more = 3, code = byte & 0x07;
    } else {
      return false;
    }
    if (i + more >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

#define KYTE_CHECK(condition, operation, text) \
  if (!(condition)) throw KyteFormatError(operation, __LINE__, text)

}  // namespace

KyteFormatError::KyteFormatError(const char* operation, int line, std::string_view condition)
    : runtime_error(std::string(operation) + ", " + std::to_string(line) + ": assert(" + std::string(condition) +
                    ") fail!") {}

BghKyteOutputStreamV2::BghKyteOutputStreamV2(int capacity) : buffer_(static_cast<size_t>(std::max(capacity, 1))) {}

void BghKyteOutputStreamV2::preventBufferOverflow(int more) {
  KYTE_CHECK(!buffer_.empty(), "-[BghKyteOutputStreamV2 preventBufferOverflow:]", "_streamSize != 0");
  size_t capacity = buffer_.size();
  while (capacity - static_cast<size_t>(cursor_) < static_cast<size_t>(more)) capacity *= 2;
  if (capacity != buffer_.size()) buffer_.resize(capacity);
}

void BghKyteOutputStreamV2::writeTag(int tag, int type) {
  if (tag < kLongTag) {
    writeInt1(static_cast<int8_t>((tag << 4) | (type & 0x0F)));
  } else {
    writeInt1(static_cast<int8_t>(type | 0xF0));
    writeInt1(static_cast<int8_t>(tag & 0xFF));
  }
}

void BghKyteOutputStreamV2::writeInt1(int8_t value) {
  preventBufferOverflow(1);
  buffer_[cursor_++] = static_cast<uint8_t>(value);
}

void BghKyteOutputStreamV2::writeInt2(int16_t value) {
  preventBufferOverflow(2);
  for (int shift = 8; shift >= 0; shift -= 8)
    buffer_[cursor_++] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> shift);
}

void BghKyteOutputStreamV2::writeInt4(int32_t value) {
  preventBufferOverflow(4);
  for (int shift = 24; shift >= 0; shift -= 8)
    buffer_[cursor_++] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift);
}

void BghKyteOutputStreamV2::writeInt8(int64_t value) {
  preventBufferOverflow(8);
  for (int shift = 56; shift >= 0; shift -= 8)
    buffer_[cursor_++] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> shift);
}

void BghKyteOutputStreamV2::writeBytes(ByteView bytes) {
  preventBufferOverflow(static_cast<int>(bytes.size()));
  if (!bytes.empty()) std::memcpy(buffer_.data() + cursor_, bytes.data(), bytes.size());
  cursor_ += static_cast<int>(bytes.size());
}

void BghKyteOutputStreamV2::writeInt(int64_t value, int tag) {
  if (value == 0) {
    writeTag(tag, kKyteZero);
  } else if (value >= INT8_MIN && value <= INT8_MAX) {
    writeTag(tag, kKyteInt1);
    writeInt1(static_cast<int8_t>(value));
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    writeTag(tag, kKyteInt2);
    writeInt2(static_cast<int16_t>(value));
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    writeTag(tag, kKyteInt4);
    writeInt4(static_cast<int32_t>(value));
  } else {
    writeTag(tag, kKyteInt8);
    writeInt8(value);
  }
}

void BghKyteOutputStreamV2::writeFloat(float value, int tag) {
  writeTag(tag, kKyteFloat);
  writeInt4(std::bit_cast<int32_t>(value));
}

void BghKyteOutputStreamV2::writeDouble(double value, int tag) {
  writeTag(tag, kKyteDouble);
  writeInt8(std::bit_cast<int64_t>(value));
}

void BghKyteOutputStreamV2::writeString(std::string_view text, int tag) {
  constexpr size_t kShortLimit = 256;
  if (text.size() < kShortLimit) {
    writeTag(tag, kKyteString1);
    writeInt1(static_cast<int8_t>(text.size()));
  } else {
    writeTag(tag, kKyteString4);
    writeInt4(static_cast<int32_t>(text.size()));
  }
  writeBytes(text);
}

void BghKyteOutputStreamV2::writeData(ByteView bytes, int tag) {
  writeTag(tag, kKyteData);
  writeTag(0, kKyteInt1);
  writeInt(static_cast<int64_t>(bytes.size()), 0);
  writeBytes(bytes);
}

void BghKyteOutputStreamV2::writeObjectBytes(ByteView fields, int tag) {
  writeTag(tag, kKyteObjectBegin);
  writeBytes(fields);
  writeTag(0, kKyteObjectEnd);
}

void BghKyteOutputStreamV2::patchInt4(int at, int32_t value) {
  for (int i = 0; i < 4; ++i) buffer_[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (24 - 8 * i));
}

void BghKyteInputStreamV2::Need(uint64_t count, const char* operation) const {
  KYTE_CHECK(static_cast<uint64_t>(cursor_) + count <= bytes_.size(), operation, "_cursor + length <= _streamSize");
}

bool BghKyteInputStreamV2::peakHead() {
  if (static_cast<size_t>(cursor_) >= bytes_.size()) return false;
  const uint8_t first = bytes_[cursor_];
  head_type_ = first & 0x0F;
  head_tag_ = first >> 4;
  if (head_tag_ == kLongTag) {
    Need(2, "-[BghKyteInputStreamV2 peakHead]");
    head_tag_ = bytes_[cursor_ + 1];
  }
  return true;
}

bool BghKyteInputStreamV2::readHead() {
  if (!peakHead()) return false;
  cursor_ += (bytes_[cursor_] >> 4) == kLongTag ? 2 : 1;
  return true;
}

int8_t BghKyteInputStreamV2::readInt1() {
  Need(1, "-[BghKyteInputStreamV2 readInt1]");
  return static_cast<int8_t>(bytes_[cursor_++]);
}

int16_t BghKyteInputStreamV2::readInt2() {
  Need(2, "-[BghKyteInputStreamV2 readInt2]");
  const uint16_t value = static_cast<uint16_t>(bytes_[cursor_] << 8 | bytes_[cursor_ + 1]);
  cursor_ += 2;
  return static_cast<int16_t>(value);
}

int32_t BghKyteInputStreamV2::readInt4() {
  Need(4, "-[BghKyteInputStreamV2 readInt4]");
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | bytes_[cursor_++];
  return static_cast<int32_t>(value);
}

int64_t BghKyteInputStreamV2::readInt8() {
  Need(8, "-[BghKyteInputStreamV2 readInt8]");
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = value << 8 | bytes_[cursor_++];
  return static_cast<int64_t>(value);
}

float BghKyteInputStreamV2::readFloat() { return std::bit_cast<float>(readInt4()); }
double BghKyteInputStreamV2::readDouble() { return std::bit_cast<double>(readInt8()); }

Bytes BghKyteInputStreamV2::readBytes(uint64_t count) {
  Need(count, "-[BghKyteInputStreamV2 readBytes:]");
  Bytes bytes(bytes_.begin() + cursor_, bytes_.begin() + cursor_ + static_cast<int64_t>(count));
  cursor_ += static_cast<int>(count);
  return bytes;
}

void BghKyteInputStreamV2::skip(uint64_t count) {
  cursor_ = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(cursor_) + count, bytes_.size()));
}

int64_t BghKyteInputStreamV2::readInt(int tag) {
  constexpr const char* kOperation = "-[BghKyteInputStreamV2 readInt:]";
  KYTE_CHECK(readHead(), kOperation, "required == __objc_no");
  KYTE_CHECK(head_tag_ == tag, kOperation, "_headTag == tag");
  switch (head_type_) {
    case kKyteInt1:
      return readInt1();
    case kKyteInt2:
      return readInt2();
    case kKyteInt4:
      return readInt4();
    case kKyteInt8:
      return readInt8();
    case kKyteZero:
      return 0;
    default:
      throw KyteFormatError(kOperation, __LINE__, "0");
  }
}

KyteNumber BghKyteInputStreamV2::readNumberPayload() {
  switch (head_type_) {
    case kKyteInt1:
      return {.integer = readInt1()};
    case kKyteInt2:
      return {.integer = readInt2()};
    case kKyteInt4:
      return {.integer = readInt4()};
    case kKyteInt8:
      return {.integer = readInt8()};
    case kKyteZero:
      return {};
    case kKyteFloat:
      return {.kind = KyteNumber::kFloat, .real = readFloat()};
    case kKyteDouble:
      return {.kind = KyteNumber::kDouble, .real = readDouble()};
    default:
      throw KyteFormatError("-[BghKyteInputStreamV2 readNumber:required:]", __LINE__, "0");
  }
}

std::string BghKyteInputStreamV2::readStringPayload() {
  constexpr const char* kOperation = "-[BghKyteInputStreamV2 readString:required:]";
  uint64_t length = 0;
  if (head_type_ == kKyteString1) {
    length = static_cast<uint8_t>(readInt1());
  } else if (head_type_ == kKyteString4) {
    const int32_t declared = readInt4();
    KYTE_CHECK(declared >= 0, kOperation, "length >= 0");
    length = static_cast<uint64_t>(declared);
  } else {
    throw KyteFormatError(kOperation, __LINE__, "0");
  }
  Need(length, kOperation);
  std::string text(reinterpret_cast<const char*>(bytes_.data()) + cursor_, length);
  cursor_ += static_cast<int>(length);
  if (!IsUtf8(text)) text.clear();
  return text;
}

Bytes BghKyteInputStreamV2::readDataPayload() {
  constexpr const char* kOperation = "-[BghKyteInputStreamV2 readData:required:]";
  KYTE_CHECK(head_type_ == kKyteData, kOperation, "_headType == (13)");
  KYTE_CHECK(readHead() && head_type_ == kKyteInt1 && head_tag_ == 0, kOperation, "_headType == (0) && _headTag == 0");
  const int64_t count = readInt(0);
  KYTE_CHECK(count >= 0, kOperation, "count >= 0");
  return readBytes(static_cast<uint64_t>(count));
}

void BghKyteInputStreamV2::ExpectType(int type, const char* operation, std::string_view condition) {
  KYTE_CHECK(head_type_ == type, operation, condition);
}

void BghKyteInputStreamV2::SkipPayload(int type, int& depth) {
  constexpr const char* kOperation = "-[BghKyteInputStreamV2 readObject:required:description:]";
  switch (type) {
    case kKyteInt1:
      Need(1, kOperation), skip(1);
      break;
    case kKyteInt2:
      Need(2, kOperation), skip(2);
      break;
    case kKyteInt4:
    case kKyteFloat:
      Need(4, kOperation), skip(4);
      break;
    case kKyteInt8:
    case kKyteDouble:
      Need(8, kOperation), skip(8);
      break;
    case kKyteString1:
    case kKyteString4:
      readStringPayload();
      break;
    case kKyteDictionary:
    case kKyteArray: {
      // The entries follow as ordinary fields and are skipped one by one.
      const int64_t count = readInt(0);
      KYTE_CHECK(count >= 0 && count <= kMaxCount, kOperation, "count >= 0");
      break;
    }
    case kKyteObjectBegin:
      ++depth;
      break;
    case kKyteObjectEnd:
      --depth;
      break;
    case kKyteZero:
      break;
    case kKyteData:
      readDataPayload();
      break;
    default:
      throw KyteFormatError(kOperation, __LINE__, "0");
  }
}

void BghKyteInputStreamV2::skipToObjectEnd() {
  int depth = 1;
  while (depth > 0) {
    KYTE_CHECK(readHead(), "-[BghKyteInputStreamV2 readObject:required:description:]", "_headType == (11)");
    SkipPayload(head_type_, depth);
  }
}

}  // namespace nettle
