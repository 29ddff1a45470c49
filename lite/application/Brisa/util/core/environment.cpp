#include "lite/application/Brisa/util/core/environment.h"

#include <utility>

#include "lite/application/Brisa/interfaces/developer.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/system/settings.h"
#include "platform/system/store.h"

namespace Zuz::Core {
namespace {

using platform::system::SettingInt;

TestEvnType g_TestEvnType = TET_NormalEvn;
int g_TestEvnParloAppid = 0;
bool g_bForceUseEnterRoomAuthInterface = false;

bool IsCourseClient() { return ZuzRuntime::Instance()->GetRunType() == AppZuz; }

void WarnDeveloperOfProductionAppid() {
  static bool firstPass = true;
  if (!BaseLib::Debug::IsDebugKeyExist_WithCache() || !std::exchange(firstPass, false)) return;
  auto* developer = FindGlobalController<IUIDeveloperController>();
  if (developer && developer->TestEventSettingRedEnd()) return;
  UIUtil::ShowMsgBoxAsync(nullptr, "开发机使用正式环境parlo appid，如果错误，请退出登录重启客户端。", "提示");
}

const char* ProductKey() {
  if (IsAppSubTypeForLite()) return "TesselLite";
  if (IsAppForZuz()) return "Tessel";
  if (IsAppForD12Teacher()) return "VykD12";
  if (IsAppForD12Student()) return "VykD12ForStu";
  ZUZ_FAULT();
  return "";
}

QString ReadChannelName() {
  const platform::system::Store store(std::string(R"(HKEY_LOCAL_MACHINE\Software\Quillon\)") + ProductKey());
  const std::string channel = store.Get<std::string>("channe").value_or("");
  return channel == "main" ? QString() : QString::fromStdString(channel);
}

}  // namespace

TestEvnType GetTestEvnType() { return g_TestEvnType; }

bool GetIsForceUseEnterRoomAuthInterface() {
  return g_bForceUseEnterRoomAuthInterface || FunctionSwitch::isForceUseEnterRoomAuth();
}

int GetBizAVEvnAppid() {
  const bool test = g_TestEvnType == TET_TestEvn_TestSSOEvn || g_TestEvnType == TET_TestEvn_NormalSSOEvn;
  if (IsAppForD12()) return test ? 100 : 101;
  return test ? 200 : 201;
}

qint64 Ver_GetSsoAppid() {
  if (IsCourseClient()) return SettingInt("course_sso_appid", 6497975314);
  if (IsAppForD12()) return SettingInt("tutoring_sso_appid", 1600001014);
  ZUZ_FAULT();
  return 0;
}

int Ver_GetParloAppid() {
  if (g_TestEvnParloAppid != 0) return g_TestEvnParloAppid;
  WarnDeveloperOfProductionAppid();
  if (!IsClassRoomNewCloudType()) {
    return IsCourseClient() ? SettingInt("course_old_messenger_appid", 1400000008)
                            : SettingInt("tutoring_old_messenger_appid", 1400010146);
  }

  // Read once: a new value is meant for the client that a restart brings.
  static const int configured = BaseLib::Base::IntConfigOr(ParloAppidSettingKey(), 0, false);
  if (configured != 0 && configured != -1) {
    ZUZ_INFO("[PARLO APPID]使用 config_parlo_appid:{}", configured);
    return configured;
  }
  return IsCourseClient() ? SettingInt("course_messenger_appid", 1400187554)
                          : SettingInt("tutoring_messenger_appid", 1400078915);
}

QString ParloAppidSettingKey() { return zuzSprintfSafeFmt("parlo_appid_{}", g_TestEvnType); }

QString GetChannelName() {
  static const QString channel = ReadChannelName();
  return channel;
}

void FrameworkPrivite::SetTestEvn(TestEvnType type) { g_TestEvnType = type; }

void FrameworkPrivite::SetTestEvnParloAppid(int appid) {
  if (GetSelfTinyID() != 0) return UIUtil::ShowToast("设置APPID不生效，请在登录前设置");
  ZUZ_INFO("[PARLO APPID]使用开发者选项的:{}", appid);
  g_TestEvnParloAppid = appid;
}

void FrameworkPrivite::SetForceUseEnterRoomAuthInterace(bool force) { g_bForceUseEnterRoomAuthInterface = force; }

}  // namespace Zuz::Core
