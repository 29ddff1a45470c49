#include "platform/base/json.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

#include "platform/base/text.h"

namespace platform {
namespace {

constexpr int kMaxNesting = 200;

std::string Write(const Json::Value& value, const char* indentation) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = indentation;
  builder["commentStyle"] = "None";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

std::string OnOneLine(std::string_view text) {
  std::string line;
  for (const std::string_view word : SplitWords(text)) {
    if (word != "*") line.append(line.empty() ? "" : " ").append(word);
  }
  return line;
}

}  // namespace

Result<Json::Value> ParseJson(std::string_view text) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["failIfExtra"] = true;
  builder["stackLimit"] = kMaxNesting;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  try {
    if (reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return value;
  } catch (const Json::Exception& exception) {
    errors = exception.what();
  }
  return Failure{"malformed JSON: " + OnOneLine(errors)};
}

Result<Json::Value> ParseJsonObject(std::string_view text) {
  auto value = ParseJson(text);
  if (value && !value->isObject()) return Failure{"not a JSON object"};
  return value;
}

std::string WriteJson(const Json::Value& value) { return Write(value, ""); }
std::string WriteJsonIndented(const Json::Value& value) { return Write(value, "  ") + '\n'; }

const Json::Value& JsonMember(const Json::Value& object, std::string_view key) {
  if (key.empty()) key = "";  // jsoncpp takes a null key for an array index.
  const Json::Value* member = object.isObject() ? object.find(key.data(), key.data() + key.size()) : nullptr;
  return member ? *member : Json::Value::nullSingleton();
}

template <typename T>
std::optional<T> JsonAs(const Json::Value& value) {
  if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    if (!value.isArray()) return std::nullopt;
    T texts;
    for (const Json::Value& element : value) {
      if (!element.isString()) return std::nullopt;
      texts.push_back(element.asString());
    }
    return texts;
  } else {
    if (!value.is<T>()) return std::nullopt;
    return value.as<T>();
  }
}

template std::optional<bool> JsonAs(const Json::Value&);
template std::optional<int> JsonAs(const Json::Value&);
template std::optional<unsigned> JsonAs(const Json::Value&);
template std::optional<int64_t> JsonAs(const Json::Value&);
template std::optional<uint64_t> JsonAs(const Json::Value&);
template std::optional<double> JsonAs(const Json::Value&);
template std::optional<std::string> JsonAs(const Json::Value&);
template std::optional<std::vector<std::string>> JsonAs(const Json::Value&);

}  // namespace platform
