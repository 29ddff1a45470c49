#pragma once

#include <json/value.h>

#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

// Converts between protobuf messages and the JSON that hosted pages speak. Any thread; no state.
//
//   32-bit integer   number, or decimal text when read     enumeration     the value's number
//   64-bit integer   decimal text, or a number when read   string, bytes   hex-escaped text, or plain text when read
//   float, double    real (5.0, never 5)                   message         object; null is written for an empty one
//
// Both directions add to their target and never stop at a failure. An int result counts the fields and elements that
// did not convert.
namespace PB2Json {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// From "<short name of the message type>.<field>" to the member name that stands for the field, at any depth.
using NameMap = std::map<std::string, std::string>;
const std::string& MemberName(const FieldDescriptor* field, const NameMap& names);

// Message to JSON. Only fields that are set are written; `json` must be null or an object.
int ToJsonObj(const Message& message, Json::Value& json);
int ToJsonObjMap(const Message& message, Json::Value& json, const NameMap& names);
int ToJson(const Message& message, const FieldDescriptor* field, Json::Value& json, const std::string& member,
           const NameMap& names);
int ToJsonArray(const Message& message, const FieldDescriptor* field, Json::Value& json, const std::string& member,
                const NameMap& names);

// These two write 64-bit integers, and do nothing for other fields.
void SetJsonValue(const Message& message, const FieldDescriptor* field, Json::Value& json,
                  const Reflection* reflection);
void AddJsonValue(const Message& message, const FieldDescriptor* field, Json::Value& array,
                  const Reflection* reflection, int index);

// One line without white space, members sorted by name.
QString GetJsonOutputString(const Json::Value& json);
// The same line for what ToJsonObj gives, but several times faster, since no JSON value is built on the way.
std::string ToJsonText(const Message& message);

// JSON to message. A member that names no field is ignored by ToPb and ToPbMap, and is a failure to ToPb2.
int ToPb(Message& message, const Json::Value& json);
int ToPbMap(Message& message, const Json::Value& json, const NameMap& names);
int ToPb2(Message& message, const Json::Value& json);
int ToPbSingle(const Json::Value& json, const FieldDescriptor* field, Message& message, const NameMap& names);
int ToPbRepeated(const Json::Value& array, const FieldDescriptor* field, Message& message, const NameMap& names);

// These two store an integer, and return whether they did.
bool SetPbValue(const Json::Value& json, const FieldDescriptor* field, Message& message, const Reflection* reflection);
bool AddPbValue(const Json::Value& json, const FieldDescriptor* field, Message& message, const Reflection* reflection);

bool check_type(Json::ValueType json_type, FieldDescriptor::CppType field_type);

// Read a whole number that fits, or decimal text; text that is no such number reads as 0. Anything else is reported
// and leaves `value` alone. Unsigned 64-bit numbers are read as signed ones, so the upper half must come as text.
bool GetIntFromJsonValue(const Json::Value& json, int32_t& value);
bool GetDWordFromJsonValue(const Json::Value& json, uint32_t& value);
bool GetInt64FromJsonValue(const Json::Value& json, int64_t& value);
bool GetUint64FromJsonValue(const Json::Value& json, uint64_t& value);

}  // namespace PB2Json
