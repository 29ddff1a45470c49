#include "lite/framework/edubase/platform/native_view.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "lite/framework/edubase/platform/window_util.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_control.h"

namespace BaseLib::PlatformUtil::detail {

namespace desktop = platform::desktop;

static_assert(ZuzTopmostWindowLevel == desktop::kKeepAboveLevel);

WindowId IdOf(uint64_t handle) {
  return std::in_range<WindowId>(handle) ? static_cast<WindowId>(handle) : desktop::kNoWindow;
}

WindowId ViewOf(CZuzHwnd hwnd) {
  const WindowId id = IdOf(hwnd.handle);
  if (id == desktop::kNoWindow || hwnd.isWindowNumber) return desktop::kNoWindow;
  return desktop::WindowExists(id) ? id : desktop::kNoWindow;
}

WindowId WindowOf(CZuzHwnd hwnd) {
  const WindowId view = ViewOf(hwnd);
  return view == desktop::kNoWindow ? view : desktop::TopLevelWindow(view);
}

int LevelOf(WindowId window) {
  const int level = desktop::WindowLevel(window);
  const QWidget* widget = QWidget::find(window);
  if (!widget) return level;
  // The widget's flag has the last word: its owner may have changed it since the level was set.
  if (widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return std::max(level, ZuzTopmostWindowLevel);
  return level < ZuzTopmostWindowLevel ? level : desktop::kNormalLevel;
}

void SetLevel(WindowId window, int level) {
  // The window manager forgets a hidden window's state; with the flag, Qt asks for it again at the next show.
  if (QWidget* widget = QWidget::find(window)) {
    SetFlagInPlace(*widget, Qt::WindowStaysOnTopHint, level >= ZuzTopmostWindowLevel);
  }
  desktop::SetWindowLevel(window, level);
}

void SetFlagInPlace(QWidget& window, Qt::WindowType flag, bool on) {
  window.overrideWindowFlags(window.windowFlags().setFlag(flag, on));
  if (QWindow* native = window.windowHandle()) native->setFlag(flag, on);
}

}  // namespace BaseLib::PlatformUtil::detail
