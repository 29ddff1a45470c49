/*
 * Turns a protobuf message into a JSON value by walking it through reflection. ToJsonObjMap lists
 * the fields that are set, picks a member name for each and hands it to ToJson or ToJsonArray,
 * which write the value and call ToJsonObjMap again for a nested message. Failure counts are added
 * up on the way back, but no case here reports one, so the total is 0. The same NameMap is passed
 * down to nested messages.
 */
#include <vector>

#include "lite/application/Brisa/util/PB2Json/pb2json.h"
#include "lite/application/Brisa/util/net/hex_escape.h"
#include "platform/base/json.h"

namespace PB2Json {

const std::string& MemberName(const FieldDescriptor* field, const NameMap& names) {
  // Spares building the key when there is nothing to look up. The result refers to the descriptor
  // or to the map, so it must not outlive a map made for the call.
  if (names.empty()) return field->name();
  // The type name is the short one, so two types with the same name in different packages share an
  // entry.
  const auto found = names.find(field->containing_type()->name() + '.' + field->name());
  return found == names.end() ? field->name() : found->second;
}

int ToJsonObj(const Message& message, Json::Value& json) { return ToJsonObjMap(message, json, {}); }

int ToJsonObjMap(const Message& message, Json::Value& json, const NameMap& names) {
  std::vector<const FieldDescriptor*> fields;
  // Lists singular fields that are present and repeated ones that have elements, so an empty list
  // leaves no member at all.
  message.GetReflection()->ListFields(message, &fields);
  int failures = 0;
  for (const FieldDescriptor* field : fields) {
    const auto write = field->is_repeated() ? ToJsonArray : ToJson;
    failures += write(message, field, json, MemberName(field, names), names);
  }
  return failures;
}

int ToJson(const Message& message, const FieldDescriptor* field, Json::Value& json, const std::string& member,
           const NameMap& names) {
  const Reflection* reflection = message.GetReflection();
  // Creates the member as null if it is missing. A value already there is overwritten, except that
  // a nested message adds to an existing object.
  Json::Value& value = json[member];
  switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      value = reflection->GetInt32(message, field);
      break;
    case FieldDescriptor::CPPTYPE_UINT32:
      value = reflection->GetUInt32(message, field);
      break;
    case FieldDescriptor::CPPTYPE_INT64:
    case FieldDescriptor::CPPTYPE_UINT64:
      SetJsonValue(message, field, value, reflection);
      break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
      value = reflection->GetDouble(message, field);
      break;
    case FieldDescriptor::CPPTYPE_FLOAT:
      // The float is widened to double, so 0.1f is written with its real value, about
      // 0.10000000149.
      value = reflection->GetFloat(message, field);
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      value = reflection->GetBool(message, field);
      break;
    case FieldDescriptor::CPPTYPE_ENUM:
      // Gives the number even if the enumeration does not declare it; reading such a number back
      // counts as a failure.
      value = reflection->GetEnumValue(message, field);
      break;
    case FieldDescriptor::CPPTYPE_STRING:
      value = Zuz::Escape::EscapeStringToHex(reflection->GetString(message, field));
      break;
    case FieldDescriptor::CPPTYPE_MESSAGE:
      // Adding a member to anything but an object or null would throw.
      if (!value.isObject()) value = Json::nullValue;
      return ToJsonObjMap(reflection->GetMessage(message, field), value, names);
  }
  return 0;
}

int ToJsonArray(const Message& message, const FieldDescriptor* field, Json::Value& json, const std::string& member,
                const NameMap& names) {
  const Reflection* reflection = message.GetReflection();
  // Replaces what was there, unlike a nested message, so writing a list twice does not double it.
  Json::Value& array = json[member] = Json::arrayValue;
  int failures = 0;
  for (int i = 0, size = reflection->FieldSize(message, field); i < size; ++i) {
    switch (field->cpp_type()) {
      case FieldDescriptor::CPPTYPE_INT32:
        array.append(reflection->GetRepeatedInt32(message, field, i));
        break;
      case FieldDescriptor::CPPTYPE_UINT32:
        array.append(reflection->GetRepeatedUInt32(message, field, i));
        break;
      case FieldDescriptor::CPPTYPE_INT64:
      case FieldDescriptor::CPPTYPE_UINT64:
        AddJsonValue(message, field, array, reflection, i);
        break;
      case FieldDescriptor::CPPTYPE_DOUBLE:
        array.append(reflection->GetRepeatedDouble(message, field, i));
        break;
      case FieldDescriptor::CPPTYPE_FLOAT:
        array.append(reflection->GetRepeatedFloat(message, field, i));
        break;
      case FieldDescriptor::CPPTYPE_BOOL:
        array.append(reflection->GetRepeatedBool(message, field, i));
        break;
      case FieldDescriptor::CPPTYPE_ENUM:
        array.append(reflection->GetRepeatedEnumValue(message, field, i));
        break;
      case FieldDescriptor::CPPTYPE_STRING:
        array.append(Zuz::Escape::EscapeStringToHex(reflection->GetRepeatedString(message, field, i)));
        break;
      case FieldDescriptor::CPPTYPE_MESSAGE:
        // append returns the new element, which the recursion fills in place; an element with no
        // set fields stays null.
        failures +=
            ToJsonObjMap(reflection->GetRepeatedMessage(message, field, i), array.append(Json::nullValue), names);
        break;
    }
  }
  return failures;
}

// A page's numbers are doubles, which cannot hold every 64-bit integer; hence the text.
void SetJsonValue(const Message& message, const FieldDescriptor* field, Json::Value& json,
                  const Reflection* reflection) {
  // As a double, 9007199254740993, which is 2^53 + 1, would already become 9007199254740992.
  if (field->cpp_type() == FieldDescriptor::CPPTYPE_INT64) {
    json = std::to_string(reflection->GetInt64(message, field));
  } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_UINT64) {
    json = std::to_string(reflection->GetUInt64(message, field));
  }
}

void AddJsonValue(const Message& message, const FieldDescriptor* field, Json::Value& array,
                  const Reflection* reflection, int index) {
  if (field->cpp_type() == FieldDescriptor::CPPTYPE_INT64) {
    array.append(std::to_string(reflection->GetRepeatedInt64(message, field, index)));
  } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_UINT64) {
    array.append(std::to_string(reflection->GetRepeatedUInt64(message, field, index)));
  }
}

QString GetJsonOutputString(const Json::Value& json) { return QString::fromStdString(platform::WriteJson(json)); }

}  // namespace PB2Json
