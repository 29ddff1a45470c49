#pragma once

#include <QPoint>

class QKeyEvent;
class QString;

namespace platform::browser {

struct MouseState {
  QPoint position;         // In the page.
  QPoint screen_position;  // Lets the page open its menus and lists at the pointer.
  Qt::MouseButtons buttons;
  Qt::KeyboardModifiers modifiers;
  unsigned long timestamp = 0;  // Milliseconds; presses that are close in time count as a multiple click.
};

// Takes the input of an off-screen page.
class BrowserHost {
 public:
  virtual void SendKeyEvent(const QKeyEvent& event) = 0;
  virtual void SendMouseClickEvent(const MouseState& mouse, Qt::MouseButton button, bool up) = 0;
  virtual void SendMouseMoveEvent(const MouseState& mouse, bool leave) = 0;
  virtual void SendMouseWheelEvent(const MouseState& mouse, QPoint angle_delta) = 0;
  virtual void SendFocusEvent(bool focus) = 0;
  virtual void ImeCommitText(const QString& text) = 0;

 protected:
  ~BrowserHost() = default;
};

}  // namespace platform::browser
