/*
 * Tells the rest of the program its names and its domain. They come from the host object that
 * ZuzRuntime holds; without one, a fault is raised and a fallback is returned. For the domain,
 * that fallback is the deployment's own, read from the settings.
 */
#include "lite/framework/edubase/base/app_identity.h"

#include "lite/framework/edubase/base/application_host.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "platform/system/settings.h"

namespace BaseLib::Core {
namespace {

QString BizString(ICoreApplicationHost::AppBizStringType type, const QString& fallback) {
  if (auto* host = GetCoreAppHost()) return host->GetAppBizString(type);
  ZUZ_FAULT();
  return fallback;
}

}  // namespace

ICoreApplicationHost* GetCoreAppHost() { return ZuzRuntime::Instance()->GetCoreAppHost(); }

AppRunType GetAppRunType() { return ZuzRuntime::Instance()->GetRunType(); }

QString GetAppNameForWebUserAgent() { return BizString(ICoreApplicationHost::ABS_WebUserAgentName, "VOzi"); }

QString GetAppShortName() { return BizString(ICoreApplicationHost::ABS_ShortName, "VOziNullType"); }

QString GetAppFullChineseName() { return BizString(ICoreApplicationHost::ABS_FullChineseName, "客户端"); }

QString GetAppDomainName() {
  // Not done through BizString, because its fallback argument would be worked out, and the setting
  // read, even when there is a host.
  if (auto* host = GetCoreAppHost()) return host->GetAppBizString(ICoreApplicationHost::ABS_DomainName);
  ZUZ_FAULT();
  return GetDeploymentDomainName();
}

QString GetDeploymentDomainName() {
  return QString::fromStdString(platform::system::SettingString("domain", "classroom.test"));
}

QString GetAppDomainNameWithHttp() { return "http://" + GetAppDomainName(); }

QString GetAppDomainNameWithHttps() { return "https://" + GetAppDomainName(); }

}  // namespace BaseLib::Core
