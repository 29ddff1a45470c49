/*
 * Carries a main window through its first show and offers the small operations that its kinds have
 * in common. Timing starts when the controller is initialised and ends in FinishFirstShow; in
 * between, SetUpFrame prepares the frame and AnnounceFirstShow makes the window known to the rest
 * of the program. PostUpgradeCheck puts the upgrade work on timers instead of doing it during the
 * show. The remaining helpers change the window's state or pass a request on to another
 * controller, and derived classes call them from their own overrides.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/CourseListWnd/main_window_base.h"

#include <QDesktopWidget>
#include <QToolButton>
#include <QWindow>

#include "lite/application/Brisa/interfaces/about.h"
#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/cmdline/instance_table.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/application/Brisa/util/debug/performance_track.h"
#include "lite/application/Brisa/util/ui/widgets/animation.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/main_pages.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/open_class_by_id.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/find_window.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/settings/settings.h"

using namespace Zuz;

namespace {

constexpr int kReasonableFirstShowMs = 800;
// Shorter than both check delays, so the last upgrade is due to be reported before a new one is
// looked for.
constexpr int kUpgradeReportDelayMs = 500;
// A new user gets longer to look around.
constexpr int kUpgradeCheckDelayMs = 1000;
constexpr int kNewUserUpgradeCheckDelayMs = 5000;

// Empty in the ordinary environment, so the user name then stands alone. The leading spaces set
// the marker apart from the name.
QString EnvironmentMarker() {
  switch (Core::GetTestEvnType()) {
    case Core::TET_TestEvn_TestSSOEvn:
      return "   当前客户端在[测试环境]";
    case Core::TET_TestEvn_NormalSSOEvn:
      return "   当前客户端在[测试环境走正式通道]";
    case Core::TET_UatEvn_NormalSSOEvn:
      return "   当前客户端在[预发布环境走正式通道]";
    default:
      return {};
  }
}

}  // namespace

void CMainWndControllerBase::OnInitController() {
  Debug::TrackPerformanceStart(Debug::PerformaceKey_CourseListWndCreateToShow);
}

// Half of the spare room goes on each side: a 1000 by 700 window on a 1920 by 1080 desktop is
// placed at 460, 190. For a window larger than the desktop the room is negative, and it overhangs
// both sides equally.
void CMainWndControllerBase::CentreOnDesktop(QWidget& window) {
  const QSize room = QApplication::desktop()->size() - window.size();
  window.move(room.width() / 2, room.height() / 2);
}

void CMainWndControllerBase::SetUpFrame(CZuzRootWindowWidget& window) {
  window.titleLabel()->hide();
  window.HideMaxButton(true);
  // Applies only to a close that is accepted; onWindowClose ignores the event when it wants the
  // window to live on.
  window.setAttribute(Qt::WA_DeleteOnClose);
  CentreOnDesktop(window);
  // During a class a click on the dock icon leaves this window as it is.
  Listen<Core::Event::Evt_DockIconClicked>([this] {
    if (!Core::IsInClassRoom() && ZUZ_CHECK_POINTER(GetHostControlRootWnd())) GetHostControlRootWnd()->showNormal();
  });
}

void CMainWndControllerBase::AnnounceFirstShow(CZuzRootWindowWidget& window) {
  // Asking for the id forces the native window to be created. Without it windowHandle() on the
  // next line could still be null.
  const WId handle = window.winId();
  window.windowHandle()->setProperty("app_main_wnd", true);
  Core::ZuzScreenCapture::AddScreenExcludeWindow(this, &window);
  FireEvent(IUIFirstPageWndController::Evt_WindowWillFirstShow());
  VykZuzProto::SetProcressMainWindow(handle);
}

// Adding the button to the layout hands its ownership to the window. The click goes through the
// virtual ReloadWebPage, so each kind of window refreshes its own page, and the connection ends
// with this controller.
QToolButton* CMainWndControllerBase::AddReloadButton(CZuzRootWindowWidget& window) {
  auto* button = new QToolButton;
  button->setObjectName("VykZuz_Sys_WinReloadBtn ZuzRefreshToolBtn");
  window.titleRightLayout()->addWidget(button);
  connect(button, &QToolButton::clicked, this, [this] { ReloadWebPage(); });
  return button;
}

// The window slides to where it stands, so it is placed first.
void CMainWndControllerBase::FinishFirstShow(CZuzRootWindowWidget& window) {
  // The timing below is closed only after the animation has been requested, so it covers all the
  // work since OnInitController.
  UIUtil::AnimateSlidShowFrame(&window, true, true, true);
  Debug::TrackPerformanceEnd(Debug::PerformaceKey_CourseListWndCreateToShow, kReasonableFirstShowMs);
  Debug::PrintProcressResUseState("AfterCourseListWndShowed");
}

// In the D12 edition the kind of application decides. Elsewhere a setting does: it counts as 0
// when absent, and only exactly 1 grants the right.
bool CMainWndControllerBase::MayBeginClass() const {
  if (IsForD12Class()) return Core::IsAppForD12Teacher();
  return BaseLib::Base::IntConfigOr("UinHaveRightToBeginClass", 0, true) == 1;
}

void CMainWndControllerBase::PostUpgradeCheck() {
  using BaseLib::Base::PostDelayInMainThread;
  PostDelayInMainThread(this, kUpgradeReportDelayMs, [this] { UpgradeUtil::TryReportLastUpgrade(this); });

  QVariant history;
  // Only the presence of the setting matters; its value is not looked at. The D12 edition counts
  // as known without reading it.
  const bool knownUser = IsForD12Class() || BaseLib::Base::GetConfig("CourseHistory", history, true);
  PostDelayInMainThread(this, knownUser ? kUpgradeCheckDelayMs : kNewUserUpgradeCheckDelayMs, [this] {
    // Tested when the timer fires rather than when it is set, so the state at that moment decides.
    if (!VykZuzProto::IsNoUIModeForFakeLive()) UpgradeUtil::CheckUpgrade(this, false, MayBeginClass());
  });
}

// Restoring uses showNormal, which also reveals a hidden window, and then raises it above its
// siblings.
void CMainWndControllerBase::MinimizeOrRaise(bool minimize) {
  ZUZ_REQUIRE(GetHostControl());
  QWidget* window = GetZuzRootWindow();
  if (!ZUZ_CHECK_AS(SafePointerCheck, window, "GetZuzRootWindow()")) return;
  if (minimize) return window->showMinimized();
  window->showNormal();
  window->raise();
}

// Changes only the window state, so unlike MinimizeOrRaise it does not reveal a hidden window. A
// request to minimise is dropped if the host is hidden or already minimised.
void CMainWndControllerBase::SetMinimized(bool minimize) {
  QWidget* host = GetHostControl();
  if (!host) return;
  if (!minimize) {
    host->setWindowState(Qt::WindowNoState);
  } else if (host->isVisible() && !host->isMinimized()) {
    host->setWindowState(Qt::WindowMinimized);
  }
}

void CMainWndControllerBase::DeleteWindowLater() {
  // Deletion waits for the event loop, so this may be called from a handler of the very window
  // that is going away.
  if (GetHostControl()) GetHostControl()->deleteLater();
}

// The environment marker is added at each call, so callers pass the bare name.
void CMainWndControllerBase::ShowUserName(const QString& name) {
  QPointer<QLabel> labelUserNickNameText;
  GetElementByNameFromHost("userNickNameTextForBramble", labelUserNickNameText, /*bGetFailedNoError=*/true);
  if (ZUZ_CHECK_POINTER(labelUserNickNameText)) labelUserNickNameText->setText(name + EnvironmentMarker());
}

// The action goes to the course-list page's controller and is dropped if that controller does not
// exist.
void CMainWndControllerBase::ForwardWebAction(const QString& action) {
  auto* pCourseListWebkitController = TryFindController<IUICourseListWebKitController>();
  if (ZUZ_CHECK_POINTER(pCourseListWebkitController)) pCourseListWebkitController->SetWebAction(action);
}

void CMainWndControllerBase::OpenAboutWindow() {
  auto* pAbout = FindOrCreateWindow<IUIAboutWinController>(*this);
  if (ZUZ_CHECK_POINTER(pAbout)) pAbout->ShowAboutWnd();
}

// The result tells the caller whether there was a window to show; the pointer converts to bool.
bool CMainWndControllerBase::OpenClassByIdWindow() {
  auto* window = FindOrCreateWindow<IUIOpenClassByTermIDWndController>(*this);
  if (window) window->ShowWindow();
  return window;
}
