// How the user's input reaches an off-screen page. A child page takes its own.

#include <QInputMethod>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/framework/edubase/edudebug/environment.h"

using platform::browser::MouseState;

namespace {

// Copies what the page needs, since the Qt event is gone by the time the posted call runs.
MouseState StateOf(const QMouseEvent& event) {
  return {event.pos(), event.globalPos(), event.buttons(), event.modifiers(), event.timestamp()};
}

}  // namespace

// All input takes this one road, so that it stays in order.
void CZuzCefWidget::SendInput(std::function<void(BrowserHost&)> send) {
  // Checked now and again in the posted call, because the view can be taken down in between. Input
  // that comes before the browser exists is dropped, not saved up.
  if (!InputHost()) return;
  m_pZuzCefWebView->PostToBrowserMain(this, [this, send = std::move(send)] {
    if (BrowserHost* host = InputHost()) send(*host);
  });
}

void CZuzCefWidget::keyPressEvent(QKeyEvent* event) {
  if (!InputHost()) return;
  // The shortcuts do not swallow the key: F5 and F6 are still sent to the page below.
  if (event->key() == Qt::Key_F5) ReloadIgnoreCache();
  if (event->key() == Qt::Key_F6 && BaseLib::Debug::IsDebugKeyExist_WithCache()) m_pZuzCefWebView->ShowDevTools();
  SendInput([key = *event](BrowserHost& host) { host.SendKeyEvent(key); });
}

void CZuzCefWidget::keyReleaseEvent(QKeyEvent* event) {
  SendInput([key = *event](BrowserHost& host) { host.SendKeyEvent(key); });
}

void CZuzCefWidget::SendClick(const QMouseEvent& event, bool up) {
  SendInput([mouse = StateOf(event), button = event.button(), up](BrowserHost& host) {
    host.SendMouseClickEvent(mouse, button, up);
  });
}

void CZuzCefWidget::mousePressEvent(QMouseEvent* event) {
  Zuz::UIUtil::SetWidgetRootWinFocus(this);
  setFocus(Qt::MouseFocusReason);
  // A click on a failed page retries it. Setting the state first keeps the next click from
  // reloading again.
  if (state_ == LoadState::kFailed) {
    state_ = LoadState::kLoading;
    ReloadIgnoreCache();
  }
  // Serves inputMethodQuery as the caret until the page reports one.
  pressPoint_ = event->pos();
  SendClick(*event, false);
}

void CZuzCefWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Lets the release travel on to the parent widget, besides going to the page.
  event->ignore();
  SendClick(*event, true);
}

// Qt sends this event in place of the second press, so without it the page would get two releases
// for one press.
void CZuzCefWidget::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CZuzCefWidget::mouseMoveEvent(QMouseEvent* event) {
  SendInput([mouse = StateOf(*event)](BrowserHost& host) { host.SendMouseMoveEvent(mouse, false); });
}

void CZuzCefWidget::SendPointerPosition(bool leave) {
  // Enter and leave come as plain events without a position, so the cursor and buttons are read
  // directly.
  const MouseState mouse{mapFromGlobal(QCursor::pos()), QCursor::pos(), QGuiApplication::mouseButtons()};
  SendInput([mouse, leave](BrowserHost& host) { host.SendMouseMoveEvent(mouse, leave); });
}

void CZuzCefWidget::enterEvent(QEvent*) { SendPointerPosition(false); }
void CZuzCefWidget::leaveEvent(QEvent*) { SendPointerPosition(true); }

void CZuzCefWidget::wheelEvent(QWheelEvent* event) {
  const MouseState mouse{event->position().toPoint(), event->globalPosition().toPoint(), event->buttons(),
                         event->modifiers()};
  // With Shift held, the engine itself scrolls sideways.
  const bool sideways = event->modifiers().testFlag(Qt::ShiftModifier);
  // Without Shift the sideways part is removed: (30, 120) becomes (0, 120).
  const QPoint delta = sideways ? event->angleDelta() : QPoint(0, event->angleDelta().y());
  SendInput([mouse, delta](BrowserHost& host) { host.SendMouseWheelEvent(mouse, delta); });
}

void CZuzCefWidget::focusInEvent(QFocusEvent* event) {
  // A page in a child widget needs the keyboard focus itself; this widget only passes it on.
  if (QWidget* page = m_pZuzCefWebView ? GetHWnd() : nullptr) page->setFocus(event->reason());
  SendInput([](BrowserHost& host) { host.SendFocusEvent(true); });
}

void CZuzCefWidget::focusOutEvent(QFocusEvent* event) {
  // The page would close the list that it has just opened.
  if (event->reason() == Qt::PopupFocusReason) return;
  SendInput([](BrowserHost& host) { host.SendFocusEvent(false); });
}

void CZuzCefWidget::inputMethodEvent(QInputMethodEvent* event) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pZuzCefWebView, "m_pZuzCefWebView")) return event->ignore();
  // Text still being composed is not sent; the page gets it when the input method commits it.
  if (event->commitString().isEmpty()) return;
  // The view can be used unchecked here, as SendInput has just found its host in the same turn.
  SendInput([this, text = event->commitString()](BrowserHost&) { m_pZuzCefWebView->OSR_OnIMEComposition(text); });
}

QVariant CZuzCefWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  // A reported caret of exactly (0, 0) counts as none, and the last press is used instead.
  const QPoint caret = inputMethodPoint_.isNull() ? pressPoint_ : inputMethodPoint_;
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      // Both corners are the same point, which in QRect makes a rectangle of one pixel, not an
      // empty one.
      return QRect(caret, caret);
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
      // Zero fits the empty surrounding text returned below.
      return 0;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
      return QString();
    case Qt::ImHints:
      return 0u;
    default:
      return {};
  }
}

void CZuzCefWidget::OnWebImeCompositionChange(int x, int y, int) {
  inputMethodPoint_ = {x, y};
  // Makes the input method query again, so the new point must be stored first.
  QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

void CZuzCefWidget::OnOsrCursorChange(unsigned cursorType) {
  for (const Qt::CursorShape shape :
       {Qt::ArrowCursor, Qt::PointingHandCursor, Qt::IBeamCursor, Qt::CrossCursor, Qt::WhatsThisCursor}) {
    // The number is compared with Qt's own shape values: 4 gives the text beam, while 5, a resize
    // shape not in the list, leaves the cursor as it was.
    if (cursorType == shape) setCursor(shape);
  }
}
