#include <QRegularExpression>

#include "lite/application/Brisa/module/core/json_reply.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_config_test.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::UpgradeUtil {
namespace {

constexpr char kWebsiteTips[] = "修复一些已知问题";
constexpr int kVersionDots = 3;

struct WebsiteSource {
  const char* configPath;
  const char* pagePath;
  const char* member;  // Inside "result"; empty for "result" itself.
};

std::optional<WebsiteSource> SourceOfThisClient() {
  const bool lite = Core::IsAppSubTypeForLite();
  switch (BaseLib::Base::GetPlatformType()) {
    case ZUZ_PLATFORM_WINDOWS:
      return lite ? WebsiteSource{"/cgi-bin/tarn_download_speed", "/s", "win"}
                  : WebsiteSource{"/cgi-bin/tarn_download_pcClient", "/download/pcapp.html", ""};
    case ZUZ_PLATFORM_MAC:
      return lite ? WebsiteSource{"/cgi-bin/tarn_download_speed", "/s", "mac"}
                  : WebsiteSource{"/cgi-bin/tarn_download_mac", "/download/macapp.html", ""};
    default:
      return std::nullopt;
  }
}

// The installer's name carries its version after the last "_", with the suffix still attached.
QString GetVersionCodeFromUrl(const QString& url) {
  if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_WINDOWS) {
    const QString front = url.left(url.lastIndexOf('_'));
    return front.mid(front.lastIndexOf('_') + 1);
  }
  return url.mid(url.lastIndexOf('_') + 1);
}

PackageDescription DescriptionOf(const QString& reply, const WebsiteSource& source) {
  PackageDescription description{{"version", {}}};
  const Json::Value root = JsonReply::Parse(reply);
  if (!root.isObject() || !JsonReply::Succeeded(root) || !JsonReply::ResultOf(root).isObject()) return description;
  const Json::Value& result = JsonReply::ResultOf(root);
  const Json::Value& offer = *source.member ? platform::JsonMember(result, source.member) : result;
  description["url"] = JsonReply::Text(offer, "download_url");
  description["downloadpageurl"] = "https://" + Hosts::CourseSite() + source.pagePath;
  const QString version = JsonReply::Text(offer, "version");
  description["version"] = version.count('.') == kVersionDots ? version : GetVersionCodeFromUrl(description["url"]);
  description["tips"] = kWebsiteTips;
  description["md5"] = JsonReply::Text(offer, "md5");
  return description;
}

// The number that a part of a version begins with; a part without one counts as 0.
quint64 LeadingNumber(const QString& part) {
  static const QRegularExpression digits("^\\d+");
  return digits.match(part).captured().toULongLong();
}

}  // namespace

bool IsNewerVersion(const QString& offered, const QString& running) {
  const QStringList offeredParts = offered.split('.');
  const QStringList runningParts = running.split('.');
  for (int i = 0; i < offeredParts.size() && i < runningParts.size(); ++i) {
    const quint64 mine = LeadingNumber(runningParts[i]);
    const quint64 theirs = LeadingNumber(offeredParts[i]);
    if (mine != theirs) return mine < theirs;
  }
  return false;
}

void CheckUpgradeByOffcialWebsite(CCoreControllerBase* controller,
                                  CZuzFunction<void(bool, PackageDescription)> callback) {
  if (!ZUZ_CHECK_AS(AssertCheck, Core::IsAppForZuz(), "Zuz::Core::IsAppForZuz()")) return callback(false, {});
  const std::optional<WebsiteSource> source = SourceOfThisClient();
  if (!source) return callback(false, {});
  const QString address = "https://" + Hosts::ConfigHost() + source->configPath;
  ZUZ_INFO("configUrl={}", address);
  Net::CallWebCGI(
      controller, address,
      [address, callback, source = *source](Net::NetErrorInfo error, QString reply) {
        ZUZ_INFO("configUrl={},error={},rsp={}", address, error.errorCode, reply);
        if (auto* tester = Core::FindGlobalController<IUIUpgradeConfigTestWndController>()) {
          if (const QString text = tester->GetTestOfficialWebsiteConfigText(); !text.isEmpty()) {
            reply = text;
            ZUZ_INFO("use test rsp={}", reply);
          }
        }
        const PackageDescription description = DescriptionOf(reply, source);
        const auto url = description.find("url");
        const bool hasNew = IsNewerVersion(description.at("version"), Core::Ver_GetBuildVerString()) &&
                            url != description.end() && !url->second.isEmpty();
        if (callback.IsCallable()) callback(hasNew, description);
      },
      false, true);
}

}  // namespace Zuz::UpgradeUtil
