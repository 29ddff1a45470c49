#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>

namespace platform::desktop {
class InputMonitor;
struct KeyPress;
}  // namespace platform::desktop

// What the capture tells of the teacher's keys and clicks, on the main thread.
class SysCaptureCallback {
 public:
  virtual void OnHookKeymessage(QString text) = 0;
  // 513 for a left press, 516 for a right one.
  virtual void OnHookMousemessage(quint64 message) = 0;

 protected:
  ~SysCaptureCallback() = default;
};

// The name of each key by its code on a US keyboard, codes 0 to 127.
extern const std::map<uint16_t, QString> g_keyCode2String;

// The modifier names joined by " + ", with a trailing " + " when there are any.
QString ConvertModifierFlagsToString(uint32_t flags);
// The text that the key display shows for a press.
QString KeyTextOf(const platform::desktop::KeyPress& press);

// Watches keys and left presses in every program while switched on, each kind on its own. Main thread.
class CMouseCapture {
 public:
  static constexpr quint64 kLeftButtonDown = 513;

  explicit CMouseCapture(SysCaptureCallback* receiver);
  ~CMouseCapture();

  void EnableMouseClickHandle(bool enable);
  void EnableKeyDownHandle(bool enable);
  bool IsMouseCapturing() const { return m_isMouseCapturing; }
  bool IsKeyCapturing() const { return m_isKeyCapturing; }

 private:
  SysCaptureCallback* const m_receiver;  // Not owned; may be null.
  // Guards the tasks that the monitors' threads post; the monitors go first.
  QObject m_guard;
  std::unique_ptr<platform::desktop::InputMonitor> m_mouseMonitor;
  std::unique_ptr<platform::desktop::InputMonitor> m_keyMonitor;
  bool m_isMouseCapturing = false;
  bool m_isKeyCapturing = false;
};
