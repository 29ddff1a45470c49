/*
 * Reads and writes AMF0 values in buffers of the caller. Decoding runs through DecodeProperty,
 * which takes an optional name and the marker and leaves the rest to DecodeValue; objects and
 * arrays recurse from there with a depth bounded by rtmp_internal::kMaxNesting, and AMF3 data goes
 * on to rtmp_internal::DecodeAmf3Object. Decoding steps return the bytes they used, so callers
 * advance by the sum, and a -1 passes upwards until DecodeObjectBody tries to recover at the next
 * end marker. Encoders pass on the output position, with null standing for failure.
 */
#include <bit>
#include <cstring>

#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/live/common/net/rtmp/amf.h"
#include "rtc/sdk/live/common/net/rtmp/amf_internal.h"

namespace {

constexpr int kNameLengthSize = 2;
constexpr int kShortStringLimit = 65535;
constexpr char kObjectEnd[] = {0x00, 0x00, 0x09};
constexpr int kObjectEndSize = sizeof kObjectEnd;

// Plain char may be signed: without the cast 0x80 would widen to 0xFFFFFF80 and spoil the bits
// above it.
uint8_t Byte(const char* bytes, int index) { return static_cast<uint8_t>(bytes[index]); }

uint32_t ReadBigEndian(const char* bytes, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | Byte(bytes, i);
  return value;
}

char* WriteBigEndian(char* output, char* end, uint32_t value, int count) {
  // A null from an earlier writer is handed on, so calls can be chained and checked once at the
  // end.
  if (!output || output + count > end) return nullptr;
  for (int i = count - 1; i >= 0; --i) output[count - 1 - i] = static_cast<char>(value >> (8 * i));
  return output + count;
}

bool IsObjectEnd(const char* input, int size) {
  return size >= kObjectEndSize && std::memcmp(input, kObjectEnd, kObjectEndSize) == 0;
}

// Bytes that AMF0 offers for each marker but that this library does not read.
const char* RefusalOf(int marker) {
  switch (marker) {
    case AMF_REFERENCE:
      return "AMF_REFERENCE not supported!";
    case AMF_RECORDSET:
      return "AMF_RECORDSET reserved!";
    case AMF_XML_DOC:
      return "AMF_XML_DOC not supported!";
    case AMF_TYPED_OBJECT:
      return "AMF_TYPED_OBJECT not supported!";
    default:
      // AMF_MOVIECLIP and AMF_OBJECT_END get null, so DecodeValue refuses them without a log line.
      return marker > AMF_AVMPLUS ? "unknown datatype" : nullptr;
  }
}

// Declared ahead because DecodeValue calls these two, and they come back to it through
// DecodeProperty.
int DecodeObjectBody(AMFObject* object, const char* input, int size, bool decode_names, int depth);
int DecodeArrayAt(AMFObject* object, const char* input, int size, int count, bool decode_names, int depth);

// The value behind the marker; returns its bytes or -1.
int DecodeValue(AMFObjectProperty* property, const char* input, int remaining, int depth) {
  // The marker from the wire picks the case, and several cases then rewrite the type so that later
  // code meets fewer of them: both kinds of array become AMF_OBJECT, a long string AMF_STRING,
  // undefined AMF_NULL.
  switch (property->type) {
    case AMF_NUMBER:
      if (remaining < 8) return -1;
      property->number = VykC_AMF_DecodeNumber(input);
      return 8;
    case AMF_BOOLEAN:
      if (remaining < 1) return -1;
      property->number = VykC_AMF_DecodeBoolean(input);
      return 1;
    case AMF_STRING: {
      if (remaining < kNameLengthSize) return -1;
      const int length = VykC_AMF_DecodeInt16(input);
      if (remaining < length + kNameLengthSize) return -1;
      VykC_AMF_DecodeString(input, &property->text);
      return length + kNameLengthSize;
    }
    case AMF_OBJECT: {
      const int used = DecodeObjectBody(&property->object, input, remaining, true, depth + 1);
      return used;
    }
    case AMF_ECMA_ARRAY: {
      // The 4-byte element count is skipped; the end marker closes the array, as it does an
      // object.
      if (remaining < 4) return -1;
      property->type = AMF_OBJECT;
      const int used = DecodeObjectBody(&property->object, input + 4, remaining - 4, true, depth + 1);
      return used < 0 ? -1 : used + 4;
    }
    case AMF_STRICT_ARRAY: {
      if (remaining < 4) return -1;
      // A positive count beyond what the input holds fails by itself, since DecodeProperty returns
      // -1 once no bytes are left.
      const int count = static_cast<int>(VykC_AMF_DecodeInt32(input));
      property->type = AMF_OBJECT;
      const int used = DecodeArrayAt(&property->object, input + 4, remaining - 4, count, false, depth + 1);
      return used < 0 ? -1 : used + 4;
    }
    case AMF_DATE:
      if (remaining < 10) return -1;
      property->number = VykC_AMF_DecodeNumber(input);
      property->time_zone_offset = static_cast<int16_t>(VykC_AMF_DecodeInt16(input + 8));
      return 10;
    case AMF_LONG_STRING: {
      if (remaining < 4) return -1;
      const uint32_t length = VykC_AMF_DecodeInt32(input);
      // Compared in 64 bits: in 32 bits a length of 0xFFFFFFFF plus 4 would wrap to 3 and pass.
      if (static_cast<int64_t>(remaining) < static_cast<int64_t>(length) + 4) return -1;
      VykC_AMF_DecodeLongString(input, &property->text);
      property->type = AMF_STRING;
      return static_cast<int>(length) + 4;
    }
    case AMF_AVMPLUS: {
      if (depth + 1 > rtmp_internal::kMaxNesting) return -1;
      const int used = rtmp_internal::DecodeAmf3Object(&property->object, input, remaining, true, depth + 1);
      property->type = AMF_OBJECT;
      return used;
    }
    case AMF_NULL:
    case AMF_UNDEFINED:
    case AMF_UNSUPPORTED:
      property->type = AMF_NULL;
      // These markers have no payload, so 0 is success here; only a negative result means failure.
      return 0;
    default:
      if (const char* refusal = RefusalOf(property->type)) MISTRA_LOG(kError, "{}", refusal);
      return -1;
  }
}

int DecodeProperty(AMFObjectProperty* property, const char* input, int size, bool decode_names, int depth) {
  *property = AMFObjectProperty();
  if (!input || size <= 0) {
    MISTRA_LOG(kError, "Empty buffer/no buffer pointer!");
    return -1;
  }
  if (depth > rtmp_internal::kMaxNesting) {
    MISTRA_LOG(kError, "AMF nesting deeper than {} levels", rtmp_internal::kMaxNesting);
    return -1;
  }
  int used = 0;
  if (decode_names) {
    if (size < 4) {
      MISTRA_LOG(kError, "Not enough data for decoding with name, less than 4 bytes!");
      return -1;
    }
    const int name_size = VykC_AMF_DecodeInt16(input);
    if (name_size > size - kNameLengthSize) {
      MISTRA_LOG(kError, "Name size out of range: namesize ({}) > len ({}) - 2", name_size, size);
      return -1;
    }
    VykC_AMF_DecodeString(input, &property->name);
    used = kNameLengthSize + name_size;
    // The marker must still follow the name. For 00 01 61 05 the name takes 3 bytes, the marker 05
    // stands at index 3, and 4 bytes are used in all.
    if (used >= size) return -1;
  }
  property->type = Byte(input, used);
  ++used;
  const int value = DecodeValue(property, input + used, size - used, depth);
  return value < 0 ? -1 : used + value;
}

int DecodeObjectBody(AMFObject* object, const char* input, int size, bool decode_names, int depth) {
  object->props.clear();
  if (depth > rtmp_internal::kMaxNesting) {
    MISTRA_LOG(kError, "AMF nesting deeper than {} levels", rtmp_internal::kMaxNesting);
    return -1;
  }
  int used = 0;
  bool in_error = false;
  while (used < size) {
    // Tested before the error branch, so that skipping stops at an end marker and decoding then
    // succeeds with the properties kept so far.
    if (IsObjectEnd(input + used, size - used)) return used + kObjectEndSize;
    if (in_error) {
      MISTRA_LOG(kError, "DECODING ERROR, IGNORING BYTES UNTIL NEXT KNOWN PATTERN!");
      ++used;
      continue;
    }
    AMFObjectProperty property;
    const int property_size = DecodeProperty(&property, input + used, size - used, decode_names, depth);
    if (property_size < 0) {
      // The position stays at the start of the failed property, so the search covers its bytes too
      // and may stop at an end marker nested inside it.
      in_error = true;
      continue;
    }
    VykC_AMF_AddProp(object, std::move(property));
    used += property_size;
  }
  // Input that runs out without an end marker is accepted as long as no property failed.
  return in_error ? -1 : used;
}

// DecodeProperty checks the nesting for each element, so there is no check here. After a failure
// the elements decoded before it stay in the object.
int DecodeArrayAt(AMFObject* object, const char* input, int size, int count, bool decode_names, int depth) {
  object->props.clear();
  int used = 0;
  for (int i = 0; i < count; ++i) {
    AMFObjectProperty property;
    const int property_size = DecodeProperty(&property, input + used, size - used, decode_names, depth);
    if (property_size < 0) return -1;
    VykC_AMF_AddProp(object, std::move(property));
    used += property_size;
  }
  return used;
}

}  // namespace

namespace rtmp_internal {

// Lets the caller pass its depth in, where VykC_AMFProp_Decode starts from 0, so that mixed
// nesting counts against one limit.
int DecodeAmf0Property(AMFObjectProperty* property, const char* input, int size, bool decode_names, int depth) {
  return DecodeProperty(property, input, size, decode_names, depth);
}

}  // namespace rtmp_internal

uint16_t VykC_AMF_DecodeInt16(const char* bytes) { return bytes ? static_cast<uint16_t>(ReadBigEndian(bytes, 2)) : 0; }
uint32_t VykC_AMF_DecodeInt24(const char* bytes) { return bytes ? ReadBigEndian(bytes, 3) : 0; }
uint32_t VykC_AMF_DecodeInt32(const char* bytes) { return bytes ? ReadBigEndian(bytes, 4) : 0; }

double VykC_AMF_DecodeNumber(const char* bytes) {
  if (!bytes) return 0;
  // Widened before the shift, as shifting a 32-bit value by 32 is undefined.
  const uint64_t bits = uint64_t{ReadBigEndian(bytes, 4)} << 32 | ReadBigEndian(bytes + 4, 4);
  return std::bit_cast<double>(bits);
}

int VykC_AMF_DecodeBoolean(const char* bytes) { return bytes && bytes[0] != 0 ? 1 : 0; }

void VykC_AMF_DecodeString(const char* bytes, AVal* out) {
  // Null input reads as length 0, so no pointer is formed from it. The caller must have checked
  // that the text fits, as DecodeValue does.
  const int length = VykC_AMF_DecodeInt16(bytes);
  *out = length > 0 ? AVal{bytes + kNameLengthSize, length} : AVal{};
}

uint32_t VykC_AMF_DecodeLongString(const char* bytes, AVal* out) {
  const uint32_t length = VykC_AMF_DecodeInt32(bytes);
  // AVal holds a signed length, so one above INT32_MAX cannot be expressed; the raw length is
  // returned all the same.
  const bool usable = length > 0 && length <= INT32_MAX;
  *out = usable ? AVal{bytes + 4, static_cast<int32_t>(length)} : AVal{};
  return length;
}

char* VykC_AMF_EncodeInt16(char* output, char* end, uint16_t value) { return WriteBigEndian(output, end, value, 2); }
char* VykC_AMF_EncodeInt24(char* output, char* end, uint32_t value) { return WriteBigEndian(output, end, value, 3); }
char* VykC_AMF_EncodeInt32(char* output, char* end, uint32_t value) { return WriteBigEndian(output, end, value, 4); }

char* VykC_AMF_EncodeNumber(char* output, char* end, double value) {
  // All 9 bytes are checked up front, so writing the first half cannot fail and its result may be
  // ignored.
  if (!output || output + 9 > end) return nullptr;
  *output = AMF_NUMBER;
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  WriteBigEndian(output + 1, end, static_cast<uint32_t>(bits >> 32), 4);
  return WriteBigEndian(output + 5, end, static_cast<uint32_t>(bits), 4);
}

char* VykC_AMF_EncodeBoolean(char* output, char* end, int value) {
  if (!output || output + 2 > end) return nullptr;
  output[0] = AMF_BOOLEAN;
  output[1] = value ? 1 : 0;
  return output + 2;
}

char* VykC_AMF_EncodeString(char* output, char* end, const AVal* text) {
  // The 5 covers the long form's marker and 32-bit length. The short form asks for it too: "ab"
  // needs 7 bytes of room though it writes 5.
  if (!output || output + text->length + 5 > end) return nullptr;
  if (text->length <= kShortStringLimit) {
    *output++ = AMF_STRING;
    output = VykC_AMF_EncodeInt16(output, end, static_cast<uint16_t>(text->length));
  } else {
    *output++ = AMF_LONG_STRING;
    output = VykC_AMF_EncodeInt32(output, end, static_cast<uint32_t>(text->length));
  }
  if (text->length > 0) std::memcpy(output, text->data, static_cast<size_t>(text->length));
  return output + text->length;
}

namespace {

char* EncodeName(char* output, char* end, const AVal* name) {
  if (!output || output + kNameLengthSize + name->length > end) return nullptr;
  output = VykC_AMF_EncodeInt16(output, end, static_cast<uint16_t>(name->length));
  if (name->length > 0) std::memcpy(output, name->data, static_cast<size_t>(name->length));
  return output + name->length;
}

}  // namespace

char* VykC_AMF_EncodeNamedString(char* output, char* end, const AVal* name, const AVal* value) {
  // When the value does not fit, the name is already in the buffer; the caller gets null and must
  // go on from its old position.
  char* behind_name = EncodeName(output, end, name);
  return behind_name ? VykC_AMF_EncodeString(behind_name, end, value) : nullptr;
}

char* VykC_AMF_EncodeNamedNumber(char* output, char* end, const AVal* name, double value) {
  char* behind_name = EncodeName(output, end, name);
  return behind_name ? VykC_AMF_EncodeNumber(behind_name, end, value) : nullptr;
}

char* VykC_AMF_EncodeNamedBoolean(char* output, char* end, const AVal* name, int value) {
  char* behind_name = EncodeName(output, end, name);
  return behind_name ? VykC_AMF_EncodeBoolean(behind_name, end, value) : nullptr;
}

char* VykC_AMFProp_Encode(const AMFObjectProperty* property, char* output, char* end) {
  if (property->type == AMF_INVALID || !output) return nullptr;
  if (property->type == AMF_NULL) {
    if (output + 1 >= end) return nullptr;
    *output = AMF_NULL;
    return output + 1;
  }
  if (output + property->name.length + 3 >= end) return nullptr;
  // An unnamed property gets no name field at all, which is the form that decoding without names
  // expects.
  if (property->name.length > 0) output = EncodeName(output, end, &property->name);
  switch (property->type) {
    case AMF_NUMBER:
      return VykC_AMF_EncodeNumber(output, end, property->number);
    case AMF_BOOLEAN:
      return VykC_AMF_EncodeBoolean(output, end, property->number != 0.0);
    case AMF_STRING:
      return VykC_AMF_EncodeString(output, end, &property->text);
    case AMF_OBJECT:
      return VykC_AMF_Encode(&property->object, output, end);
    default:
      // Dates end up here: they can be decoded but have no encoder.
      MISTRA_LOG(kError, "invalid type. {}", property->type);
      return nullptr;
  }
}

char* VykC_AMF_Encode(const AMFObject* object, char* output, char* end) {
  // The marker and the end take 4 bytes, and >= asks for one more, so an empty object needs 5
  // bytes of room.
  if (!output || output + 4 >= end) return nullptr;
  *output++ = AMF_OBJECT;
  for (size_t i = 0; i < object->props.size(); ++i) {
    char* behind = VykC_AMFProp_Encode(&object->props[i], output, end);
    if (!behind) {
      MISTRA_LOG(kError, "AMF_Encode - failed to encode property in index {}", i);
      // The output position is still behind the last complete property, so the end marker
      // overwrites what the failed one left. The object is closed with the properties before it,
      // and a non-null result does not prove that all were written.
      break;
    }
    output = behind;
  }
  if (output + 3 >= end) return nullptr;
  std::memcpy(output, kObjectEnd, kObjectEndSize);
  return output + kObjectEndSize;
}

int VykC_AMFProp_Decode(AMFObjectProperty* property, const char* input, int size, bool decode_names) {
  return DecodeProperty(property, input, size, decode_names, 0);
}

// The input starts behind the object marker: with names on, bytes from VykC_AMF_Encode must be
// passed from their second byte.
int VykC_AMF_Decode(AMFObject* object, const char* input, int size, bool decode_names) {
  return DecodeObjectBody(object, input, size, decode_names, 0);
}

int VykC_AMF_DecodeArray(AMFObject* object, const char* input, int size, int count, bool decode_names) {
  return DecodeArrayAt(object, input, size, count, decode_names, 0);
}
