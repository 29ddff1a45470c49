#include "lite/application/Brisa/util/csc/common_pairs.h"

#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/base/json.h"

namespace Zuz::CSC {
namespace {

using platform::JsonMember;

constexpr char kStoredPairsKey[] = "CommonCSCFromCache";

Json::Value g_KestoCommonPairSet;

const Json::Value& FindPair(const QString& key) {
  std::string stored;
  if (g_KestoCommonPairSet.isNull() && BaseLib::Base::GetConfig(kStoredPairsKey, stored, false)) {
    const auto pairs = platform::ParseJson(stored);
    if (ZUZ_CHECK(pairs)) g_KestoCommonPairSet = *pairs;
  }
  return JsonMember(g_KestoCommonPairSet, key.toStdString());
}

}  // namespace

bool GetCommonPairValue(const QString& key, QString& value, bool) {
  const Json::Value& pair = FindPair(key);
  if (pair.isString()) value = QString::fromStdString(pair.asString());
  return pair.isString();
}

bool GetCommonPairValue(const QString& key, unsigned& value, bool) {
  QString text;
  bool isNumber = false;
  if (GetCommonPairValue(key, text)) value = text.toUInt(&isNumber);
  return isNumber;
}

bool GetCommonPairStrArray(const QString& key, std::vector<QString>& values, bool) {
  const Json::Value& msgArray = FindPair(key);
  if (msgArray.isNull()) return false;
  ZUZ_REQUIRE(msgArray.isArray(), false);
  for (const Json::Value& element : msgArray) {
    if (element.isConvertibleTo(Json::stringValue)) values.push_back(QString::fromStdString(element.asString()));
  }
  return true;
}

void FetchCommonCSCFromKESTO() {
  const char* path = Core::IsAppForZuz() ? "/cgi-bin/pczuz_qtzuz_commoncsc" : "/cgi-bin/pczuz_qtplimsoll_commoncsc";
  Net::CallWebCGI(Core::GetGoloableController(), "https://" + Hosts::ConfigHost() + path,
                  [](Net::NetErrorInfo error, const QString& reply) {
                    if (ZUZ_CHECK(error.errorCode == 0)) OnCommonPairsReply(reply.toUtf8().constData());
                  });
}

void OnCommonPairsReply(const std::string& reply) {
  const auto parsed = platform::ParseJson(reply);
  if (!parsed) return;
  const Json::Value& root = *parsed;
  ZUZ_REQUIRE(root.isObject());
  if (root.isMember("retcode") && platform::JsonGet<int>(root, "retcode") != 0) return;
  const Json::Value& pairs = JsonMember(JsonMember(root, "result"), "commonpairset");
  if (!pairs.isObject()) return;
  BaseLib::Base::SetConfig(kStoredPairsKey, platform::WriteJsonIndented(pairs), false);
  g_KestoCommonPairSet = pairs;
}

}  // namespace Zuz::CSC
