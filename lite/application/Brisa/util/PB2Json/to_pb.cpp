/*
 * Fills a protobuf message from a JSON value through reflection. ToPbMap goes through the
 * message's fields and ToPb2 through the JSON's members; both hand each match to PutMember, which
 * sends lists to ToPbRepeated and the rest to ToPbSingle. Those two end in PutValue, which checks
 * the JSON type before it stores, and goes back to ToPbMap for a nested message. Failures are
 * counted while the work goes on, so a message can be partly filled when the count is not 0.
 */
#include "lite/application/Brisa/util/PB2Json/pb2json.h"
#include "lite/application/Brisa/util/net/hex_escape.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace PB2Json {
namespace {

// Where a value goes: a singular field is set, a repeated one is appended to.
struct Destination {
  Message& message;
  const FieldDescriptor* field;
  const Reflection* reflection;

  // The setter and the adder must have the same signature, since Method is one type for both; only
  // the one that suits the field is called.
  template <class Method, class Value>
  void Put(Method set, Method add, Value value) const {
    (reflection->*(field->is_repeated() ? add : set))(&message, field, std::move(value));
  }

  Message& SubMessage() const {
    // A singular submessage that is already there is reused, so its other fields survive; a
    // repeated one is new each time.
    return *(field->is_repeated() ? reflection->AddMessage(&message, field)
                                  : reflection->MutableMessage(&message, field));
  }
};

bool PutInteger(const Json::Value& json, const Destination& to) {
  // Integer is deduced from the getter. The value is read into a local first, so a refused one
  // leaves the message as it was.
  const auto put = [&]<class Integer>(bool (*get)(const Json::Value&, Integer&), auto set, auto add) {
    Integer value{};
    if (!get(json, value)) return false;
    to.Put(set, add, value);
    return true;
  };
  switch (to.field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      return put(GetIntFromJsonValue, &Reflection::SetInt32, &Reflection::AddInt32);
    case FieldDescriptor::CPPTYPE_UINT32:
      return put(GetDWordFromJsonValue, &Reflection::SetUInt32, &Reflection::AddUInt32);
    case FieldDescriptor::CPPTYPE_INT64:
      return put(GetInt64FromJsonValue, &Reflection::SetInt64, &Reflection::AddInt64);
    case FieldDescriptor::CPPTYPE_UINT64:
      return put(GetUint64FromJsonValue, &Reflection::SetUInt64, &Reflection::AddUInt64);
    default:
      return false;
  }
}

// Converts a singular field or one element, and returns the failures.
int PutValue(const Json::Value& json, const FieldDescriptor* field, Message& message, const NameMap& names) {
  if (!check_type(json.type(), field->cpp_type())) return 1;
  const Destination to{message, field, message.GetReflection()};
  switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
    case FieldDescriptor::CPPTYPE_UINT32:
    case FieldDescriptor::CPPTYPE_INT64:
    case FieldDescriptor::CPPTYPE_UINT64:
      return (field->is_repeated() ? AddPbValue : SetPbValue)(json, field, message, to.reflection) ? 0 : 1;
    case FieldDescriptor::CPPTYPE_DOUBLE:
      to.Put(&Reflection::SetDouble, &Reflection::AddDouble, json.asDouble());
      break;
    case FieldDescriptor::CPPTYPE_FLOAT:
      to.Put(&Reflection::SetFloat, &Reflection::AddFloat, json.asFloat());
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      to.Put(&Reflection::SetBool, &Reflection::AddBool, json.asBool());
      break;
    case FieldDescriptor::CPPTYPE_ENUM: {
      // A number above the int range, such as 3000000000, passes check_type, but asInt would throw
      // on it; isInt keeps it out.
      const auto* value = json.isInt() ? field->enum_type()->FindValueByNumber(json.asInt()) : nullptr;
      if (!value) return 1;
      to.Put(&Reflection::SetEnum, &Reflection::AddEnum, value);
      break;
    }
    case FieldDescriptor::CPPTYPE_STRING:
      to.Put(&Reflection::SetString, &Reflection::AddString, Zuz::Escape::UnescapeStringFromHex(json.asString()));
      break;
    case FieldDescriptor::CPPTYPE_MESSAGE:
      // The submessage is made before its members are read, so a repeated element with bad members
      // is still added, partly filled.
      return ToPbMap(to.SubMessage(), json, names);
  }
  return 0;
}

int PutMember(const Json::Value& json, const FieldDescriptor* field, Message& message, const NameMap& names) {
  // A list for a singular field, or a single value for a repeated one, is one failure and stores
  // nothing.
  if (!ZUZ_ASSERT(json.isArray() == field->is_repeated())) return 1;
  return field->is_repeated() ? ToPbRepeated(json, field, message, names) : ToPbSingle(json, field, message, names);
}

}  // namespace

int ToPb(Message& message, const Json::Value& json) { return ToPbMap(message, json, {}); }

int ToPbMap(Message& message, const Json::Value& json, const NameMap& names) {
  if (!json.isObject()) return 1;
  const google::protobuf::Descriptor* type = message.GetDescriptor();
  int failures = 0;
  for (int i = 0; i < type->field_count(); ++i) {
    const FieldDescriptor* field = type->field(i);
    const std::string& name = MemberName(field, names);
    // find returns null for a missing member and, unlike operator[], adds nothing.
    if (const Json::Value* member = json.find(name.data(), name.data() + name.size())) {
      failures += PutMember(*member, field, message, names);
    }
  }
  return failures;
}

int ToPb2(Message& message, const Json::Value& json) {
  if (!json.isObject()) return 1;
  int failures = 0;
  for (auto member = json.begin(); member != json.end(); ++member) {
    const FieldDescriptor* field = message.GetDescriptor()->FindFieldByName(member.name());
    // Strict for the top level only: nested messages are read by ToPbMap, which skips names it
    // does not know.
    failures += field ? PutMember(*member, field, message, {}) : 1;
  }
  return failures;
}

int ToPbSingle(const Json::Value& json, const FieldDescriptor* field, Message& message, const NameMap& names) {
  return PutValue(json, field, message, names);
}

int ToPbRepeated(const Json::Value& array, const FieldDescriptor* field, Message& message, const NameMap& names) {
  // An empty list counts as a failure, and a first element of the wrong type refuses the whole
  // list as one failure.
  if (!array.isArray() || array.empty() || !check_type(array[0].type(), field->cpp_type())) return 1;
  int failures = 0;
  for (const Json::Value& element : array) {
    const int failed = PutValue(element, field, message, names);
    // Elements after the break below are neither read nor counted: with 1 and 2 declared, [1, 9,
    // 2] stores 1 and returns 1.
    failures += failed;
    // A number that the enumeration does not declare ends the list; any other bad element is only left out.
    if (failed && field->enum_type() && element.isInt() && element.type() != Json::realValue) break;
  }
  return failures;
}

bool SetPbValue(const Json::Value& json, const FieldDescriptor* field, Message& message, const Reflection* reflection) {
  return !field->is_repeated() && PutInteger(json, {message, field, reflection});
}

bool AddPbValue(const Json::Value& json, const FieldDescriptor* field, Message& message, const Reflection* reflection) {
  return field->is_repeated() && PutInteger(json, {message, field, reflection});
}

bool check_type(Json::ValueType json_type, FieldDescriptor::CppType field_type) {
  const bool integer = json_type == Json::intValue || json_type == Json::uintValue;
  switch (field_type) {
    case FieldDescriptor::CPPTYPE_INT32:
    case FieldDescriptor::CPPTYPE_UINT32:
    case FieldDescriptor::CPPTYPE_INT64:
    case FieldDescriptor::CPPTYPE_UINT64:
      // Range is not checked here: 3000000000 passes for a signed 32-bit field and is refused
      // later by GetIntFromJsonValue.
      return integer || json_type == Json::stringValue;
    case FieldDescriptor::CPPTYPE_ENUM:
      return integer;
    case FieldDescriptor::CPPTYPE_DOUBLE:
    case FieldDescriptor::CPPTYPE_FLOAT:
      // An integer is refused, so 5 fails for a double field where 5.0 is stored.
      return json_type == Json::realValue;
    case FieldDescriptor::CPPTYPE_BOOL:
      return json_type == Json::booleanValue;
    case FieldDescriptor::CPPTYPE_STRING:
      return json_type == Json::stringValue;
    case FieldDescriptor::CPPTYPE_MESSAGE:
      return json_type == Json::objectValue;
  }
  return false;
}

}  // namespace PB2Json
