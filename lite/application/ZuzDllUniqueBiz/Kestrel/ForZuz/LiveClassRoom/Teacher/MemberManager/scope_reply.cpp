#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberManager/scope_reply.h"

#include <json/json.h>

#include <memory>

namespace Zuz::MemberManager {

bool IsCgiRspSucceed(const QString& reply, QString& message, int errorCode, Json::Value& root,
                     const char* networkError) {
  if (errorCode != 0) {
    message += QString::fromUtf8(networkError).replace("{}", QString::number(errorCode));
    return false;
  }
  Json::Value parsed;
  Json::CharReaderBuilder builder;
  const std::string text = reply.toStdString();
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &parsed, nullptr) || !parsed.isObject()) {
    message += QString::fromUtf8("(回包解析失败)");
    return false;
  }
  if (!parsed["retcode"].isInt()) {
    message += QString::fromUtf8("(协议回包错误)");
    return false;
  }
  if (parsed["retcode"].asInt() == 0 && parsed.isMember("result")) {
    root = std::move(parsed);
    return true;
  }
  message += QString::fromUtf8("(业务错误:%1)").arg(parsed["retcode"].asInt());
  return false;
}

}  // namespace Zuz::MemberManager
