#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/base/bytes.h"

// The Kyte wire format: fields of a head (tag, type) and a payload whose extent the type fixes. Big-endian throughout.
namespace nettle {

using platform::Bytes;
using platform::ByteView;

enum KyteType : int {
  kKyteInt1 = 0,
  kKyteInt2 = 1,
  kKyteInt4 = 2,
  kKyteInt8 = 3,
  kKyteFloat = 4,
  kKyteDouble = 5,
  kKyteString1 = 6,
  kKyteString4 = 7,
  kKyteDictionary = 8,
  kKyteArray = 9,
  kKyteObjectBegin = 10,
  kKyteObjectEnd = 11,
  kKyteZero = 12,
  kKyteData = 13,
  kKyteNoHead = 14,
};

// Every format error: named "SorvoSerializableException", with the operation and the condition that failed.
class KyteFormatError : public std::runtime_error {
 public:
  KyteFormatError(const char* operation, int line, std::string_view condition);
  static constexpr const char* kName = "SorvoSerializableException";
};

// A record schema that cannot be used: "KYTEBaseObjectException".
class KyteSchemaError : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
  static constexpr const char* kName = "KYTEBaseObjectException";
};

class BghKyteOutputStreamV2 {
 public:
  static constexpr int kDefaultCapacity = 4096;

  BghKyteOutputStreamV2() : BghKyteOutputStreamV2(kDefaultCapacity) {}
  // At least one byte.
  explicit BghKyteOutputStreamV2(int capacity);
  static BghKyteOutputStreamV2 streamWithCapability(int hint) { return BghKyteOutputStreamV2(hint + 64); }

  Bytes data() const { return Bytes(buffer_.begin(), buffer_.begin() + cursor_); }
  int cursor() const { return cursor_; }
  int streamSize() const { return static_cast<int>(buffer_.size()); }

  void preventBufferOverflow(int more);
  void writeTag(int tag, int type);
  void writeInt1(int8_t value);
  void writeInt2(int16_t value);
  void writeInt4(int32_t value);
  void writeInt8(int64_t value);
  void writeBytes(ByteView bytes);

  void writeInt(int64_t value, int tag);
  void writeFloat(float value, int tag);
  void writeDouble(double value, int tag);
  void writeString(std::string_view text, int tag);
  void writeData(ByteView bytes, int tag);
  // Nested record: head, the record's own fields, end head.
  void writeObjectBytes(ByteView fields, int tag);

  // For the packet, whose length prefix is written last.
  void patchInt4(int at, int32_t value);

 private:
  Bytes buffer_;
  int cursor_ = 0;
};

// A number as the wire gave it.
struct KyteNumber {
  enum Kind { kInteger, kFloat, kDouble } kind = kInteger;
  int64_t integer = 0;
  double real = 0;
  // A real number read for an integer field saturates; not a number reads as 0.
  int64_t AsInteger() const {
    if (kind == kInteger) return integer;
    if (!(real == real)) return 0;
    if (real >= 9.2233720368547758e18) return INT64_MAX;
    if (real <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<int64_t>(real);
  }
  double AsReal() const { return kind == kInteger ? static_cast<double>(integer) : real; }
};

// Reads in place from bytes that the caller keeps alive. Never reads past the end: that is a format error.
class BghKyteInputStreamV2 {
 public:
  explicit BghKyteInputStreamV2(ByteView bytes) : bytes_(bytes) {}

  int cursor() const { return cursor_; }
  int streamSize() const { return static_cast<int>(bytes_.size()); }
  int headType() const { return head_type_; }
  int headTag() const { return head_tag_; }

  bool peakHead();
  bool readHead();
  // Whether the next head carries this tag (the field is present).
  bool PeekTag(int tag) { return peakHead() && head_tag_ == tag; }

  int8_t readInt1();
  int16_t readInt2();
  int32_t readInt4();
  int64_t readInt8();
  float readFloat();
  double readDouble();
  Bytes readBytes(uint64_t count);
  void skip(uint64_t count);

  int64_t readInt(int tag);
  // The value of a numeric field whose head has been read.
  KyteNumber readNumberPayload();
  // Of a string field whose head has been read; invalid UTF-8 reads as empty.
  std::string readStringPayload();
  Bytes readDataPayload();
  // Steps over the rest of a nested record, its end head included.
  void skipToObjectEnd();

  // Raises unless the head just read is of this type.
  void ExpectType(int type, const char* operation, std::string_view condition);

 private:
  void Need(uint64_t count, const char* operation) const;
  void SkipPayload(int type, int& depth);

  ByteView bytes_;
  int cursor_ = 0;
  int head_type_ = kKyteNoHead;
  int head_tag_ = 0;
};

}  // namespace nettle
