#include "lite/application/Brisa/module/webkit/base/js_reply.h"

#include "lite/framework/edubase/edudebug/check.h"
#include "platform/base/json.h"

namespace Zuz::WebKit {

QString JsonText(const Json::Value& value) { return QString::fromStdString(platform::WriteJson(value)); }

QString JsReply(int retcode, const QString& msg, const QString& result) {
  Json::Value reply;
  reply["retcode"] = retcode;
  reply["msg"] = msg.toStdString();
  reply["result"] = result.toStdString();
  return JsonText(reply);
}

std::optional<QString> ParseParam(const QString& param, Json::Value& root, ParseMessages messages) {
  auto parsed = platform::ParseJson(param.toStdString());
  if (parsed && parsed->isNull()) {
    ZUZ_REPORT(RequireCheck, "Json value is null");
    ZUZ_REPORT(AssertCheck, "false");
    return JsError(messages.null);
  }
  if (!parsed || !parsed->isObject()) return JsError(messages.malformed);
  root = std::move(*parsed);
  return std::nullopt;
}

QString Refuse(const char* file, int line, const char* condition, const QString& msg) {
  BaseLib::Debug::OnAssertFailed(BaseLib::Debug::RequireCheck, file, line, condition);
  BaseLib::Debug::OnAssertFailed(BaseLib::Debug::AssertCheck, file, line, "bPass");
  return JsError(msg);
}

std::optional<QString> TextOf(const Json::Value& value) {
  if (value.isArray() || value.isObject()) return std::nullopt;
  return QString::fromStdString(value.asString());
}

std::optional<int> IntOf(const Json::Value& value) {
  return value.isConvertibleTo(Json::intValue) ? std::optional(value.asInt()) : std::nullopt;
}

std::optional<unsigned> UIntOf(const Json::Value& value) {
  return value.isConvertibleTo(Json::uintValue) ? std::optional(value.asUInt()) : std::nullopt;
}

std::optional<QString> NameOf(const Json::Value& value) {
  if (value.isString()) return TextOf(value);
  if (value.isUInt()) return QString::number(value.asUInt());
  if (value.isInt()) return QString::number(static_cast<unsigned>(value.asInt()));
  return std::nullopt;
}

QString StringOf(const Json::Value& value) { return value.isString() ? *TextOf(value) : QString(); }

}  // namespace Zuz::WebKit
