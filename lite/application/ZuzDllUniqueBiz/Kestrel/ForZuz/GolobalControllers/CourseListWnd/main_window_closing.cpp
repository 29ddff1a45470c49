// Closing a main window hides it, asks, or ends the application.

#include <QCloseEvent>

#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/CourseListWnd/main_window_base.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/settings/settings.h"

using namespace Zuz;
using Box = CZuzMsgBoxWidget;

namespace {

// The spelling is part of the users' saved settings, so changing it would forget the choices
// already made.
constexpr char kCloseChoiceKey[] = "ZuzCouseListWndCloseChooseNotShowAgain";
// These numbers are stored in the settings and must keep their meaning. Zero doubles as the
// default when nothing has been stored.
enum CloseChoice : int { kAsk = 0, kHide = 1, kQuit = 2 };

constexpr int kDesktopCategory = 0;
constexpr char kClassIsOpen[] = "当前还有直播间未退出, 是否要退出程序?";

}  // namespace

// The cast is valid because the type is tested first. Events other than a close pass through
// untouched.
bool CMainWndControllerBase::eventFilter(QObject*, QEvent* event) {
  return event->type() == QEvent::Close && onWindowClose(*static_cast<QCloseEvent*>(event));
}

// Returning false lets the close go ahead: on other platforms, once the application is exiting, or
// when the context is gone. Otherwise the event is ignored and consumed, and the window is hidden
// or the application ended by explicit calls. Without the exit test, closing windows during
// shutdown would start the questions over again.
bool CMainWndControllerBase::onWindowClose(QCloseEvent& event) {
  if (BaseLib::Base::GetPlatformCategory() != kDesktopCategory || Core::IsExitingApp() || !HasContext()) return false;
  event.ignore();
  const QPointer alive(this);
  // The confirmation may be overridden and may wait for the user, so the controller's survival is
  // tested after it and before any member is used.
  if (!ConfirmBeforeClose() || !alive) return true;

  IUIFirstPageWndController::Evt_QueryCloseWindow query;
  FireEvent(query);
  // Someone must both answer the query and allow hiding. Otherwise a remembered choice to hide is
  // not even read and the close means quitting, as a hidden window would have no tray icon to
  // bring it back.
  const bool canHide = query.bHandled && query.bCanHideToTray;
  const int choice = canHide ? BaseLib::Base::IntConfigOr(kCloseChoiceKey, kAsk, false) : kQuit;
  if (choice == kHide) {
    HideWindow();
  } else if (choice == kAsk) {
    ShowCloseTipsMsgBox();
  } else {
    // Outside a class no question is asked. Inside one the box blocks, even if quitting was
    // remembered, so the controller is tested again before it is used.
    const bool confirmed =
        !Core::IsInClassRoom() || UIUtil::ShowMsgBoxDoModel_UnSafe(GetHostControlRootWnd(), kClassIsOpen, {},
                                                                   Box::ZuzMsgBox_MB_YESNO) == Box::ZuzMsgBox_IDYES;
    if (confirmed && alive) DoCloseWndExitApp();
  }
  return true;
}

// The first button hides and the second quits. Any other answer hides the window too, but is not
// remembered even with the box ticked.
void CMainWndControllerBase::AskHideOrQuit(const QString& hideText) {
  const auto onAnswer = [this](Box::ZuzMsgBoxID answer, bool remember) {
    const bool quit = answer == Box::ZuzMsgBox_IDBUTTON2;
    if (remember && (quit || answer == Box::ZuzMsgBox_IDBUTTON1))
      BaseLib::Base::SetIntConfig(kCloseChoiceKey, quit ? kQuit : kHide, false);
    quit ? QuitUnlessClassIsKept() : HideWindow();
  };
  UIUtil::ShowMsgBoxWithCheckBoxAsync(GetHostControl(), "您点击了关闭按钮, 您是想:", {},
                                      Box::ZuzMsgBox_MB_USERDEFINE | Box::ZuzMsgBox_MB_ICONWARNING, {this, onAnswer},
                                      /*unique=*/true, hideText, "退出程序", {}, /*flatButton=*/2, "不再提醒");
}

// Asks without blocking, so it returns before the answer arrives; anything but yes leaves the
// window and the class alone.
void CMainWndControllerBase::QuitUnlessClassIsKept() {
  if (!Core::IsInClassRoom()) return DoCloseWndExitApp();
  const auto onAnswer = [this](Box::ZuzMsgBoxID answer) {
    if (answer == Box::ZuzMsgBox_IDYES) DoCloseWndExitApp();
  };
  UIUtil::ShowMsgBoxAsync(GetHostControl(), kClassIsOpen, {}, Box::ZuzMsgBox_MB_YESNO, {this, onAnswer});
}

void CMainWndControllerBase::HideWindow() {
  if (ZUZ_CHECK_POINTER(GetHostControl())) GetHostControl()->hide();
}

void CMainWndControllerBase::DoCloseWndExitApp() {
  // Hidden first, so the window leaves the screen before the shutdown begins.
  HideWindow();
  Core::ExitApp();
}
