#include "lite/application/Brisa/util/ui/app_event_filter.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/client_info.h"
#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/platform/system_events.h"
#include "lite/framework/edubase/platform/windows_only.h"

namespace {

constexpr char kLogTag[] = "QAppEvtFilter";
constexpr char kLastClickProperty[] = "__zuz_frame_work_last_click_tick__";
constexpr int kClickIntervalMs = 600;
constexpr int kRepaintDelayMs = 1000;

bool g_isWindowsUserSessionLocked = false;

void OnSessionLock(bool locked) {
  if (std::exchange(g_isWindowsUserSessionLocked, locked) != locked)
    ZUZ_INFO("[session] {}", locked ? "lock" : "unlock");
  if (!ZUZ_CHECK_POINTER(Zuz::Core::GetGoloableController())) return;
  Zuz::Core::Evt_UserSessionLockStateChange event;
  event.bLocked = locked;
  Zuz::Core::GetGoloableController()->FireEvent(event);
}

void OnKeyPress(const QObject& receiver, const QKeyEvent& event) {
  // What the user types may be a password. The keys for characters have their code points, which lie below Escape.
  const bool typesText = event.key() < Qt::Key_Escape || (!event.text().isEmpty() && event.text().front().isPrint());
  if (!typesText) ZUZ_LOG(kLogTag, "KeyPress {}", event.key());

  // A key reaches the native window once, and then any number of widgets.
  if (!receiver.isWindowType() || !BaseLib::Debug::IsDebugKeyExist_WithCache()) return;
  if (event.key() == Qt::Key_F9) Zuz::Core::ShowErrorCollectorWnd();
  if (event.key() == Qt::Key_F10) Zuz::UIUtil::ShowZuzSpyWnd();
  if (event.key() == Qt::Key_F11) Zuz::Core::ShowDeveloperWnd(false);
}

// False if the click comes too soon after the last accepted one.
bool AcceptClick(QAbstractButton& button) {
  bool hasOwnInterval = false;
  const int ownInterval = button.property(Zuz::QTProperty::BtnTwiceClickMinElepseTimeMs).toInt(&hasOwnInterval);
  const quint64 interval = hasOwnInterval ? std::max(ownInterval, 0) : kClickIntervalMs;
  const quint64 now = Util::Time::GetTickCount64();
  if (now - button.property(kLastClickProperty).toULongLong() < interval) return false;
  button.setProperty(kLastClickProperty, now);
  return true;
}

// True swallows the release.
bool OnMouseRelease(QObject& receiver) {
  ZUZ_LOG(kLogTag, "MouseButtonPress hit: {}", receiver.objectName());
  auto* button = qobject_cast<QAbstractButton*>(&receiver);
  if (!button) return false;
  if (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) {
    BaseLib::Base::PostDelayInMainThread(button, kRepaintDelayMs, [button] { button->update(); });
    if (!AcceptClick(*button)) {
      button->setDown(false);  // It has seen the press, and would look pressed for good.
      return true;
    }
  }
  if (!button->objectName().startsWith("VykZuz_WinSysButton")) {
    Zuz::DataReport::CReport("Click")
        .Str(1, button->objectName())
        .Str(2, button->text())
        .Val(1, button->isChecked())
        .Submit(Zuz::Core::GetGoloableController());
  }
  return false;
}

struct WindowMessage {
  enum Number : unsigned { kCopyData = 0x4A, kSessionChange = 0x2B1, kStartClass = 0x2760, kShowMainWindow = 0x2761 };
  enum SessionChange : uintptr_t { kLocked = 7, kUnlocked = 8 };

  WId window;
  Number number;
  uintptr_t wParam;
  intptr_t lParam;
};

void StartClassFor(const WindowMessage& message) {
  using namespace Zuz::Core;
  ZUZ_INFO("{}收到远程调用 wp:{} lp:{}", GetSelfTinyID(), message.wParam, message.lParam);
  if (int entering = 0; IsEnteringClassRoom(&entering))
    return ZUZ_WARN("{}正在进房中(course={}), 忽略进房请求", GetSelfTinyID(), entering);
  StartClassRoom(static_cast<int>(message.lParam), {}, static_cast<ClassRoomType>(message.wParam));
}

void OnWindowMessage(const WindowMessage& message) {
  switch (message.number) {
    case WindowMessage::kCopyData:
      ZUZ_INFO("{}收到WM_COPYDATA远程调用 wp:{} lp:{}", Zuz::Core::GetSelfTinyID(), message.wParam, message.lParam);
      Zuz::VykZuzProto::DealOpenCourseCmd(
          BaseLib::PlatformUtil::ZuzParseCopyData(reinterpret_cast<const void*>(message.lParam)),
          static_cast<quint32>(message.wParam));
      return;
    case WindowMessage::kSessionChange:
      if (message.wParam == (g_isWindowsUserSessionLocked ? WindowMessage::kUnlocked : WindowMessage::kLocked))
        OnSessionLock(!g_isWindowsUserSessionLocked);
      return;
    case WindowMessage::kStartClass:
      return StartClassFor(message);
    case WindowMessage::kShowMainWindow:
      return Zuz::Core::ShowAppMainWndAfterLogin();
  }
}

}  // namespace

bool Zuz::Core::IsWindowsUserSessionLocked() { return g_isWindowsUserSessionLocked; }

CZuzQAppEvtFilter::CZuzQAppEvtFilter(QObject* parent) : QObject(parent) {
  BaseLib::PlatformUtil::CreateSysNotifyWatcher({this, OnSessionLock});
}

CZuzQAppEvtFilter::~CZuzQAppEvtFilter() { BaseLib::PlatformUtil::DestorySysNotifyWatcher(); }

bool CZuzQAppEvtFilter::eventFilter(QObject* receiver, QEvent* event) {
  if (!receiver) return false;
  if (event->type() == QEvent::KeyPress) OnKeyPress(*receiver, *static_cast<QKeyEvent*>(event));
  const bool swallowed = event->type() == QEvent::MouseButtonRelease && OnMouseRelease(*receiver);
  if (swallowed) event->ignore();
  return swallowed;
}

bool CZuzQAppEvtFilter::nativeEventFilter(const QByteArray& type, void* message, long*) {
  if (type != "windows_generic_MSG") return false;
  const auto& received = *static_cast<const WindowMessage*>(message);
  if (QWidget::find(received.window)) OnWindowMessage(received);
  return false;
}
