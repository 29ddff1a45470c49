// What a page hears of its window: key presses and requests to close.

#include <QApplication>
#include <QKeyEvent>

#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

void CUIZuzWebKitControllerBase::OnHostFrameWillFirstShow(QWidget*) {
  CZuzRootWindowWidget* rootWnd = GetZuzRootWindow();
  ZUZ_REQUIRE(rootWnd);
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, rootWnd);
  WatchRootWindow();
}

void CUIZuzWebKitControllerBase::WatchRootWindow() {
  if (!ZUZ_CHECK(GetZuzRootWindow())) return;
  // The host's events come here anyway, and a second filter would show each of them twice.
  if (GetZuzRootWindow() != GetHostControl()) GetZuzRootWindow()->installEventFilter(this);
}

bool CUIZuzWebKitControllerBase::eventFilter(QObject* watched, QEvent* event) {
  const bool forwarded = event->type() == QEvent::KeyPress || event->type() == QEvent::Close;
  if (!forwarded || !watched || watched != GetHostControlRootWnd()) return false;
  if (event->type() == QEvent::KeyPress) {
    ForwardKeyPress(*watched, static_cast<const QKeyEvent&>(*event));
  } else {
    ForwardCloseRequest(*event);
  }
  return false;
}

void CUIZuzWebKitControllerBase::ForwardKeyPress(const QObject& watched, const QKeyEvent& event) {
  static const QStringList kEditors{"QTextEdit", "QLineEdit", "QPlainTextEdit", "QDateEdit", "QDateTimeEdit"};
  if (m_strKeyboardMsgFunc.isEmpty() || kEditors.contains(watched.objectName())) return;
  Json::Value key;
  key["type"] = "keydown";
  key["virtualkey"] = event.key();
  const Qt::KeyboardModifiers held = QApplication::keyboardModifiers();
  if (held & Qt::ControlModifier) key["controlModifier"] = "1";
  if (held & Qt::ShiftModifier) key["shiftModifier"] = "1";
  if (held & Qt::AltModifier) key["altModifier"] = "1";
  CallWebJs(m_strKeyboardMsgFunc, {Zuz::WebKit::JsonText(key)});
}

void CUIZuzWebKitControllerBase::ForwardCloseRequest(QEvent& event) {
  ZUZ_INFO("[web wnd close notify]count: {}", m_mapWindowCloseFunctions.size());
  for (const auto& [function, notifyOnly] : m_mapWindowCloseFunctions) {
    CallWebJs(function);
    if (!notifyOnly) event.ignore();
  }
}
