/*
 * Runs a widget that never appears on screen as a source of images and a target for input. Update
 * requests seen by the event filter start a one-shot timer, whose timeout renders the view into a
 * canvas and raises Painted, at most at the chosen frame rate. Input takes the opposite way: each
 * call builds a Qt event and sends it to the view's focus proxy, the widget that takes the
 * engine's input. Before Attach, and after the view is gone, painting and input do nothing.
 */
#include "platform/browser/internal/off_screen_surface.h"

#include "platform/browser/page.h"

namespace platform::browser {

using namespace std::chrono_literals;

OffScreenSurface::OffScreenSurface(Page& page) : page_(page) {
  SetFrameRate(Page::kDefaultFrameRate);
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &OffScreenSurface::Grab);
  // A new document may come with a new widget, which knows nothing of the focus.
  connect(&page, &Page::LoadStarted, this, [this](bool main_frame) {
    if (main_frame && focused_) SendFocusEvent(true);
  });
}

void OffScreenSurface::Attach(QWidget* view, bool translucent) {
  view_ = view;
  translucent_ = translucent;
  view->setAttribute(Qt::WA_DontShowOnScreen);
  view->setAttribute(Qt::WA_ShowWithoutActivating);
  view->setAttribute(Qt::WA_QuitOnClose, false);
  view->installEventFilter(this);
  // Covers the children that exist already; eventFilter adds itself to later ones on ChildAdded.
  // The cursor changes arrive at such a child, not at the view.
  for (QObject* child : view->children()) child->installEventFilter(this);
  view->show();
}

// The rate must not be zero, since it divides. 25 frames per second give 40 ms.
void OffScreenSurface::SetFrameRate(int frames_per_second) { interval_ = Clock::duration(1s) / frames_per_second; }

// Calls made while the timer runs merge into the frame already due. The wait is rounded up so that
// the timer does not fire early: 12.3 ms become 13, and a time already past becomes 0.
void OffScreenSurface::Invalidate() {
  if (!view_ || timer_.isActive()) return;
  timer_.start(std::max(0ms, std::chrono::ceil<std::chrono::milliseconds>(next_frame_ - Clock::now())));
}

bool OffScreenSurface::eventFilter(QObject* watched, QEvent* event) {
  if (!view_) return false;
  if (watched == view_ && event->type() == QEvent::UpdateRequest) {
    Invalidate();
  } else if (watched == view_ && event->type() == QEvent::ChildAdded) {
    static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
  } else if (watched == view_->focusProxy() && event->type() == QEvent::CursorChange) {
    emit page_.CursorChanged(view_->focusProxy()->cursor().shape());
  }
  // The events are only observed, so the widgets still handle them.
  return false;
}

void OffScreenSurface::Grab() {
  if (!view_ || view_->size().isEmpty()) return;
  // Counted from when this frame was due, so that a late timer does not lower the rate.
  const Clock::time_point now = Clock::now();
  // With 40 ms between frames, one due at 100 and drawn at 103 puts the next at 140, not 143.
  // Drawn at 150, it is a whole interval late, so the count restarts from now and gives 190
  // instead of a burst to catch up.
  next_frame_ = (now - next_frame_ < interval_ ? next_frame_ : now) + interval_;

  const qreal scale = view_->devicePixelRatioF();
  const QSize size = view_->size() * scale;
  if (canvas_.size() != size) canvas_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
  canvas_.setDevicePixelRatio(scale);
  canvas_.fill(translucent_ ? Qt::transparent : Qt::white);
  view_->render(&canvas_, {}, {}, QWidget::DrawChildren);

  // Opaque pixels are the same in both formats.
  const QImage frame = translucent_ ? canvas_.convertToFormat(QImage::Format_ARGB32)
                                    : QImage(canvas_.constBits(), size.width(), size.height(), QImage::Format_ARGB32);
  // An opaque frame shares the canvas's memory, which the next Grab overwrites. A receiver that
  // keeps the image beyond the signal needs a deep copy.
  emit page_.Painted(frame);
}

void OffScreenSurface::Send(QEvent&& event) {
  if (view_ && view_->focusProxy()) QCoreApplication::sendEvent(view_->focusProxy(), &event);
}

void OffScreenSurface::SendMouse(QEvent::Type type, const MouseState& mouse, Qt::MouseButton button) {
  if (!view_) return;
  // Puts the unseen window where the host shows it, so that positions mapped to the screen, such
  // as that of the context menu, come out right. Screen (500, 300) with position (20, 10) moves it
  // to (480, 290).
  view_->move(mouse.screen_position - mouse.position);
  QMouseEvent event(type, mouse.position, mouse.position, mouse.screen_position, button, mouse.buttons,
                    mouse.modifiers);
  event.setTimestamp(mouse.timestamp);
  Send(std::move(event));
}

void OffScreenSurface::SendKeyEvent(const QKeyEvent& event) { Send(QKeyEvent(event)); }

void OffScreenSurface::SendMouseClickEvent(const MouseState& mouse, Qt::MouseButton button, bool up) {
  SendMouse(up ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress, mouse, button);
}

void OffScreenSurface::SendMouseMoveEvent(const MouseState& mouse, bool leave) {
  if (leave) return Send(QEvent(QEvent::Leave));
  SendMouse(QEvent::MouseMove, mouse, Qt::NoButton);
}

void OffScreenSurface::SendMouseWheelEvent(const MouseState& mouse, QPoint angle_delta) {
  Send(QWheelEvent(mouse.position, mouse.screen_position, {}, angle_delta, mouse.buttons, mouse.modifiers,
                   Qt::NoScrollPhase, false));
}

void OffScreenSurface::SendFocusEvent(bool focus) {
  // Remembered even if no widget can take the event yet; the next main document gets the focus
  // sent again.
  focused_ = focus;
  Send(QFocusEvent(focus ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason));
}

void OffScreenSurface::ImeCommitText(const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  Send(std::move(event));
}

}  // namespace platform::browser
