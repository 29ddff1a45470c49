#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <vector>

#include "lite/framework/edubase/platform/hwnd.h"

class QObject;

// Operations that have a meaning on Windows only. Callers share their code between platforms, so each has a fixed
// answer here, and none touches its out-parameters.
namespace BaseLib::PlatformUtil {

enum class GetWindowLongFieldRawEnum { kStyle = -16, kExtendedStyle = -20 };

// These may be called.
inline CZuzHwnd WindowFromPoint(QPoint) { return {}; }
inline CZuzHwnd GetForegroundWindow() { return {}; }
inline int64_t GetWindowLongW(CZuzHwnd, GetWindowLongFieldRawEnum) { return -1; }
inline int64_t SetWindowLongW(CZuzHwnd, GetWindowLongFieldRawEnum, int64_t) { return 0; }
inline bool DwmIsCompositionEnabled() { return true; }
inline bool WTSRegisterSessionNotification(CZuzHwnd, unsigned) { return true; }
inline bool IsIconic(CZuzHwnd) { return false; }
inline void SetProcessDpiAwareness(int) {}
inline void UnhookWindowsHookEx(void*) {}
inline void SendMessageTimeoutW(CZuzHwnd, unsigned, unsigned, unsigned) {}
inline bool SetDllDirectoryW(const QString&) { return false; }
inline QString ZuzParseCopyData(const void*) { return {}; }
inline bool IsInDebugModeAndDebuggerPresent() { return false; }

// These should not be reached: each reports a fault and returns zero, false, nothing or the key it was given.
void PostMessageW(CZuzHwnd window, unsigned message, unsigned wParam, unsigned lParam);
int64_t SendMessageW(CZuzHwnd window, unsigned message, unsigned wParam, unsigned lParam);
int64_t ZuzSendCopyDataMessage(CZuzHwnd window, unsigned type, const QString& text);
bool EnableWindow(CZuzHwnd window, bool enable);
bool SetForegroundWindow(CZuzHwnd window);
bool IsZoomed(CZuzHwnd window);
unsigned GetWindowProcessId(CZuzHwnd window);
std::vector<CZuzHwnd> EnumChildWindows(CZuzHwnd window);
void SubClassWindow(CZuzHwnd window, QObject* receiver);
int GetModifiers();
int ConvertVirtualkeyToQtKey(int key);
QString QueryWinRegeditValue(const QString& path, const QString& name);
void AddExeSubPathToEnvirenment(const QString& folder);
int GetProcessHandleCount(unsigned processId, unsigned& count);
unsigned GetProcressIDByExeName(const QString& name);
int KillProcressByExeName(const QString& name);
uintptr_t CreateNativeMutex(const QString& name);
int DestoryNativeMutex(uintptr_t& mutex);

}  // namespace BaseLib::PlatformUtil
