#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/mouse_capture.h"

#include <array>
#include <utility>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/desktop/input_monitor.h"

namespace {

namespace Desktop = platform::desktop;

constexpr std::array<const char*, 128> kKeyNames = {
    "A",         "S",           "D",           "F",       "H",        "G",       "Z",        "X",         "C",
    "V",         "OEM_3",       "B",           "Q",       "W",        "E",       "R",        "Y",         "T",
    "1",         "2",           "3",           "4",       "6",        "5",       "OEM_PLUS", "9",         "7",
    "OEM_MINUS", "8",           "0",           "OEM_6",   "O",        "U",       "OEM_4",    "I",         "P",
    "RETURN",    "L",           "J",           "OEM_7",   "K",        "OEM_1",   "OEM_5",    "OEM_COMMA", "OEM_2",
    "N",         "M",           "OEM_PERIOD",  "TAB",     "SPACE",    "OEM_3",   "BACK",     "UNKNOWN",   "ESCAPE",
    "APPS",      "LWIN",        "SHIFT",       "CAPITAL", "MENU",     "CONTROL", "SHIFT",    "MENU",      "CONTROL",
    "UNKNOWN",   "F17",         "DECIMAL",     "UNKNOWN", "MULTIPLY", "UNKNOWN", "ADD",      "UNKNOWN",   "CLEAR",
    "VOLUME_UP", "VOLUME_DOWN", "VOLUME_MUTE", "DIVIDE",  "RETURN",   "UNKNOWN", "SUBTRACT", "F18",       "F19",
    "OEM_PLUS",  "NUMPAD0",     "NUMPAD1",     "NUMPAD2", "NUMPAD3",  "NUMPAD4", "NUMPAD5",  "NUMPAD6",   "NUMPAD7",
    "F20",       "NUMPAD8",     "NUMPAD9",     "UNKNOWN", "UNKNOWN",  "UNKNOWN", "F5",       "F6",        "F7",
    "F3",        "F8",          "F9",          "UNKNOWN", "F11",      "UNKNOWN", "F13",      "F16",       "F14",
    "UNKNOWN",   "F10",         "APPS",        "F12",     "UNKNOWN",  "F15",     "INSERT",   "HOME",      "PRIOR",
    "DELETE",    "F4",          "END",         "F2",      "NEXT",     "F1",      "LEFT",     "RIGHT",     "DOWN",
    "UP",        "UNKNOWN",
};

// In the order in which the names are joined.
constexpr std::array<std::pair<uint32_t, const char*>, 8> kModifierNames = {{
    {Desktop::kShiftModifier, " + Shift"},
    {Desktop::kControlModifier, " + Control"},
    {Desktop::kCommandModifier, " + Command"},
    {Desktop::kOptionModifier, " + Option"},
    {Desktop::kCapsLockModifier, " + CapsLock"},
    {Desktop::kNumericPadModifier, " + NumericPad"},
    {Desktop::kHelpModifier, " + Help"},
    {Desktop::kFunctionModifier, " + Function"},
}};

std::map<uint16_t, QString> KeyNameTable() {
  std::map<uint16_t, QString> table;
  for (uint16_t code = 0; code < kKeyNames.size(); ++code) table.emplace(code, kKeyNames[code]);
  return table;
}

}  // namespace

const std::map<uint16_t, QString> g_keyCode2String = KeyNameTable();

QString ConvertModifierFlagsToString(uint32_t flags) {
  QString text;
  for (const auto& [bit, name] : kModifierNames) {
    if (flags & bit) text += name;
  }
  if (text.startsWith(" + ")) text.remove(0, 3);
  if (!text.isEmpty()) text += " + ";
  return text;
}

QString KeyTextOf(const Desktop::KeyPress& press) {
  const auto found = g_keyCode2String.find(press.code);
  // What the teacher types in other programs stays out of the log: neither the characters nor the key is written.
  const QString name = found != g_keyCode2String.end() ? found->second : QString::fromStdString(press.characters);
  if (found == g_keyCode2String.end()) ZUZ_INFO("键盘监听, 无法找到对应按键的翻译");
  return ConvertModifierFlagsToString(press.modifiers) + name;
}

CMouseCapture::CMouseCapture(SysCaptureCallback* receiver) : m_receiver(receiver) {}

CMouseCapture::~CMouseCapture() {
  // Their threads end here, before the guard that their posted tasks check.
  m_mouseMonitor.reset();
  m_keyMonitor.reset();
}

void CMouseCapture::EnableMouseClickHandle(bool enable) {
  if (enable == m_isMouseCapturing) return;
  m_isMouseCapturing = enable;
  if (!enable) return m_mouseMonitor.reset();
  // Each press is handed to the main thread; the receiver takes the pointer's position itself.
  m_mouseMonitor = Desktop::InputMonitor::Start({}, [this, guard = &m_guard] {
    BaseLib::Base::PostDelayInMainThread(guard, 0, [this] {
      if (m_receiver) m_receiver->OnHookMousemessage(kLeftButtonDown);
    });
  });
  // Without a display the switch still counts as on, and nothing is reported.
  if (!m_mouseMonitor) ZUZ_WARN("键盘鼠标监听不可用");
}

void CMouseCapture::EnableKeyDownHandle(bool enable) {
  if (enable == m_isKeyCapturing) return;
  m_isKeyCapturing = enable;
  if (!enable) return m_keyMonitor.reset();
  m_keyMonitor = Desktop::InputMonitor::Start(
      [this, guard = &m_guard](const Desktop::KeyPress& press) {
        BaseLib::Base::PostDelayInMainThread(guard, 0, [this, press] {
          if (m_receiver) m_receiver->OnHookKeymessage(KeyTextOf(press));
        });
      },
      {});
  if (!m_keyMonitor) ZUZ_WARN("键盘鼠标监听不可用");
}
