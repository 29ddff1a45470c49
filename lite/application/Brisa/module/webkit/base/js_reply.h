#pragma once

#include <json/value.h>

#include <QString>
#include <algorithm>
#include <optional>

// The parameters of page calls, and the envelope of their answers: {"msg", "result", "retcode"}.
namespace Zuz::WebKit {

enum RetCode : int { kRetSuccess = 0, kRetRefused = 1, kRetNoInterface = 2 };

// Success with nothing to return.
inline constexpr char kJsSuccess[] = R"({"retcode":0, "msg":"success", "result":""})";

QString JsReply(int retcode, const QString& msg, const QString& result = {});
inline QString JsResult(const QString& result) { return JsReply(kRetSuccess, "success", result); }
inline QString JsError(const QString& msg) { return JsReply(kRetRefused, msg); }
QString JsonText(const Json::Value& value);

// What a call answers to a parameter that is no JSON object, and to a null one. The calls differ in their wording.
struct ParseMessages {
  const char* malformed = "非法json字符串";
  const char* null = "Json解析失败!";
};

inline constexpr ParseMessages kStrictParse{.null = "Error: Json解析失败!"};
inline constexpr ParseMessages kLenientParse{kStrictParse.null, kStrictParse.null};
inline constexpr ParseMessages kNullIsMalformed{.null = ParseMessages{}.malformed};

// Gives the refusal, or nothing when `root` holds an object.
std::optional<QString> ParseParam(const QString& param, Json::Value& root, ParseMessages messages = {});
// Reports the failed condition and gives the answer.
QString Refuse(const char* file, int line, const char* condition, const QString& msg);

// Members as pages give them, in whatever type. Null reads as empty or 0, and what has no such form as nothing.
std::optional<QString> TextOf(const Json::Value& value);
inline QString TextOrEmpty(const Json::Value& value) { return TextOf(value).value_or(QString()); }
inline bool HasText(const Json::Value& object, const char* key) { return object.isMember(key) && TextOf(object[key]); }
std::optional<int> IntOf(const Json::Value& value);
std::optional<unsigned> UIntOf(const Json::Value& value);
// A string, or an integer as an unsigned decimal. Nothing for null too.
std::optional<QString> NameOf(const Json::Value& value);
// Empty unless it is a string.
QString StringOf(const Json::Value& value);

// Cuts a length or position from a page down to what the X server can draw.
inline int ClampToScreenRange(int pixels) {
  constexpr int kLargest = 16384;
  return std::clamp(pixels, -kLargest, kLargest);
}

}  // namespace Zuz::WebKit

// In a handler that returns the answer: declares `root`, the parameter's object, or refuses the call.
#define JS_PARSE(root, param, ...)                                                                               \
  Json::Value root##Parsed;                                                                                      \
  if (auto refusal = ::Zuz::WebKit::ParseParam(param, root##Parsed __VA_OPT__(, ) __VA_ARGS__)) return *refusal; \
  const Json::Value& root = root##Parsed

// Refuses the call with `msg` unless the condition holds.
#define JS_REQUIRE(condition, msg)                                                       \
  do {                                                                                   \
    if (!(condition)) return ::Zuz::WebKit::Refuse(__FILE__, __LINE__, #condition, msg); \
  } while (false)
