#include "lite/application/Brisa/util/Upgrade/upgrade_package.h"

#include <QUrl>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/convert.h"
#include "platform/base/json.h"

namespace Zuz::UpgradeUtil {
namespace {

constexpr int kThisOsLevel = 0;

void CopyKey(const Json::Value& item, const std::string& key, PackageDescription& out, bool required) {
  if (const auto text = platform::JsonGet<std::string>(item, key)) {
    out[key] = QString::fromStdString(*text);
    return;
  }
  out[key].clear();
  if (required) ZUZ_CHECK_AS(AssertCheck, false, "required upgrade item key");
}

unsigned ProtoVersionOf(const Json::Value& item) {
  const Json::Value& value = platform::JsonMember(item, "protover");
  if (value.isNull()) return 0;
  if (const auto number = platform::JsonAs<unsigned>(value)) return *number;
  if (const auto text = platform::JsonAs<std::string>(value)) {
    quint32 version = 0;
    Util::Convert::StringToDWordA(text->c_str(), version);
    return version;
  }
  ZUZ_CHECK_AS(AssertCheck, false, "protover");
  return 0;
}

// An address without a scheme gets one, the rest stays as it was written.
template <class Trace>
void AddSchemeIfMissing(QString& address, const char* scheme, Trace trace) {
  QUrl url(address, QUrl::TolerantMode);
  if (address.isEmpty() || !url.isValid() || !url.scheme().isEmpty()) return;
  url = QUrl(QString(scheme) + "://" + address, QUrl::TolerantMode);
  address = url.toString();
  trace(address);
}

}  // namespace

OfferedPackage ParseUpgradePkgInfo(const Json::Value& root, const QString& member) {
  OfferedPackage offered;
  if (!root.isObject()) return offered;
  const Json::Value& item = platform::JsonMember(root, member.toStdString());
  if (!item.isObject()) return offered;

  offered.protoVersion = ProtoVersionOf(item);
  PackageDescription& out = offered.description;
  for (const char* key : {"url", "version", "tips"}) CopyKey(item, key, out, true);
  for (const char* key : {"forceupgradeprotoverrange", "downloadpageurl", "minosversion", "md5"}) {
    CopyKey(item, key, out, false);
  }
  AddSchemeIfMissing(out["url"], "http", [](const QString& url) { ZUZ_INFO("安装包下载url变更为{}", url); });
  AddSchemeIfMissing(out["downloadpageurl"], "https",
                     [](const QString& url) { ZUZ_INFO("downloadpageurl变更为{}", url); });
  if (member == "beta") {
    for (const char* key : {"tailrange", "timerange", "uinrange", "protorange"}) CopyKey(item, key, out, false);
  }
  return offered;
}

bool IsOsSupportUpdate(const PackageDescription& description) {
  const auto found = description.find("minosversion");
  if (found == description.end() || found->second.isEmpty()) {
    ZUZ_INFO("【升级检测】未配置支持操作系统属性");
    return true;
  }
  const int minimum = found->second.toInt();
  const bool supported = minimum <= kThisOsLevel;
  ZUZ_INFO("【升级检测】当前系统 {} 升级:, current os:{}, support os:{}", supported, kThisOsLevel, minimum);
  return supported;
}

}  // namespace Zuz::UpgradeUtil
