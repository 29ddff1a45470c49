#include <QWidget>
#include <deque>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/native_view.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_control.h"

namespace BaseLib::PlatformUtil {
namespace {

namespace desktop = platform::desktop;
using namespace detail;

void SetViewShown(WindowId view, bool shown) {
  if (QWidget* widget = QWidget::find(view)) {
    widget->setVisible(shown);
  } else {
    desktop::SetWindowShown(view, shown);
  }
}

void ResizeView(WindowId view, desktop::Size size) {
  if (QWidget* widget = QWidget::find(view)) {
    widget->resize(QSize(size.width, size.height) / widget->devicePixelRatioF());
  } else {
    desktop::ResizeWindow(view, size);
  }
}

void MoveView(WindowId view, desktop::Point origin) {
  if (QWidget* widget = QWidget::find(view)) {
    widget->move(QPoint(origin.x, origin.y) / widget->devicePixelRatioF());
  } else {
    desktop::MoveWindow(view, origin);
  }
}

QString IdentifierOf(WindowId view) {
  const QWidget* widget = QWidget::find(view);
  return widget ? widget->objectName() : QString::fromStdString(desktop::WindowTitle(view));
}

}  // namespace

bool SetWindowPos(CZuzHwnd hwnd, CZuzHwnd insertAfter, int x, int y, int cx, int cy, SetWinPosFlags flags) {
  const WindowId window = WindowOf(hwnd);
  if (!window) return true;
  if (insertAfter == kHwndNoTopmost) {
    SetLevel(window, desktop::kNormalLevel);
  } else if (insertAfter == kHwndTopmost) {
    ZUZ_FAULT();
    SetLevel(window, ZuzTopmostWindowLevel);
  }
  desktop::RedrawWindow(window);

  const WindowId view = IdOf(hwnd.handle);
  if (view == window) return true;
  if (!flags.testFlag(SetWinPosRawEnum::kNoSize)) ResizeView(view, {cx, cy});
  if (!flags.testFlag(SetWinPosRawEnum::kNoMove)) MoveView(view, {x, y});
  return true;
}

bool ShowWindow(CZuzHwnd hwnd, ShowWindowFlags command) {
  if (hwnd.isWindowNumber) {
    if (IsWindow(hwnd)) desktop::ActivateWindow(IdOf(hwnd.handle));
    return false;
  }
  const WindowId view = ViewOf(hwnd);
  if (!view) return true;
  switch (command) {
    case kHide:
      SetViewShown(view, false);
      break;
    case kShowMaximized:
    case kShowNa:
    case kRestore:
    case kShowDefault:
    case kLastShowCommand:
      ZUZ_FAULT();
      [[fallthrough]];
    case kShowNormal:
    case kShowNoActivate:
    case kShow:
      SetViewShown(view, true);
      break;
    case kShowMinimized:
    case kMinimize:
    case kForceMinimize:
      desktop::RestoreWindow(desktop::TopLevelWindow(view));
      break;
    default:
      ZUZ_FAULT();
  }
  return true;
}

bool BringWindowToTop(CZuzHwnd view) { return desktop::RedrawWindow(WindowOf(view)); }

bool CloseWindow(CZuzHwnd view) {
  const WindowId window = WindowOf(view);
  QWidget* widget = QWidget::find(window);
  if (!widget) return desktop::CloseWindow(window);
  widget->close();
  return true;
}

void SetFocus(CZuzHwnd view) { desktop::ActivateWindow(WindowOf(view)); }

bool SetWindowTextW(CZuzHwnd view, const QString& text) {
  return desktop::SetWindowTitle(WindowOf(view), text.toStdString());
}

void NativeAddSubview(uint64_t parent, uint64_t child, bool) {
  QWidget* parentWidget = QWidget::find(IdOf(parent));
  QWidget* childWidget = QWidget::find(IdOf(child));
  if (!parentWidget || !childWidget) {
    desktop::ReparentWindow(IdOf(child), IdOf(parent));
    return;
  }
  // A native widget keeps its window, and so its id, when it moves into another widget.
  childWidget->setAttribute(Qt::WA_NativeWindow);
  childWidget->setParent(parentWidget, Qt::Widget);
  childWidget->setGeometry(parentWidget->rect());
  childWidget->show();
}

void AdjustNativeView(uint64_t view, const QString& identifier) {
  const auto bounds = desktop::WindowBounds(IdOf(view));
  if (!bounds) return;
  for (std::deque<WindowId> parents = {IdOf(view)}; !parents.empty(); parents.pop_front()) {
    for (const WindowId subview : desktop::ChildWindows(parents.front())) {
      if (IdentifierOf(subview) == identifier) {
        ResizeView(subview, bounds->size());
        MoveView(subview, {0, 0});
        return;
      }
      parents.push_back(subview);
    }
  }
}

}  // namespace BaseLib::PlatformUtil
