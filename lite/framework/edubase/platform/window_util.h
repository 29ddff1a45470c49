#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "lite/framework/edubase/platform/hwnd.h"

class QWidget;

// Native windows and views. A view is any X window, and its window is the top-level one that holds it. An operation on
// a view gives its failure value for a window number or a view that has vanished. Main thread, unless said otherwise.
namespace BaseLib::PlatformUtil {

enum ShowWindowFlags : int {
  kHide = 0,
  kShowNormal = 1,
  kShowMinimized = 2,
  kShowMaximized = 3,
  kShowNoActivate = 4,
  kShow = 5,
  kMinimize = 6,
  kShowMinNoActive = 7,
  kShowNa = 8,
  kRestore = 9,
  kShowDefault = 10,
  kForceMinimize = 11,
  kLastShowCommand = 12,
};

enum class SetWinPosRawEnum { kNoSize = 0x1, kNoMove = 0x2, kNoZOrder = 0x4, kNoActivate = 0x10 };
Q_DECLARE_FLAGS(SetWinPosFlags, SetWinPosRawEnum)
Q_DECLARE_OPERATORS_FOR_FLAGS(SetWinPosFlags)

// The two values of SetWindowPos's `insertAfter` that mean something.
inline constexpr CZuzHwnd kHwndTopmost{static_cast<uintptr_t>(-1)};
inline constexpr CZuzHwnd kHwndNoTopmost{static_cast<uintptr_t>(-2)};

inline constexpr int ZuzTopmostWindowLevel = 8;

// A window number must be on screen; a view need only exist.
bool IsWindow(CZuzHwnd hwnd, bool unused = false);
bool IsWindowVisiable(CZuzHwnd view);
bool IsWindowTopmost(CZuzHwnd view);
QString GetWindowTextW(CZuzHwnd view);
CZuzHwnd GetParent(CZuzHwnd view);

// The frame of the view's window on the screen. False only for a null `rect`, which any other failure leaves as it is.
bool GetWindowRect(CZuzHwnd view, QRect* rect);
// The size of the view's window, at (0, 0). Always false.
bool GetClientRect(CZuzHwnd view, QRect* rect);
// Where a view or, from any thread, a numbered window lies on the screen, in device pixels. Null on failure.
QRect GetWindowRect(CZuzHwnd hwnd, bool unused);

// Other programs' windows on screen, frontmost first, as ("title-owner", window number). Any thread.
std::vector<std::pair<QString, uint64_t>> GetAllTopWindows();
// The frontmost window of another process whose owner has that name. Any thread.
CZuzHwnd FindWindowW(const QString& unusedClassName, const QString& ownerName);
// Activates another program's window, whatever the handle's flag says. Any thread.
void SwitchToWindow(CZuzHwnd window);

// Places a view inside its parent, in device pixels; a top-level window only changes its level. Always true.
bool SetWindowPos(CZuzHwnd view, CZuzHwnd insertAfter, int x, int y, int cx, int cy, SetWinPosFlags flags);
// Hides or shows a view; the minimising commands restore its window. A numbered window is activated, giving false.
bool ShowWindow(CZuzHwnd hwnd, ShowWindowFlags command);
// Repaints the view's window and leaves the stacking order alone.
bool BringWindowToTop(CZuzHwnd view);
bool CloseWindow(CZuzHwnd view);
void SetFocus(CZuzHwnd view);
bool SetWindowTextW(CZuzHwnd view, const QString& text);

bool SetWindowTopmost(QWidget* widget, bool top);
void MakesureWindowIsAboveParent(QWidget* widget);

// Takes the decorations off the view's window, which can still be minimised and resized by its edges.
void SetFrameless(uint64_t view);
// Hides a top-level widget so that it can be made a child without the window manager taking it back.
void ReleaseFromWindowManager(QWidget* window);

// Makes the child view a subview of the parent, filling it. A widget of this process keeps its window id.
void NativeAddSubview(uint64_t parent, uint64_t child, bool unused);
// Makes the nearest subview with that identifier fill the view. It is a widget's object name, or else the X name.
void AdjustNativeView(uint64_t view, const QString& identifier);

// Marks the view's window to be left out of screen capture, for good. Always true.
bool SetWindowDisplayAffinity(CZuzHwnd view, unsigned unusedAffinity, bool unused);
// Any thread.
std::vector<uint64_t> GetExcludeWindowList();

}  // namespace BaseLib::PlatformUtil
