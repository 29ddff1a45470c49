#include "lite/application/Brisa/util/cmdline/command_line.h"

#include <atomic>

#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/util/cmdline/instance_table.h"
#include "lite/application/Brisa/util/cmdline/third_party_school_cmd.h"
#include "lite/application/Brisa/util/cmdline/watchdog.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/convert.h"
#include "lite/framework/edubase/edugrackleadaptor/process.h"
#include "lite/framework/edubase/platform/url_secrets.h"
#include "lite/framework/edubase/settings/settings.h"

QString GetParamValue(const QString& text, const QString& key) {
  const int position = text.indexOf(key);
  if (position <= 0) return {};
  QString value = text.mid(position + key.size());
  if (value.startsWith('=')) value.remove(0, 1);
  if (value.startsWith('"')) return value.section('"', 1, 1);
  if (value.contains('&')) return value.section('&', 0, 0);
  // The closing quote of a command that was quoted as a whole.
  if (value.endsWith('"')) value.chop(1);
  return value;
}

namespace Zuz::VykZuzProto {
namespace {

using BaseLib::PlatformUtil::MaskUrlSecrets;

constexpr int kExitNoFakeLiveFolder = 10005;

quint64 g_pendingLoginUin = 0;
QString g_pendingLoginPWD;
StartCourseInfo g_pendingCourseInfo;
quint32 g_defaultLoginType = 0;
quint32 g_cloudType = 0;
RestartReason g_RestartReason = kNoRestart;
QString g_strFackLivePlayFileDir;
std::atomic<bool> g_IsNoUIModeForFakeLive = false;
std::atomic<bool> g_IsNoLogicModeForPressureTest = false;

RestartReason RestartReasonOf(const QString& lowered) {
  if (lowered.contains("crash_auto_restart")) return kRestartAfterCrash;
  if (lowered.contains("freeze_auto_restart")) return kRestartAfterFreeze;
  return lowered.contains("reswitchstartapp") ? kRestartToSwitchAccount : kNoRestart;
}

void ReadStartUpValues(const QString& lowered) {
  using Util::Convert::StringToDWordW;
  if (quint32 environment = 0; StringToDWordW(GetParamValue(lowered, "test_env="), environment)) {
    Core::FrameworkPrivite::SetTestEvn(static_cast<Core::TestEvnType>(environment));
  }
  StringToDWordW(GetParamValue(lowered, "default_login_type="), g_defaultLoginType);
  StringToDWordW(GetParamValue(lowered, "cloud_type="), g_cloudType);
  g_RestartReason = RestartReasonOf(lowered);
}

// False when the command names a folder that is not there.
bool ReadFakeLiveFolder(const QString& command) {
  const QString key = "fack_live_play_file_dir=";
  const int position = command.indexOf(key, 0, Qt::CaseInsensitive);
  if (position < 0) return true;
  const QString folder = GetParamValue(command, command.mid(position, key.size()));
  if (folder.isEmpty() || !Misc::IsFileExist(folder)) return false;
  g_strFackLivePlayFileDir = folder;
  return true;
}

void SwitchAccount(const QString& command) {
  CThirdPartySchoolCmd::GetInstance()->SaveSmartschoolCmdFromMsg(command);
  ClearAutoLoginKey();
  Core::RestartApp();
  UIUtil::ShowToast("正在切换账号，请稍候...");
}

quint64 RequestedUin(const QString& command) {
  for (const char* key : {"fuin=", "reSwitchStartApp="}) {
    if (const quint64 uin = GetParamValue(command, key).toULongLong()) return uin;
  }
  return Core::GetSelfTinyID();
}

}  // namespace

bool DealCommandLineWhenStarted(AppRunType, const QString& command) {
  ZUZ_LOG("vykeduProto", "deal cmd: {}", MaskUrlSecrets(command));
  const QString lowered = command.toLower();
  UpdateInstanceInfo();
  ReadStartUpValues(lowered);

  const bool fromSchool = lowered.contains("smartschool") || lowered.contains("rozariruduvodudir");
  if (fromSchool) CThirdPartySchoolCmd::GetInstance()->DealThirdPartySchoolCmd(command);
  const bool opensCourse = fromSchool || lowered.contains("opencourse") || lowered.contains("openpage/classroom");
  const bool mustEnd = opensCourse && DealOpenCourseCmd(command, 0);

  if (!ReadFakeLiveFolder(command)) {
    Core::ExitApp({}, kExitNoFakeLiveFolder);
    return mustEnd;
  }
  if (lowered.contains("app_no_ui_perform_optimize")) g_IsNoUIModeForFakeLive = true;
  if (lowered.contains("app_no_logic_perform_optimize")) g_IsNoLogicModeForPressureTest = true;
  StartFreezeWatchdog();
  return mustEnd;
}

bool DealOpenCourseCmd(const QString& command, quint32 tag) {
  ZUZ_INFO("DealOpenCourseCmd:{}", MaskUrlSecrets(command));
  if (tag == kSwitchAccountTag) {
    SwitchAccount(command);
    return true;
  }

  g_pendingLoginUin = RequestedUin(command);
  g_pendingLoginPWD = GetParamValue(command, "psw=");
  const QString from = GetParamValue(command, "from=");
  g_pendingCourseInfo.from = from.isEmpty() ? "cmd" : from;

  const unsigned termId = GetParamValue(command, "termid=").toUInt();
  const QString courseId = GetParamValue(command, "courseid=");
  if (termId != 0 && !courseId.isEmpty()) {
    BaseLib::Base::SetStringConfig(zuzSprintfSafeFmt("termid_cid_map_{}", termId), courseId, false);
  }
  if (Core::GetSelfTinyID() == 0) {
    g_pendingCourseInfo.termId = termId != 0 ? termId : GetParamValue(command, "termId=").toUInt();
    g_pendingCourseInfo.classRoomType = GetParamValue(command, "model=").toUInt();
  }
  return false;
}

void HandleCmdLineWhenLoginComlete(const QString& command) {
  ZUZ_INFO("[CMD]HandleCmdLineWhenLoginComlete:{}", MaskUrlSecrets(command));
  const QString action = GetParamValue(command, "webaction=");
  auto* firstPage = Core::FindGlobalController<IUIFirstPageWndController>();
  if (firstPage && !action.isEmpty()) firstPage->SetWebAction(action);
}

void ClearAutoLoginKey() {
  if (const CCoreControllerBase* controller = Core::GetGoloableController())
    controller->FireEvent(Evt_ClearAutoLoginKey());
}

QString GetCmdValue(const QString& key) { return GetParamValue(ZuzGetCommandLine(), key); }

quint64 GetPendingLoginUin() { return g_pendingLoginUin; }
QString GetPendingLoginPsd() { return g_pendingLoginPWD; }

void CleanPendingLoginInfo() {
  g_pendingLoginUin = 0;
  g_pendingLoginPWD.clear();
}

StartCourseInfo GetPendingStartCourseInfo() { return g_pendingCourseInfo; }

StartCourseInfo GetPendingStartCourseInfoOnce() {
  const StartCourseInfo pending = g_pendingCourseInfo;
  CleanPendingStartCourseInfo();
  return pending;
}

void CleanPendingStartCourseInfo() { g_pendingCourseInfo.termId = 0; }

int GetDefaultLoginType() { return static_cast<int>(g_defaultLoginType); }
int GetRestarReason() { return g_RestartReason; }
int GetCommandLineSpecifyCloudType() { return static_cast<int>(g_cloudType); }
QString GetFackLivePlayFileDir() { return g_strFackLivePlayFileDir; }
bool IsNoUIModeForFakeLive() { return g_IsNoUIModeForFakeLive; }
bool IsNoLogicModeForPressureTest() { return g_IsNoLogicModeForPressureTest; }

}  // namespace Zuz::VykZuzProto
