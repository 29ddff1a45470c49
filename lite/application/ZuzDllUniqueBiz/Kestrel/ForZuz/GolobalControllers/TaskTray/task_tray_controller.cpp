/*
 * Puts an icon for the main window in the Windows tray, blinks it on request and turns clicks on
 * it into window or menu actions. The window's first show starts a delay, after which the icon is
 * made. Blinking may be asked for before that, so the blink code checks the icon pointer. The
 * flash timer's pointer doubles as the flashing state, which decides whether a click is reported
 * as an answer to a notice.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/TaskTray/task_tray_controller.h"

#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"

namespace {

constexpr int kIconDelayMs = 5000;
constexpr int kBlinkMs = 400;

}  // namespace

ZUZ_REGISTER_CORE_CONTROLLER(CTaskTrayCoreController, ITaskTrayCoreController);

void CTaskTrayCoreController::OnInitController() {
  using Query = IUIFirstPageWndController::Evt_QueryCloseWindow;
  Listen<Query>([](Query* query) { query->bHandled = query->bCanHideToTray = true; });
  Listen<IUIFirstPageWndController::Evt_WindowWillFirstShow>([this] { ShowTaskTray(); });
}

void CTaskTrayCoreController::ShowTaskTray() {
  if (!BaseLib::Base::IsCurPlatformType_Windows()) return;
  if (m_IconVec.empty()) {
    QPixmap blank(16, 16);
    // A new pixmap holds undefined pixels until it is filled.
    blank.fill(Qt::transparent);
    m_IconVec = {QIcon(":/res/pic/Common/TaskTray.ico"), QIcon(blank)};
  }
  BaseLib::Base::PostDelayInMainThread(this, kIconDelayMs, [this] { CreateIcon(); });
}

void CTaskTrayCoreController::CreateIcon() {
  // ShowTaskTray may post this more than once; the first icon stays.
  if (m_pTrayData) return;
  m_pTrayData = new QSystemTrayIcon(m_IconVec.front(), this);
  connect(m_pTrayData, &QSystemTrayIcon::activated, this, &CTaskTrayCoreController::OnTaskReceiveMsg);
  m_pTrayData->show();
}

void CTaskTrayCoreController::FlashTaskTray() {
  if (!m_pFlashTimer) BaseLib::Base::SetTimer(this, m_pFlashTimer, kBlinkMs, [this] { Blink(); });
}

void CTaskTrayCoreController::Blink() {
  ZUZ_REQUIRE(m_IconVec.size() == 2);
  ++m_nFlashCount;
  // The count is 1 at the first tick, which picks the transparent icon; 2 picks the picture again.
  if (ZUZ_CHECK_POINTER(m_pTrayData)) m_pTrayData->setIcon(m_IconVec[m_nFlashCount % 2]);
}

void CTaskTrayCoreController::StopFlashTaskTray() {
  if (!m_pFlashTimer) return;
  BaseLib::Base::EraseTimer(m_pFlashTimer);
  m_nFlashCount = 0;
  // Blinking can stop on the transparent icon, so the picture is put back.
  if (ZUZ_CHECK_POINTER(m_pTrayData)) m_pTrayData->setIcon(m_IconVec.front());
}

void CTaskTrayCoreController::OnTaskReceiveMsg(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) BringFirstPageBack();
  if (reason == QSystemTrayIcon::Context) ShowMenu();
}

void CTaskTrayCoreController::BringFirstPageBack() {
  auto* pCourseList = FindController<IUIFirstPageWndController>();
  if (ZUZ_CHECK_POINTER(pCourseList)) pCourseList->ShowOrHide(false);
  // Checked before the flashing stops, so that only a click on a blinking icon is reported.
  if (!IsTaskTrayFlashing()) return;

  StopFlashTaskTray();
  auto* pLogin = FindController<ILoginCoreController>();
  ZUZ_REQUIRE(pLogin);
  Zuz::DataReport::CReport("message_notice_click")
      .Val(1, IsForTeacherOrMgr())
      .Val(2, pLogin->IsMrlOrPhoneLogined())
      .Submit(this);
}

void CTaskTrayCoreController::ShowMenu() {
  if (m_menuIsOpen || Zuz::Core::IsExitingApp()) return;
  auto* pCourseList = FindController<IUIFirstPageWndController>();
  if (!ZUZ_CHECK_POINTER(pCourseList)) return;
  // The controller may be destroyed while the menu call runs; the QPointer is then null and the
  // flag is not touched.
  const QPointer alive(this);
  m_menuIsOpen = true;
  pCourseList->ShowContextMenuToCursorPos();
  if (alive) m_menuIsOpen = false;
}
