#pragma once

#include <QString>

#include "platform/base/json.h"

// The JSON that the service's CGIs answer with. A member of the wrong kind counts as absent.
namespace Zuz::JsonReply {

// Null unless the text is a JSON object.
inline Json::Value Parse(const QString& text) { return platform::ParseJsonObject(text.toStdString()).value_or({}); }

inline bool Succeeded(const Json::Value& reply) { return platform::JsonGet<int>(reply, "retcode") == 0; }

inline const Json::Value& ResultOf(const Json::Value& reply) { return platform::JsonMember(reply, "result"); }

inline QString Text(const Json::Value& object, std::string_view key) {
  return QString::fromStdString(platform::JsonString(object, key));
}

inline quint64 Id(const Json::Value& object, std::string_view key) {
  return platform::JsonGet<uint64_t>(object, key).value_or(0);
}

// Empty unless the member is an array.
inline const Json::Value& List(const Json::Value& object, std::string_view key) {
  const Json::Value& member = platform::JsonMember(object, key);
  return member.isArray() ? member : Json::Value::nullSingleton();
}

}  // namespace Zuz::JsonReply
