#include "lite/application/Brisa/util/switches/function_switch.h"

#include <limits>

#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/tiny_channel.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/channels.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/platform/windows_only.h"
#include "lite/framework/edubase/settings/settings.h"

namespace Zuz::FunctionSwitch {
namespace {

enum ChannelRule : int {
  kSsoWhileTinyIsDown = 0,
  kTinyOnly = 1,
  kSsoOnly = 2,
  kSsoIfTinyFailedAtLogin = 3,
};

std::optional<int> ReadChannelRule() {
  QString rule;
  if (!CSC::GetCommonPairValue(CSC::kStrKeyTinyOrSSORule, rule)) return std::nullopt;
  return rule.toInt();
}

unsigned Read(const char* key, unsigned fallback = 0) {
  CSC::GetCommonPairValue(key, fallback);
  return fallback;
}

// A value that stays as it was first read.
class Kept {
 public:
  constexpr explicit Kept(const char* key, unsigned fallback = 0) : key_(key), fallback_(fallback) {}

  unsigned operator*() {
    if (value_ == kNotRead) value_ = Read(key_, fallback_);
    return value_;
  }

 private:
  static constexpr unsigned kNotRead = std::numeric_limits<unsigned>::max();

  const char* key_;
  unsigned fallback_;
  unsigned value_ = kNotRead;
};

Kept g_disableShareUrl("DisableVideoFileShareUrl");
Kept g_disableLocalRtmp("DisableVideoLocalRtmp");
Kept g_disableMemberExport("DisableExportMemberList");
Kept g_disableFreetypeDowngrade("DisableFreetypeDowngrade");
Kept g_cameraCompose("CameraComposeFlag", 1);
Kept g_disableAsyncExport("DisableAsyncExportMember");
Kept g_forceRoomAuth("ForceUseEnterRoomAuth");

bool DecideOnTiny() {
  if (BaseLib::Base::IntConfigOr("notUseTiny", 0, false) != 0) return false;
  const std::optional<int> rule = ReadChannelRule();
  if (!rule) return BaseLib::Debug::IsDebugKeyExist_WithIO();
  if (rule == kSsoOnly) ZUZ_ERROR("【web】tiny功能未启用，需修改CSC来开启");
  return rule != kSsoOnly;
}

}  // namespace

bool IsConfigEnableTiny() {
  if (ZuzRuntime::Instance()->IsAppForVideoDirectorStudio() || Core::IsAppForZuz() ||
      BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_IOS) {
    return false;
  }
  static const bool enabled = DecideOnTiny();
  return enabled;
}

bool IsConfigEnableSSO() {
  if (!IsConfigEnableTiny() || ReadChannelRule() != kTinyOnly) return true;
  ZUZ_ERROR("【web】sso通道功能未启用，需修改CSC来开启");
  return false;
}

bool ConfigUseSSOWhenTinyDisconnected() {
  if (!IsConfigEnableTiny()) return true;
  if (ReadChannelRule() != kSsoWhileTinyIsDown) return false;
  ZUZ_ERROR("【web】tiny断连时用sso代替");
  return true;
}

bool CanUseSSO() {
  if (!IsConfigEnableTiny()) return true;
  if (!IsConfigEnableSSO()) return false;
  if (ReadChannelRule().value_or(kSsoIfTinyFailedAtLogin) == kSsoIfTinyFailedAtLogin) {
    auto* login = Core::FindGlobalController<ILoginCoreController>();
    return login && login->TinyConnectedWhenLogin() == ILoginCoreController::kTinyFailed;
  }
  auto* tiny = Core::FindGlobalController<IInitTinyChannelCoreController>();
  if (tiny && tiny->TinyOk()) return false;
  return ConfigUseSSOWhenTinyDisconnected() && Core::IsJorumConnected();
}

bool IsEnableHandsV2(bool) { return !Core::IsAppForD12() && Read("DisableHandsV2") == 0; }
bool IsEnableWavoSDK() { return Read("DisableWavoSDK") == 0; }
bool IsEnableQuarnMeiyanDisableByConfig() { return Read("DisableQuarnMeiyan") == 0; }
int GetDefaultNoiceControl() { return Read("NoiceCtrlLevel", 3); }
bool IsEnablemMathAnswerSheet() { return Read("DisableMathAnswerSheet") == 0; }

bool IsEnablemScreenCapExcludeModeSelect() {
  return BaseLib::PlatformUtil::DwmIsCompositionEnabled() && Read("DisableScreenCapModeSelect") == 0;
}

int GetClassRoomHeartbeatLevel() {
  static const int level = Read("ClassRoomHeartbeatLevel", 2);
  return level;
}

bool isEnableVideoFileShareUrl() { return *g_disableShareUrl == 0; }
bool isEnableVideoFileShareLocalRtmp() { return *g_disableLocalRtmp == 0; }
bool isEnableExportMemberList() { return *g_disableMemberExport == 0; }
bool isEnableFreetypeDowngrade() { return *g_disableFreetypeDowngrade == 0; }
int getCameraComposeFlag() { return *g_cameraCompose; }
bool isEnableAsyncExportMember() { return *g_disableAsyncExport == 0; }
bool isForceUseEnterRoomAuth() { return *g_forceRoomAuth != 0; }

}  // namespace Zuz::FunctionSwitch
