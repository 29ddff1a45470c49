/*
 * Parses a configuration text into a JSON object and answers lookups that check the type. Parser
 * must succeed first; before that, or after a failed call, lookups return nothing.
 */
#include "rtc/sdk/live/common/config/live_server_config_parser.h"

#include <json/reader.h>

#include <memory>

namespace mistra {

namespace {

constexpr int kMaxDepth = 200;

// Tests the stored type because isInt in JsonCpp also accepts a real number with a whole value,
// such as 60.0.
bool IsInteger(const Json::Value& value) { return value.type() == Json::intValue || value.type() == Json::uintValue; }

}  // namespace

bool LiveServerConfigParser::Parser(const std::string& text) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  // Set after strictMode, which writes a stackLimit of its own.
  builder["stackLimit"] = kMaxDepth;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  if (reader->parse(text.data(), text.data() + text.size(), &value, &errors) && value.isObject()) {
    value_ = std::move(value);
  } else {
    // A failed parse also drops the configuration held before.
    value_.reset();
  }
  return value_.has_value();
}

const Json::Value* LiveServerConfigParser::Find(const std::string& key) const {
  if (!value_ || key.empty() || !value_->isMember(key)) return nullptr;
  return &(*value_)[key];
}

std::optional<uint32_t> LiveServerConfigParser::GetUint32(const std::string& key) const {
  const Json::Value* value = Find(key);
  // -1 comes back as 4294967295, while 3000000000 is out of range and gives nothing.
  if (!value || !IsInteger(*value) || !value->isInt()) return std::nullopt;
  return static_cast<uint32_t>(value->asInt());
}

std::optional<bool> LiveServerConfigParser::GetBool(const std::string& key) const {
  const Json::Value* value = Find(key);
  if (!value) return std::nullopt;
  if (value->isBool()) return value->asBool();
  if (IsInteger(*value)) {
    if (value->asInt64() == 0) return false;
    if (value->asInt64() == 1) return true;
  }
  return std::nullopt;
}

std::optional<double> LiveServerConfigParser::GetDouble(const std::string& key) const {
  const Json::Value* value = Find(key);
  // Integers count as numbers, so 1 is returned as 1.0.
  if (!value || !value->isNumeric()) return std::nullopt;
  return value->asDouble();
}

std::optional<std::vector<std::string>> LiveServerConfigParser::GetStringInfolist(const std::string& key) const {
  const Json::Value* value = Find(key);
  // An array without strings gives an empty list, not a missing one.
  if (!value || !value->isArray()) return std::nullopt;
  std::vector<std::string> strings;
  for (const Json::Value& element : *value) {
    if (element.isString()) strings.push_back(element.asString());
  }
  return strings;
}

}  // namespace mistra
