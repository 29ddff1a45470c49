#pragma once

#include <QString>
#include <QVariant>
#include <string>

#include "lite/framework/edubase/platform/hwnd.h"

class CCoreControllerBase;

namespace Zuz::Misc {

// The first IPv4 address that is not the loopback's. Main thread.
std::string GetLocalIp(bool useCache);
// Milliseconds since the epoch, by the local clock.
qint64 GetCurrentTimestamp();
// The operating system's version.
QString GetWinVersion();

// Named values of a native window. Any thread.
bool SetWindowQVariant(CZuzHwnd window, const QString& name, const QVariant& value);
QVariant GetWindowQVariant(CZuzHwnd window, const QString& name);
void SwitchToWindow(CZuzHwnd window);

bool IsAppStartFromVykZuzPlatform();
QString GetSentraUrl();
bool IsExistSentra();

// These have a meaning on Windows only. The last two report a fault.
inline bool IsShowSentraInstallTips() { return false; }
inline bool IsWin8OrGreater() { return false; }
inline void CheckAVSDKTimestampJumpErrorAndReport(CCoreControllerBase*, quint64 /*timestamp*/) {}
bool IsRunAsAdmin(int& error);
bool SelfElevate(int& error);

// Any thread. Places a top-level window on the screen in device pixels, directly below `after` unless that is empty,
// in a later turn of the main loop; of several requests for one window only the latest is carried out. The flags are
// those of SetWindowPos; the window is never activated.
void AsyncSetWindowLatestPos(CZuzHwnd window, CZuzHwnd after, int x, int y, int width, int height, unsigned flags);

}  // namespace Zuz::Misc
