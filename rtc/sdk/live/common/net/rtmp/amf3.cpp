/*
 * Decodes AMF3 values from a bounded byte buffer into AMF objects and properties. Object and
 * property decoding call each other, with a depth that grows by one for each nested object, and
 * both draw on the integer and string readers. Each decoder returns the bytes it used, or -1, so a
 * caller advances by adding up the results. No reference tables are kept: references to strings,
 * objects and dates are stepped over unresolved, while arrays and byte arrays fail.
 */
#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/live/common/net/rtmp/amf.h"
#include "rtc/sdk/live/common/net/rtmp/amf_internal.h"

namespace {

enum Amf3Marker : uint8_t {
  kUndefined = 0x00,
  kNull = 0x01,
  kFalse = 0x02,
  kTrue = 0x03,
  kInteger = 0x04,
  kDouble = 0x05,
  kString = 0x06,
  kXmlDocument = 0x07,
  kDate = 0x08,
  kArray = 0x09,
  kObject = 0x0A,
  kXml = 0x0B,
  kByteArray = 0x0C,
};

// Three bytes carry 7 bits each and the fourth a full 8, which makes 29 bits.
constexpr int kU29MaxBytes = 4;
constexpr int32_t kU29SignBit = 1 << 28;
constexpr int32_t kU29Range = 1 << 29;
constexpr AVal kDefaultAttribute = {"DEFAULT_ATTRIBUTE", 17};

// A set low bit means the value follows in place; a clear one makes the remaining bits an index
// into earlier values.
bool IsInline(int32_t header) { return (header & 1) != 0; }

int DecodeProperty(AMFObjectProperty* property, const char* input, int size, bool decode_name, int depth);

// The old props are cleared before the checks, so a rejected input leaves the object empty. The
// depth test stops the mutual recursion with DecodeProperty before deeply nested input can use up
// the stack.
int DecodeObject(AMFObject* object, const char* input, int size, bool expect_object_marker, int depth) {
  object->props.clear();
  if (!input || size <= 0 || depth > rtmp_internal::kMaxNesting) return -1;
  int used = 0;
  if (expect_object_marker) {
    if (static_cast<uint8_t>(input[0]) != kObject)
      MISTRA_LOG(kError, "AMF3 Object encapsulated in AMF stream does not start with AMF3_OBJECT!");
    ++used;
  }
  int32_t header = 0;
  const int header_size = AMF3ReadInteger(input + used, size - used, &header);
  if (header_size < 0) return -1;
  used += header_size;
  if (!IsInline(header)) return used;  // An object reference: nothing more is sent.

  Amf3ClassDefinition traits;
  // The header packs flags below the member count. For example 0x2B is inline (1), with inline
  // traits (2), dynamic (8), and 0x2B >> 4 = 2 declared members.
  if ((header & 2) != 0) {
    traits.externalizable = (header & 4) != 0;
    traits.dynamic = (header & 8) != 0;
    const int32_t member_count = header >> 4;
    const int name_size = AMF3ReadString(input + used, size - used, &traits.class_name);
    if (name_size < 0) return -1;
    used += name_size;
    for (int32_t i = 0; i < member_count; ++i) {
      // A name takes at least one byte, so this check bounds the loop by the input size however
      // large the claimed count is.
      if (used >= size) {
        MISTRA_LOG(kError, "invalid class encoding!");
        return size;
      }
      AVal member;
      const int member_size = AMF3ReadString(input + used, size - used, &member);
      if (member_size < 0) return -1;
      VykC_AMF3CD_AddProp(&traits, &member);
      used += member_size;
    }
  }

  if (traits.externalizable) {
    AMFObjectProperty value;
    const int value_size = DecodeProperty(&value, input + used, size - used, false, depth);
    if (value_size < 0) {
      MISTRA_LOG(kError, "failed to decode AMF3 property!");
    } else {
      used += value_size;
    }
    VykC_AMFProp_SetName(&value, &kDefaultAttribute);
    VykC_AMF_AddProp(object, std::move(value));
    return used;
  }
  // Declared members arrive as bare values, in the order of their names in the traits, so each
  // name is attached after decoding.
  for (const AVal& member : traits.members) {
    if (used >= size) return size;
    AMFObjectProperty value;
    const int value_size = DecodeProperty(&value, input + used, size - used, false, depth);
    if (value_size < 0) {
      MISTRA_LOG(kError, "failed to decode AMF3 property!");
    } else {
      used += value_size;
    }
    VykC_AMFProp_SetName(&value, &member);
    VykC_AMF_AddProp(object, std::move(value));
  }
  if (traits.dynamic) {
    for (;;) {
      if (used >= size) return size;
      AMFObjectProperty value;
      const int value_size = DecodeProperty(&value, input + used, size - used, true, depth);
      // A member that cannot be read ends the object where it starts.
      if (value_size < 0) return used;
      used += value_size;
      // The empty name ends the dynamic members. Its bytes are already counted in `used`, so the
      // caller resumes right behind the object.
      if (value.name.length == 0) break;
      VykC_AMF_AddProp(object, std::move(value));
    }
  }
  return used;
}

int DecodeProperty(AMFObjectProperty* property, const char* input, int size, bool decode_name, int depth) {
  *property = AMFObjectProperty();
  if (!input || size <= 0) {
    MISTRA_LOG(kError, "empty buffer/no buffer pointer!");
    return -1;
  }
  int used = 0;
  if (decode_name) {
    const int name_size = AMF3ReadString(input, size, &property->name);
    if (name_size < 0) return -1;
    used = name_size;
    if (property->name.length == 0) return used;  // The end of an object's dynamic members.
    if (used >= size) return -1;
  }
  const uint8_t marker = static_cast<uint8_t>(input[used++]);
  const char* value = input + used;
  // May be 0 when the marker was the last byte; the readers then return -1, which the check after
  // the switch passes on.
  const int remaining = size - used;
  int value_size = 0;
  switch (marker) {
    case kUndefined:
    case kNull:
      property->type = AMF_NULL;
      break;
    case kFalse:
    case kTrue:
      property->type = AMF_BOOLEAN;
      property->number = marker == kTrue ? 1.0 : 0.0;
      break;
    case kInteger: {
      int32_t integer = 0;
      value_size = AMF3ReadInteger(value, remaining, &integer);
      property->type = AMF_NUMBER;
      property->number = integer;
      break;
    }
    case kDouble:
      if (remaining < 8) return -1;
      property->type = AMF_NUMBER;
      property->number = VykC_AMF_DecodeNumber(value);
      value_size = 8;
      break;
    case kString:
    case kXmlDocument:
    case kXml:
      property->type = AMF_STRING;
      value_size = AMF3ReadString(value, remaining, &property->text);
      break;
    case kDate: {
      int32_t header = 0;
      value_size = AMF3ReadInteger(value, remaining, &header);
      property->type = AMF_NULL;
      if (value_size < 0) break;
      // A date reference has no double behind it, so only the header is consumed and the property
      // stays null.
      if (!IsInline(header)) {
        MISTRA_LOG(kError, "AMF3_DATE reference: {}, not supported!", header >> 1);
        break;
      }
      if (remaining - value_size < 8) return -1;
      property->type = AMF_NUMBER;
      property->number = VykC_AMF_DecodeNumber(value + value_size);
      value_size += 8;
      break;
    }
    case kObject:
      property->type = AMF_OBJECT;
      // The marker was consumed above, so none is expected here.
      value_size = DecodeObject(&property->object, value, remaining, false, depth + 1);
      break;
    case kArray:
    case kByteArray:
    default:
      MISTRA_LOG(kError, "AMF3 unknown/unsupported datatype {}", marker);
      return -1;
  }
  if (value_size < 0 || value_size > remaining) return -1;
  return used + value_size;
}

}  // namespace

// Builds the value from the high bits down, going on while a byte's top bit is set: 0x81 0x00
// gives 1 << 7 | 0 = 128 and returns 2. `value` is written only on success.
int AMF3ReadInteger(const char* input, int size, int32_t* value) {
  int32_t result = 0;
  for (int i = 0; i < kU29MaxBytes; ++i) {
    if (!input || i >= size) return -1;
    const uint8_t byte = static_cast<uint8_t>(input[i]);
    if (i == kU29MaxBytes - 1) {
      result = result << 8 | byte;
      // Folds the upper half of the 29-bit range onto the negatives: 0x1FFFFFFF becomes -1.
      if (result >= kU29SignBit) result -= kU29Range;
      *value = result;
      return kU29MaxBytes;
    }
    result = result << 7 | (byte & 0x7F);
    if ((byte & 0x80) == 0) {
      *value = result;
      return i + 1;
    }
  }
  return -1;
}

// The length sits above the inline bit: a header byte of 0x07 announces 3 bytes, and the result is
// 4. A reference yields empty text and consumes just its header.
int AMF3ReadString(const char* input, int size, AVal* text) {
  *text = AVal{};
  int32_t header = 0;
  const int header_size = AMF3ReadInteger(input, size, &header);
  if (header_size < 0) return -1;
  if (!IsInline(header)) {
    MISTRA_LOG(kError, "string reference, index: {}, not supported, ignoring!", header >> 1);
    return header_size;
  }
  const int32_t length = header >> 1;
  // A four-byte header can decode as negative, hence the first test. Subtracting on the right
  // keeps the comparison free of overflow.
  if (length < 0 || length > size - header_size) return -1;
  if (length > 0) *text = AVal{input + header_size, length};
  return header_size + length;
}

int VykC_AMF3Prop_Decode(AMFObjectProperty* property, const char* input, int size, bool decode_name) {
  return DecodeProperty(property, input, size, decode_name, 0);
}

int VykC_AMF3_Decode(AMFObject* object, const char* input, int size, bool expect_object_marker) {
  return DecodeObject(object, input, size, expect_object_marker, 0);
}

namespace rtmp_internal {

// Takes the caller's depth instead of starting at 0, so levels already entered still count towards
// kMaxNesting.
int DecodeAmf3Object(AMFObject* object, const char* input, int size, bool expect_object_marker, int depth) {
  return DecodeObject(object, input, size, expect_object_marker, depth);
}

}  // namespace rtmp_internal
