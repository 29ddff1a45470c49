#pragma once

#include <QString>
#include <optional>

#include "platform/base/json.h"

// JSON in the toolkit's strings.
namespace Zuz {

// Nothing if it does not parse.
inline std::optional<Json::Value> ParseJsonText(const QString& text) {
  auto parsed = platform::ParseJson(text.toStdString());
  return parsed ? std::optional(std::move(*parsed)) : std::nullopt;
}

// Nothing unless `object` is one and its member is a string.
inline std::optional<QString> JsonTextMember(const Json::Value& object, std::string_view key) {
  const auto text = platform::JsonGet<std::string>(object, key);
  return text ? std::optional(QString::fromStdString(*text)) : std::nullopt;
}

}  // namespace Zuz
