#pragma once

#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/json_text.h"

// What the login pages share in reading their calls.
namespace Zuz::Login {

inline QString UnparsableReply() { return WebKit::JsError("Json解析失败"); }

// A cookie's value comes as a string or as an integer of up to 64 bits. Nothing for any other.
inline std::optional<QString> CookieValue(const Json::Value& object, const QString& name) {
  const Json::Value& value = platform::JsonMember(object, name.toStdString());
  if (value.isString()) return QString::fromStdString(value.asString());
  if (value.isUInt64()) return QString::number(value.asUInt64());
  if (value.isInt64()) return QString::number(value.asInt64());
  return std::nullopt;
}

}  // namespace Zuz::Login
