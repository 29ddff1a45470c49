#pragma once

#include <QtGlobal>
#include <set>

class CCoreControllerBase;
class QWidget;

// The client's own windows that a screen share leaves out. Main thread.
namespace Zuz::Core::ZuzScreenCapture {

enum ScreenCapMode : int { kDefaultMode = 0, kExcludeWindows = 1, kWindowsOnlyMode = 2 };

void SetScreenCapMode(ScreenCapMode mode);
// Always the default for a student's controller.
ScreenCapMode GetScreenCapMode(const CCoreControllerBase* controller);

void AddScreenExcludeWindow(CCoreControllerBase* unused, QWidget* widget, bool affinityOnly = false);
// These two on any thread. Without `force` the set is empty unless the mode is kExcludeWindows.
void AddScreenExcludeWindow(quint64 handle);
std::set<quint64> GetScreenExcludeWindows(bool force);

// The window that frames the shared area; 0 for none.
void SetShareingRectWndHandle(quint64 handle);
quint64 GetShareingRectWndHandle();

}  // namespace Zuz::Core::ZuzScreenCapture
