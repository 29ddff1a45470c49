#include "lite/application/Brisa/util/core/version.h"

#include <atomic>

#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/framework/edubase/base/app_identity.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Core {
namespace {

std::atomic<bool> g_isCurrentPakIsBetaVersion = false;

}  // namespace

int Ver_GetProtoVer() {
  static std::atomic<bool> warned = false;
  if (IsAppForD12() && !warned.exchange(true)) {
    UIUtil::ShowMsgBoxAsync(nullptr, "协议版本号太低！ 容易和GF版本混淆。请重新编译新版本。", "严重错误");
  }
  return kProtoVersion;
}

QString Ver_GetBuildVerString() {
  return zuzSprintfSafeFmt("{}.{}.{}.{}{}", kVersionMajor, kVersionMinor, kVersionPatch, kBuildNumber,
                           g_isCurrentPakIsBetaVersion ? " Beta" : "");
}

QString Ver_GetAppShortName() { return BaseLib::Core::GetAppShortName(); }

QString GetDomainString() { return BaseLib::Core::GetAppDomainName(); }

void FrameworkPrivite::SetCurrentPkgIsBetaVer(bool beta) { g_isCurrentPakIsBetaVersion = beta; }

void FrameworkPrivite::LogVersion(const char* occasion) {
  ZUZ_LOG("Ver", "{}: isForD12:{} protoVer:{}, buildNumber:{}, Ver({}.{}.{})", occasion, IsAppForD12(), kProtoVersion,
          kBuildNumber, kVersionMajor, kVersionMinor, kVersionPatch);
}

}  // namespace Zuz::Core
