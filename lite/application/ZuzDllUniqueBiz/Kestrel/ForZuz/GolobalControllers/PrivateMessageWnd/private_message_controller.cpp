/*
 * Keeps a web page of private letters in a floating window and passes its count of unread messages
 * on to the rest of the client. A URL set from outside is loaded after a short delay, and the
 * window is then shown or merely prepared. The page reports its count through OnWebJsCall, which
 * fires an event and may make the tray icon flash. Showing the window or pressing the left button
 * on it stops the flashing.
 */
#include <QMouseEvent>

#include "lite/application/Brisa/interfaces/course_list_window.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/private_message.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/task_tray.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/json_text.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"

using namespace Zuz::WebKit;

namespace {

constexpr int kLoadDelayMs = 500;
constexpr int kGapBelowButton = 4;

}  // namespace

// A small floating window with the page of the user's letters. Closing it only hides it.
class CUIPrivateMessageWndController : public CUIZuzWebKitControllerBase, public IUIPrivateMessageWndController {
 public:
  using CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameDestory() override;
  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override;

  void ShowOrHide(bool hide, bool moveToButton, bool reloadHome) override;
  bool isPrivateMsgWndActive() override;
  void setPrivateMessageWndUrl(const QString& url, unsigned paddingLeft, unsigned paddingRight, bool show) override;

 private:
  void Load(const QString& url);
  void MoveBelowButton(QWidget& window);
  void SetTrayFlashing(bool flashing);
  QString SetLetterNumber(const QString& args);

  // The last count accepted from the page; a new one is compared with it to see whether letters
  // were added.
  int m_msgNum = 0;
  // Taken from the first URL that is loaded without being shown, and not replaced afterwards.
  QString m_homeUrl;
  QString m_curUrl;
  QTimer* m_pUrlTimer = nullptr;
};

ZUZ_REGISTER_CONTROLLER(CUIPrivateMessageWndController, IUIPrivateMessageWndController);

void CUIPrivateMessageWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CUIZuzWebKitControllerBase::OnHostFrameCreatedButChildFrameMaybeNotCreated();
  auto* spWin = qobject_cast<CZuzRootWindowWidget*>(GetHostControl());
  ZUZ_REQUIRE(spWin);
  spWin->MoveRootWinToScreenCenter();
  spWin->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle);
  spWin->setWindowTitle("私信");

  Listen<Evt_AppCacheCleaned>([this] { ReloadPage(true); });
  // The close is cancelled after hiding, so the window and its loaded page survive for the next
  // time.
  connect(spWin, &CZuzRootWindowWidget::Signal_BeforeWindowClose, this, [this](bool* cancel) {
    ShowOrHide(true, false, false);
    if (cancel) *cancel = true;
  });
  m_eventFilter.InstallEventFilter(spWin, [this](QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      SetTrayFlashing(false);
    // The press is only observed; returning false lets it reach the window as usual.
    return false;
  });
}

void CUIPrivateMessageWndController::OnHostFrameDestory() {
  // The pending load uses the page and the window, so it is dropped before the base class takes
  // them down.
  BaseLib::Base::EraseTimer(m_pUrlTimer);
  CUIZuzWebKitControllerBase::OnHostFrameDestory();
}

// With hide set the other two flags are ignored. Otherwise the page is loaded and the window moved
// before it is shown, so it does not appear at its old place first.
void CUIPrivateMessageWndController::ShowOrHide(bool hide, bool moveToButton, bool reloadHome) {
  QWidget* window = GetHostControl();
  if (!ZUZ_CHECK_AS(SafePointerCheck, window, "GetHostControl()")) return;
  if (hide) return window->hide();

  if (reloadHome) Load(m_homeUrl);
  if (moveToButton) MoveBelowButton(*window);
  window->showNormal();
  window->raise();
  CallWebJs("showLetter");
  SetTrayFlashing(false);
}

// Active here means visible and not minimized. A window covered by others still counts, so new
// letters do not flash the tray then.
bool CUIPrivateMessageWndController::isPrivateMsgWndActive() {
  const QWidget* window = GetHostControlRootWnd();
  return window && window->isVisible() && !window->isMinimized();
}

// The page's margins play no part in placing the window.
void CUIPrivateMessageWndController::setPrivateMessageWndUrl(const QString& url, unsigned, unsigned, bool show) {
  if (Zuz::Core::IsAppSubTypeForLite()) return;
  BaseLib::Base::SetTimer(this, m_pUrlTimer, kLoadDelayMs, [this, url, show] {
    Load(url);
    if (show) {
      ShowOrHide(false, false, false);
    } else if (m_homeUrl.isEmpty()) {
      m_homeUrl = url;
    }
    // Ends the timer after one run. It comes last, when url and show are no longer needed.
    BaseLib::Base::EraseTimer(m_pUrlTimer);
  });
}

void CUIPrivateMessageWndController::Load(const QString& url) {
  // Asking for the page already loaded does nothing, so its state is kept.
  if (url == m_curUrl) return;
  PutUrl(url);
  m_curUrl = url;
}

void CUIPrivateMessageWndController::MoveBelowButton(QWidget& window) {
  auto* pCourseListWndController = TryFindController<IUICourseListWndController>();
  QRect button;
  if (ZUZ_CHECK_POINTER(pCourseListWndController)) pCourseListWndController->GetMessageBtnPosition(button);
  // Without a button position the window stays where it is. A button whose bottom is at 129 puts
  // the window's top at 133.
  if (button.isValid()) window.move(button.left(), button.bottom() + kGapBelowButton);
}

void CUIPrivateMessageWndController::SetTrayFlashing(bool flashing) {
  auto* pTaskTrayCoreController = TryFindController<ITaskTrayCoreController>();
  if (!ZUZ_CHECK_POINTER(pTaskTrayCoreController)) return;
  flashing ? pTaskTrayCoreController->FlashTaskTray() : pTaskTrayCoreController->StopFlashTaskTray();
}

bool CUIPrivateMessageWndController::OnWebJsCall(const QString& name, const QString& args, QString& answer) {
  if (name != "setPrivateLetterNumber") return CUIZuzWebKitControllerBase::OnWebJsCall(name, args, answer);
  answer = SetLetterNumber(args);
  return true;
}

// Returns the text that answers the page. A repeated count is refused with an error; going from 3
// to 5 while the window is hidden flashes the tray, and going from 5 to 2 only fires the event.
QString CUIPrivateMessageWndController::SetLetterNumber(const QString& args) {
  JS_PARSE(root, args, {"Error: Json解析失败!", "Error: Json解析失败!"});
  JS_REQUIRE(!root["msgnum"].isNull(), "Error: 必须指定一个msgnum参数!");
  JS_REQUIRE(root["msgnum"].isInt(), "Error: 必须指定一个int类型的msgnum参数!");
  const int count = root["msgnum"].asInt();
  if (count == m_msgNum) return JsError("The new message sequence number is equal to the old message sequence number.");

  if (count == 0) SetTrayFlashing(false);
  if (count > m_msgNum && !isPrivateMsgWndActive()) SetTrayFlashing(true);
  Evt_SetPrivateMessageNumber event;
  event.count = count;
  FireEvent(event);
  // Stored last, because the comparison above needs the previous count.
  m_msgNum = count;
  return kJsSuccess;
}
