/*
 * Turns a protobuf message into JSON text through reflection, so that one walk serves every
 * message type. ToJsonText hands a single string to a TextWriter, which goes through the set
 * fields, recurses into nested messages and appends to that same string as it goes. Source carries
 * a field together with an index, so that singular fields and elements of repeated ones share one
 * value writer.
 */
#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "lite/application/Brisa/util/PB2Json/pb2json.h"
#include "lite/application/Brisa/util/net/hex_escape.h"
#include "platform/base/json.h"

namespace PB2Json {
namespace {

// A singular field, or one element of a repeated one.
struct Source {
  const Message& message;
  const Reflection* reflection;
  const FieldDescriptor* field;
  int index;

  // Both getters are passed because reflection has a separate accessor for repeated fields, which
  // also takes the index; a singular field ignores the index.
  decltype(auto) Get(auto single, auto element) const {
    return field->is_repeated() ? (reflection->*element)(message, field, index) : (reflection->*single)(message, field);
  }
};

// Field names, digits and hex-escaped bytes need no escaping, so they are appended as they are.
class TextWriter {
 public:
  explicit TextWriter(std::string& text) : text_(text) {}

  void WriteMessage(const Message& message) {
    const Reflection* reflection = message.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    reflection->ListFields(message, &fields);
    // ListFields gives the set fields in field number order; sorting by name makes the key order
    // independent of the numbering.
    std::ranges::sort(fields, {}, &FieldDescriptor::name);

    char separator = '{';
    for (const FieldDescriptor* field : fields) {
      text_ += std::exchange(separator, ',');
      WriteQuoted(field->name());
      text_ += ':';
      WriteField({message, reflection, field, 0});
    }
    // With no set field the loop never writes the opening brace, so an empty message, nested ones
    // included, becomes null and not {}.
    text_ += fields.empty() ? "null" : "}";
  }

 private:
  void WriteField(Source from) {
    if (!from.field->is_repeated()) return WriteValue(from);
    // ListFields leaves out empty repeated fields, so this runs at least once and the opening
    // bracket is there before the closing one.
    for (const int size = from.reflection->FieldSize(from.message, from.field); from.index < size; ++from.index) {
      text_ += from.index == 0 ? '[' : ',';
      WriteValue(from);
    }
    text_ += ']';
  }

  void WriteValue(const Source& from) {
    using R = Reflection;
    switch (from.field->cpp_type()) {
      case FieldDescriptor::CPPTYPE_INT32:
        return WriteInteger(from.Get(&R::GetInt32, &R::GetRepeatedInt32));
      case FieldDescriptor::CPPTYPE_UINT32:
        return WriteInteger(from.Get(&R::GetUInt32, &R::GetRepeatedUInt32));
      case FieldDescriptor::CPPTYPE_INT64:
        return WriteInteger(from.Get(&R::GetInt64, &R::GetRepeatedInt64));
      case FieldDescriptor::CPPTYPE_UINT64:
        return WriteInteger(from.Get(&R::GetUInt64, &R::GetRepeatedUInt64));
      case FieldDescriptor::CPPTYPE_ENUM:
        return WriteInteger(from.Get(&R::GetEnumValue, &R::GetRepeatedEnumValue));
      case FieldDescriptor::CPPTYPE_DOUBLE:
        return WriteReal(from.Get(&R::GetDouble, &R::GetRepeatedDouble));
      case FieldDescriptor::CPPTYPE_FLOAT:
        return WriteReal(from.Get(&R::GetFloat, &R::GetRepeatedFloat));
      case FieldDescriptor::CPPTYPE_BOOL:
        text_ += from.Get(&R::GetBool, &R::GetRepeatedBool) ? "true" : "false";
        return;
      case FieldDescriptor::CPPTYPE_STRING:
        return WriteQuoted(Zuz::Escape::EscapeStringToHex(from.Get(&R::GetString, &R::GetRepeatedString)));
      case FieldDescriptor::CPPTYPE_MESSAGE:
        return WriteMessage(from.field->is_repeated()
                                ? from.reflection->GetRepeatedMessage(from.message, from.field, from.index)
                                : from.reflection->GetMessage(from.message, from.field));
    }
  }

  template <class Integer>
  void WriteInteger(Integer value) {
    // Room for 20 characters and the literal's terminator: the lowest int64 and the largest uint64
    // both take 20, so to_chars can't run out.
    char buffer[sizeof "-9223372036854775808"];
    const std::string_view digits(buffer, std::to_chars(buffer, std::end(buffer), value).ptr);
    // 64-bit values are quoted, since a reader that holds numbers as doubles loses integers beyond
    // 2^53: an int64 5 gives "5", an int32 5 gives 5.
    if constexpr (sizeof value == sizeof(int64_t)) {
      WriteQuoted(digits);
    } else {
      text_ += digits;
    }
  }

  void WriteReal(double value) { text_ += platform::WriteJson(value); }

  void WriteQuoted(std::string_view plain) {
    text_ += '"';
    text_ += plain;
    text_ += '"';
  }

  std::string& text_;
};

}  // namespace

std::string ToJsonText(const Message& message) {
  std::string text;
  TextWriter(text).WriteMessage(message);
  return text;
}

}  // namespace PB2Json
