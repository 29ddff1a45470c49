#pragma once

#include <QString>

#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/context/event.h"

// The value behind the first occurrence of a key, as written: quoted, or up to the next "&". A key at the very start
// of the text is not found.
QString GetParamValue(const QString& text, const QString& key);

// The command with which the client is started: a URL of its own scheme, or its arguments. Main thread.
namespace Zuz::VykZuzProto {

enum RestartReason : int {
  kNoRestart = 0,
  kRestartAfterCrash = 1,
  kRestartAfterFreeze = 2,
  kRestartToSwitchAccount = 3
};

// The tag of a partner school's command that asks for another account.
inline constexpr quint32 kSwitchAccountTag = 0x5788EB46;

struct StartCourseInfo {
  unsigned termId = 0;  // 0: no class is pending.
  unsigned classRoomType = 0;
  QString from;
};

struct Evt_ClearAutoLoginKey : ZuzEvent<"ClearAutoLoginKey"> {};

// These two return true when a restart has begun, so that this process must end.
bool DealCommandLineWhenStarted(AppRunType runType, const QString& command);
bool DealOpenCourseCmd(const QString& command, quint32 tag);
void HandleCmdLineWhenLoginComlete(const QString& command);
void ClearAutoLoginKey();

// Empty when the command line lacks the key.
QString GetCmdValue(const QString& key);

// What the command left for the time after the login.
quint64 GetPendingLoginUin();
QString GetPendingLoginPsd();
void CleanPendingLoginInfo();
StartCourseInfo GetPendingStartCourseInfo();
StartCourseInfo GetPendingStartCourseInfoOnce();
void CleanPendingStartCourseInfo();

int GetDefaultLoginType();
int GetRestarReason();
int GetCommandLineSpecifyCloudType();
QString GetFackLivePlayFileDir();
// These two on any thread.
bool IsNoUIModeForFakeLive();
bool IsNoLogicModeForPressureTest();

}  // namespace Zuz::VykZuzProto
