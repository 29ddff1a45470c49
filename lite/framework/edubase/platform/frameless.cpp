#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "lite/framework/edubase/platform/native_view.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "platform/desktop/window_control.h"

namespace BaseLib::PlatformUtil {
namespace {

using namespace detail;

// A window manager's resize handles go with its decorations. This gives them back: a press on the window's outermost
// pixels has the window manager resize it. It filters the native window, which sees the pointer before any child does.
class ResizeEdges : public QObject {
 public:
  static constexpr char kName[] = "ResizeEdges";

  explicit ResizeEdges(QWidget* widget) : QObject(widget), widget_(widget) {
    setObjectName(kName);
    widget->installEventFilter(this);
    WatchNativeWindow();
  }
  ~ResizeEdges() override { ShowCursorFor({}); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_) {
      // Docking and undocking replace the native window.
      if (event->type() == QEvent::Show) WatchNativeWindow();
      if (event->type() == QEvent::Hide) ShowCursorFor({});
      return false;
    }
    if (event->type() == QEvent::Leave) ShowCursorFor({});
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress) return false;

    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    const Qt::Edges edges = EdgesAt(mouse.pos());
    if (event->type() == QEvent::MouseMove) {
      ShowCursorFor(mouse.buttons() == Qt::NoButton ? edges : Qt::Edges());
      return false;
    }
    return edges && mouse.button() == Qt::LeftButton && widget_->windowHandle()->startSystemResize(edges);
  }

 private:
  static constexpr int kThickness = 4;

  void WatchNativeWindow() {
    if (QWindow* window = widget_->windowHandle()) window->installEventFilter(this);
  }

  Qt::Edges EdgesAt(QPoint point) const {
    const Qt::WindowType type = widget_->windowType();
    const bool resizable = type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
    if (!resizable || widget_->isMaximized() || widget_->isFullScreen()) return {};
    Qt::Edges edges;
    if (widget_->minimumWidth() < widget_->maximumWidth()) {
      if (point.x() < kThickness) edges |= Qt::LeftEdge;
      if (point.x() >= widget_->width() - kThickness) edges |= Qt::RightEdge;
    }
    if (widget_->minimumHeight() < widget_->maximumHeight()) {
      if (point.y() < kThickness) edges |= Qt::TopEdge;
      if (point.y() >= widget_->height() - kThickness) edges |= Qt::BottomEdge;
    }
    return edges;
  }

  static Qt::CursorShape CursorFor(Qt::Edges edges) {
    if (!(edges & (Qt::TopEdge | Qt::BottomEdge))) return Qt::SizeHorCursor;
    if (!(edges & (Qt::LeftEdge | Qt::RightEdge))) return Qt::SizeVerCursor;
    return edges.testFlag(Qt::LeftEdge) == edges.testFlag(Qt::TopEdge) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
  }

  void ShowCursorFor(Qt::Edges edges) {
    if (edges == hovered_) return;
    if (hovered_) QGuiApplication::restoreOverrideCursor();
    if (edges) QGuiApplication::setOverrideCursor(CursorFor(edges));
    hovered_ = edges;
  }

  QWidget* const widget_;
  Qt::Edges hovered_;
};

void MakeFrameless(QWidget& widget) {
  // A window that asked Qt to be frameless has no use for handles.
  const bool hadFrame = !widget.windowFlags().testFlag(Qt::FramelessWindowHint);
  if (hadFrame && !widget.findChild<QObject*>(ResizeEdges::kName, Qt::FindDirectChildrenOnly)) new ResizeEdges(&widget);
  // QWidget::setWindowFlag would hide the window.
  widget.overrideWindowFlags(widget.windowFlags() | Qt::FramelessWindowHint);
  widget.windowHandle()->setFlag(Qt::FramelessWindowHint);

  // Many window managers neither minimise nor maximise a dialog, and leave it out of the task bar.
  if (widget.windowType() == Qt::Dialog && !widget.parentWidget() && !widget.isModal()) {
    widget.windowHandle()->setFlags((widget.windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
  }
}

}  // namespace

void SetFrameless(uint64_t view) {
  if (const QWidget* widget = QWidget::find(view)) {
    MakeFrameless(*widget->window());
  } else {
    platform::desktop::RemoveDecorations(WindowOf({view}));
  }
}

void ReleaseFromWindowManager(QWidget* window) {
  window->hide();
  const QWindow* native = window->windowHandle();
  if (!native) return;
  if (native->findChild<QWindow*>()) {
    // Others hold the ids of the views inside, so the X window has to stay.
    platform::desktop::WaitUntilWithdrawn(IdOf(window->winId()));
  } else {
    // Qt then destroys the X window as the widget gets its parent.
    window->setAttribute(Qt::WA_NativeWindow, false);
  }
}

}  // namespace BaseLib::PlatformUtil
