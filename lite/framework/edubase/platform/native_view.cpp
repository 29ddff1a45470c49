#include "lite/framework/edubase/platform/native_view.h"

#include <QWidget>
#include <QWindow>
#include <utility>

#include "lite/framework/edubase/platform/window_util.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_control.h"

namespace BaseLib::PlatformUtil::detail {

namespace desktop = platform::desktop;

static_assert(ZuzTopmostWindowLevel == desktop::kKeepAboveLevel);

namespace {

bool StaysOnTop(const QWidget& widget) { return widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// The window manager forgets a hidden window's state, so this asks for the level again after each show. Qt's own flag
// is no help: once it has changed, the next show replaces the X window while winId() keeps naming the old one.
class LevelKeeper : public QObject {
 public:
  LevelKeeper(QWidget* widget, int level)
      : QObject(widget), widget_(*widget), level_(level), hadFlag_(StaysOnTop(*widget)) {
    setObjectName(kName);
    widget->installEventFilter(this);
    if (QWindow* native = widget->windowHandle()) native->installEventFilter(this);
  }

  static LevelKeeper* Of(const QWidget& widget) {
    return static_cast<LevelKeeper*>(widget.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
  }

  int level() const { return level_; }
  // A later change of the flag, by the widget's owner, has the last word.
  bool IsCurrent() const { return StaysOnTop(widget_) == hadFlag_; }

  bool eventFilter(QObject*, QEvent* event) override {
    QWindow* native = widget_.windowHandle();
    if (!native || !widget_.isWindow() || !IsCurrent()) return false;
    if (event->type() == QEvent::Show) native->installEventFilter(this);
    // By then the window manager has adopted the window.
    if (event->type() == QEvent::Expose && native->isExposed()) {
      native->removeEventFilter(this);
      desktop::SetWindowLevel(IdOf(native->winId()), level_);
    }
    return false;
  }

 private:
  static constexpr char kName[] = "LevelKeeper";

  QWidget& widget_;
  const int level_;
  const bool hadFlag_;
};

}  // namespace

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
  const QWidget* widget = QWidget::find(window);
  if (!widget) return desktop::WindowLevel(window);
  if (const LevelKeeper* keeper = LevelKeeper::Of(*widget); keeper && keeper->IsCurrent()) return keeper->level();
  return StaysOnTop(*widget) ? ZuzTopmostWindowLevel : desktop::kNormalLevel;
}

void SetLevel(WindowId window, int level) {
  if (QWidget* widget = QWidget::find(window)) {
    delete LevelKeeper::Of(*widget);
    new LevelKeeper(widget, level);
  }
  desktop::SetWindowLevel(window, level);
}

}  // namespace BaseLib::PlatformUtil::detail
