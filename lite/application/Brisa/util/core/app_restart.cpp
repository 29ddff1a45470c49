#include <QCoreApplication>
#include <QProcess>

#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/cmdline/third_party_school_cmd.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/platform/url_secrets.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/system/folders.h"
#include "platform/system/process.h"

namespace Zuz::Core {
namespace {

constexpr int kToastLeadMs = 500;

struct RestartRequest {
  unsigned termId;
  ClassRoomCloudType cloudType;
  QString extraCommand;
  // Taken while the login controller can still be asked.
  quint64 uin;
  unsigned loginType;
};

std::optional<RestartRequest> g_restart;

QString OpenCourseCommand(const RestartRequest& request) {
  QString command = zuzSprintfSafeFmt("VykZuzProto://opencourse?termid={}&reStartFromLastClass=1&fuin={}&logintype={}",
                                      request.termId, request.uin, request.loginType);
  if (GetTestEvnType() != TET_NormalEvn) command += zuzSprintfSafeFmt("&test_env={}", GetTestEvnType());
  if (request.cloudType != kCloudTypeNone) command += zuzSprintfSafeFmt("&cloud_type={}", request.cloudType);
  return command;
}

QString PlainRestartCommand() {
  const QString partner = CThirdPartySchoolCmd::GetInstance()->GetSmartschoolCmdFromMsg();
  return partner.isEmpty() ? "reStartApp=1" : partner;
}

}  // namespace

void RestartApp(int termId, ClassRoomCloudType cloudType, const QString& extraCommand) {
  ZUZ_LOG("core", "RestartApp:termid:{}, type:{}", termId, cloudType);
  if (g_restart) return ZUZ_FAULT();
  g_restart = {static_cast<unsigned>(termId), cloudType, extraCommand, GetSelfTinyID(), GetLoginType()};
  ExitApp();
}

void RestartAppIfHaveNewUserSwitchToNewUser(quint64 uin) {
  BaseLib::PlatformUtil::RunCmd(zuzSprintfSafeFmt("reStartApp=1&reSwitchStartApp={}", uin));
}

void RestartToPellorLogin() { ZUZ_FAULT(); }

void FrameworkPrivite::RestarAppWithNewParloAppid(int newAppid, int termId) {
  ZUZ_REQUIRE(newAppid);
  ZUZ_LOG("core", "RestarAppWithNewParloAppid: newAppid:{}, pendingEnterTermID:{}", newAppid, termId);
  BaseLib::Base::SetIntConfig(ParloAppidSettingKey(), newAppid, false);
  UIUtil::ShowToast(termId ? zuzSprintfSafeFmt("正在为您打开教室 请稍候...({})", newAppid)
                           : zuzSprintfSafeFmt("正在为您重新启动客户端 请稍候... code:({})", newAppid));
  BaseLib::Base::PostDelayInMainThread(GetGoloableController(), kToastLeadMs,
                                       [termId] { RestartApp(termId, kCloudTypeNew); });
}

void FrameworkPrivite::StartRequestedRestart() {
  if (!g_restart) return;
  QString command = g_restart->termId ? OpenCourseCommand(*g_restart) : PlainRestartCommand();
  if (!g_restart->extraCommand.isEmpty()) command += '&' + g_restart->extraCommand;
  const int result = BaseLib::PlatformUtil::RunCmd(command);
  ZUZ_LOG("core", "RunCmd:{},ret:{}", BaseLib::PlatformUtil::MaskUrlSecrets(command), result);
}

}  // namespace Zuz::Core

// Runs on the watchdog's thread while the main thread hangs.
bool PreUnhandleException() {
  using namespace Zuz::Core;
  if (IsExitingApp() || Zuz::VykZuzProto::IsNoUIModeForFakeLive()) return true;
  if (!qApp) return false;

  const QString command = zuzSprintfSafeFmt("opencourse?termid={}&fuin={}&{}&reStartFromLastClass=1&",
                                            static_cast<unsigned>(CurrentEnterClassForCrash()), GetSelfTinyID(),
                                            IsMainTheadFreeze() ? "freeze_auto_restart" : "crash_auto_restart");
  namespace system = platform::system;
  const auto helper = system::StartDetached({system::ResourceFolder() / "Ferrule", system::ExecutablePath(),
                                             std::to_string(system::CurrentProcessId()), command.toStdString()});
  if (!helper) ZUZ_ERROR("{}", helper.error());
  return false;
}
