#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "platform/browser/browser_host.h"

namespace platform::browser {

class Page;

// Keeps a view alive outside the screen: raises the page's Painted when it has changed, and feeds it input.
class OffScreenSurface : public QObject, public BrowserHost {
 public:
  explicit OffScreenSurface(Page& page);

  // Until then it does nothing.
  void Attach(QWidget* view, bool translucent);
  void SetFrameRate(int frames_per_second);
  void Invalidate();

  void SendKeyEvent(const QKeyEvent& event) override;
  void SendMouseClickEvent(const MouseState& mouse, Qt::MouseButton button, bool up) override;
  void SendMouseMoveEvent(const MouseState& mouse, bool leave) override;
  void SendMouseWheelEvent(const MouseState& mouse, QPoint angle_delta) override;
  void SendFocusEvent(bool focus) override;
  void ImeCommitText(const QString& text) override;

 private:
  using Clock = std::chrono::steady_clock;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void Grab();
  void SendMouse(QEvent::Type type, const MouseState& mouse, Qt::MouseButton button);
  void Send(QEvent&& event);

  Page& page_;
  QPointer<QWidget> view_;
  bool translucent_ = false;
  bool focused_ = false;
  QImage canvas_;
  QTimer timer_;
  Clock::duration interval_;
  Clock::time_point next_frame_;
};

}  // namespace platform::browser
