#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The Action Message Format of RTMP commands: AMF0 both ways, AMF3 read only. All numbers are big-endian.
//
// Decoding never copies text: a decoded string or name points into the input, which must outlive what was decoded
// from it. Decoders return the bytes consumed or -1; encoders return the position behind what they wrote, or null when
// it does not fit before `end`, and then write nothing of the value.

// A view of text that is not NUL-terminated; null data for an empty or absent text.
struct AVal {
  const char* data = nullptr;
  int32_t length = 0;

  std::string_view view() const {
    return data ? std::string_view(data, static_cast<size_t>(length)) : std::string_view();
  }
  bool operator==(const AVal& other) const { return view() == other.view(); }
};

// A view of a literal or of a string that outlives it.
inline AVal AVC(std::string_view text) { return {text.data(), static_cast<int32_t>(text.size())}; }

extern const AVal AV_empty;

// The AMF0 markers, which also type the values read from AMF3.
enum AMFDataType : int32_t {
  AMF_NUMBER = 0x00,
  AMF_BOOLEAN = 0x01,
  AMF_STRING = 0x02,
  AMF_OBJECT = 0x03,
  AMF_MOVIECLIP = 0x04,
  AMF_NULL = 0x05,
  AMF_UNDEFINED = 0x06,
  AMF_REFERENCE = 0x07,
  AMF_ECMA_ARRAY = 0x08,
  AMF_OBJECT_END = 0x09,
  AMF_STRICT_ARRAY = 0x0A,
  AMF_DATE = 0x0B,
  AMF_LONG_STRING = 0x0C,
  AMF_UNSUPPORTED = 0x0D,
  AMF_RECORDSET = 0x0E,
  AMF_XML_DOC = 0x0F,
  AMF_TYPED_OBJECT = 0x10,
  AMF_AVMPLUS = 0x11,
  AMF_INVALID = 0xFF,
};

struct AMFObjectProperty;

// Owns its properties and, through them, every nested object. Never its text.
struct AMFObject {
  std::vector<AMFObjectProperty> props;
};

struct AMFObjectProperty {
  AVal name;  // Empty for array elements and for values decoded without names.
  int32_t type = AMF_INVALID;
  double number = 0;  // Number, boolean (1.0 or 0.0) and date.
  AVal text;
  AMFObject object;
  int16_t time_zone_offset = 0;  // Of a date.
};

extern const AMFObjectProperty AMFProp_Invalid;

// The traits of one AMF3 object while it is decoded.
struct Amf3ClassDefinition {
  AVal class_name;
  uint8_t externalizable = 0;
  uint8_t dynamic = 0;
  std::vector<AVal> members;
};

// Primitive readers; a null input reads 0 or an empty view. They read as many bytes as their type has.
uint16_t VykC_AMF_DecodeInt16(const char* bytes);
uint32_t VykC_AMF_DecodeInt24(const char* bytes);
uint32_t VykC_AMF_DecodeInt32(const char* bytes);
double VykC_AMF_DecodeNumber(const char* bytes);
int VykC_AMF_DecodeBoolean(const char* bytes);
// The view points behind the 16-bit length.
void VykC_AMF_DecodeString(const char* bytes, AVal* out);
// Returns the 32-bit length; the view is empty when it is 0 or has its top bit set.
uint32_t VykC_AMF_DecodeLongString(const char* bytes, AVal* out);

// Primitive writers.
char* VykC_AMF_EncodeInt16(char* output, char* end, uint16_t value);
char* VykC_AMF_EncodeInt24(char* output, char* end, uint32_t value);
char* VykC_AMF_EncodeInt32(char* output, char* end, uint32_t value);
char* VykC_AMF_EncodeNumber(char* output, char* end, double value);
char* VykC_AMF_EncodeBoolean(char* output, char* end, int value);
// A long string (marker 0x0C) beyond 65535 bytes. Both forms ask for length + 5 bytes of room.
char* VykC_AMF_EncodeString(char* output, char* end, const AVal* text);
char* VykC_AMF_EncodeNamedString(char* output, char* end, const AVal* name, const AVal* value);
char* VykC_AMF_EncodeNamedNumber(char* output, char* end, const AVal* name, double value);
char* VykC_AMF_EncodeNamedBoolean(char* output, char* end, const AVal* name, int value);

void VykC_AMFProp_GetName(const AMFObjectProperty* property, AVal* name);
void VykC_AMFProp_SetName(AMFObjectProperty* property, const AVal* name);
int32_t VykC_AMFProp_GetType(const AMFObjectProperty* property);
double VykC_AMFProp_GetNumber(const AMFObjectProperty* property);
int VykC_AMFProp_GetBoolean(const AMFObjectProperty* property);
// A property of another type reads as an empty string or object.
void VykC_AMFProp_GetString(const AMFObjectProperty* property, AVal* text);
// The object stays the property's; the pointer is to an empty object for a property of another type.
const AMFObject* VykC_AMFProp_GetObject(const AMFObjectProperty* property);
bool VykC_AMFProp_IsValid(const AMFObjectProperty* property);

char* VykC_AMFProp_Encode(const AMFObjectProperty* property, char* output, char* end);
char* VykC_AMF_Encode(const AMFObject* object, char* output, char* end);

int VykC_AMFProp_Decode(AMFObjectProperty* property, const char* input, int size, bool decode_names);
// A run of properties up to the end marker 00 00 09 or the end of the input. After a failed property it skips to the
// next end marker, keeping what came before; without one it fails.
int VykC_AMF_Decode(AMFObject* object, const char* input, int size, bool decode_names);
int VykC_AMF_DecodeArray(AMFObject* object, const char* input, int size, int count, bool decode_names);

// The AMF3 U29 and string; they return the bytes consumed. A string reference is not supported and reads empty.
int AMF3ReadInteger(const char* input, int size, int32_t* value);
int AMF3ReadString(const char* input, int size, AVal* text);
int VykC_AMF3Prop_Decode(AMFObjectProperty* property, const char* input, int size, bool decode_name);
int VykC_AMF3_Decode(AMFObject* object, const char* input, int size, bool expect_object_marker);

// Takes the property over; a nested object moves into the parent.
void VykC_AMF_AddProp(AMFObject* object, AMFObjectProperty property);
int VykC_AMF_CountProp(const AMFObject* object);
// With index 0 or above the property at that index, else the first one named `name`; AMFProp_Invalid when none is.
const AMFObjectProperty* VykC_AMF_GetProp(const AMFObject* object, const AVal* name, int index);
void VykC_AMF3CD_AddProp(Amf3ClassDefinition* definition, const AVal* name);
AVal VykC_AMF3CD_GetProp(const Amf3ClassDefinition* definition, int index);

void VykC_AMFProp_Reset(AMFObjectProperty* property);
void VykC_AMF_Reset(AMFObject* object);
// Kept for callers that dump what they decoded; they write nothing.
void VykC_AMF_Dump(const AMFObject* object);
void VykC_AMFProp_Dump(const AMFObjectProperty* property);
