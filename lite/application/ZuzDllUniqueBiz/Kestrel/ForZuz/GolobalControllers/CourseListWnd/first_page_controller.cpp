#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/CourseListWnd/first_page_controller.h"

#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>

#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/login_windows.h"
#include "lite/application/Brisa/interfaces/tarn_login.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/cmdline/third_party_school_cmd.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/performance_track.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/main_pages.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/process.h"
#include "lite/framework/edubase/platform/login_keys.h"

using namespace Zuz;

namespace {

constexpr QSize kWindowSize(1280, 680);
constexpr int kLoggedInFaceSide = 33;
constexpr int kSingleSignOnDelayMs = 500;
// How much of a window that was dragged off the bottom stays within reach.
constexpr int kReachableHeight = 5;
constexpr char kSwitchAccountKey[] = "reSwitchStartApp=";

QIcon Picture(const QString& name) { return QIcon(":/res/pic/FirstPageWnd/" + name + ".svg"); }

void MarkTab(QToolButton& tab, bool selected, const QString& selectedPicture, const QString& otherPicture) {
  tab.setStyleSheet(selected ? "color:#2080F7" : "color:#667280");
  tab.setIcon(Picture(selected ? selectedPicture : otherPicture));
}

QScreen* ScreenUnder(const QWidget& window) {
  const QRect frame = window.geometry();
  for (const QPoint corner : {frame.topLeft(), frame.bottomLeft(), frame.bottomRight(), frame.topRight()}) {
    if (QScreen* screen = QGuiApplication::screenAt(corner)) return screen;
  }
  return nullptr;
}

void FitIntoScreen(QWidget& window) {
  // A window that overhangs the screen on all sides has no corner on it.
  const QScreen* under = ScreenUnder(window);
  const QRect room = (under ? under : window.screen())->availableGeometry();
  const auto fit = [](int length, int available) { return available < length ? available - 2 : length; };
  const QSize size(fit(window.width(), room.width()), fit(window.height(), room.height()));
  if (size == window.size()) return;
  window.setFixedSize(size);
  window.move(room.topLeft());
}

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIFirstPageWndController, IUIFirstPageWndController);

void CUIFirstPageWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CZuzRootWindowWidget* rootWin = GetZuzRootWindow();
  ZUZ_REQUIRE(rootWin);
  rootWin->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_TallCornerButtons);
  rootWin->SetRootWinClientAreaBackgroundColor(Qt::white);
  rootWin->SetRootWinNCAreaToClientAreaLineColor(Qt::white);
  rootWin->setFixedSize(kWindowSize);
  SetUpFrame(*rootWin);

  ZUZ_REQUIRE(FindElements());
  InitLeftTopButtons();
  InitLeftBottomBtns();
  Listen<ILoginCoreController::Evt_OnLogIn>([this] {
    PostUpgradeCheck();
    SetFaceLabel(m_AccountAndMenuBtnLable, kLoggedInFaceSide);
  });
}

bool CUIFirstPageWndController::FindElements() {
  return GetElementByNameFromHost("backBtn_firstPage", m_ptrBackBtn) &&
         GetElementByNameFromHost("firstPageBtn_firstPage", m_ptrFistPageBtn) &&
         GetElementByNameFromHost("classListBtn_firstPage", m_ptrClassListBtn) &&
         GetElementByNameFromHost("funcListLable", m_ptrFirstPageFuncListMenulable) &&
         GetElementByNameFromHost("accountAndMenuBtnAreaLable", m_AccountAndMenuBtnLable) &&
         GetElementByNameFromHost("webPageContinerStackWgt", m_ptrWebContinerStackWgt) &&
         GetElementByNameFromHost("firstPageStack", m_ptrFirstPageStackWgt) &&
         GetElementByNameFromHost("classListPageStack", m_ptrClassListPageStackWgt);
}

void CUIFirstPageWndController::InitLeftTopButtons() {
  InitTabButton(m_ptrClassListBtn, kClassList, "1");
  InitTabButton(m_ptrFistPageBtn, kFirstPage, "2");
  connect(m_ptrBackBtn, &QPushButton::clicked, this, &CUIFirstPageWndController::OnBackBottonClicked);
  goBackEnable(false);
}

void CUIFirstPageWndController::InitTabButton(QToolButton* button, PageType page, const QString& reportPosition) {
  using namespace QTProperty;
  for (const char* property : {NoIconLighterWhenHover, NoPushBackgroundWhenHover, NoPushBackgroundWhenMouseDown})
    button->setProperty(property, true);
  connect(button, &QToolButton::clicked, this, [=, this] {
    UIUtil::DisableAndEnableFrame(this, button, kIgnoreMouseMs, true);
    OnLeftWebTabChanged(page);
    Report("click", "task_button", reportPosition);
  });
}

void CUIFirstPageWndController::OnHostFrameWillFirstShow() {
  CZuzRootWindowWidget* rootWnd = GetZuzRootWindow();
  ZUZ_REQUIRE(rootWnd);
  AnnounceFirstShow(*rootWnd);
  connect(AddReloadButton(*rootWnd), &QToolButton::clicked, this, [this] { Report("click", "operate_list", "0"); });
  connect(rootWnd, &CZuzRootWindowWidget::Signal_OnWindowSysBtnClicked, this, [this](const QString& button) {
    if (button == "VykZuz_WinSysButton_MinBtn") Report("click", "operate_list", "1");
    if (button == "VykZuz_WinSysButton_CloseBtn") Report("click", "operate_list", "2");
  });
  rootWnd->MoveRootWinToScreenCenter();
  FitIntoScreen(*rootWnd);
  FinishFirstShow(*rootWnd);

  Report("exposure", "task_button");
  OnLeftWebTabChanged(kFirstPage);
  DealStartCmd();
}

void CUIFirstPageWndController::OnLeftWebTabChanged(PageType page) {
  ZUZ_REQUIRE(m_ptrClassListBtn && m_ptrFistPageBtn && m_ptrWebContinerStackWgt);
  const bool classList = page == kClassList;
  if (classList && Core::GetSelfTinyID() == 0) return ShowLoginWnd();

  m_ePageType = page;
  goBackEnable(false);
  MarkTab(*m_ptrFistPageBtn, !classList, "firstPageBtn_firstPage", "firstPageNoHover_firstPage");
  MarkTab(*m_ptrClassListBtn, classList, "classListBtn_firstPage", "classListBtnNoHover_firstPage");
  m_ptrWebContinerStackWgt->setCurrentWidget(classList ? m_ptrClassListPageStackWgt : m_ptrFirstPageStackWgt);
  if (classList) {
    auto* pCourseListWeb = TryFindController<IUICourseListWebKitController>();
    if (ZUZ_CHECK_POINTER(pCourseListWeb)) pCourseListWeb->LoadCourseListWebPage();
  } else {
    auto* pWeb = TryFindController<IUIFirstPageWebkitController>();
    if (ZUZ_CHECK_POINTER(pWeb)) pWeb->LoadFirstPage();
  }
}

void CUIFirstPageWndController::CanGoBack(PageType page) {
  if (page == m_ePageType) goBackEnable(true);
}

void CUIFirstPageWndController::goBackEnable(bool enable) {
  ZUZ_REQUIRE(m_ptrBackBtn);
  m_ptrBackBtn->setEnabled(enable);
  m_ptrBackBtn->setIcon(Picture(enable ? "backBtnEnable" : "backBtn"));
}

void CUIFirstPageWndController::OnBackBottonClicked() {
  Report("click", "task_button", "0");
  const auto goBack = [](auto* page) { return page ? page->Goback() : 0; };
  const int pagesLeft = m_ePageType == kFirstPage ? goBack(TryFindController<IUIFirstPageWebkitController>())
                                                  : goBack(TryFindController<IUICourseListWebKitController>());
  if (pagesLeft <= 1) goBackEnable(false);
}

void CUIFirstPageWndController::ReloadWebPage() {
  const auto refresh = [](auto* page) {
    if (page) page->RefreshWeb(true);
  };
  m_ePageType == kFirstPage ? refresh(TryFindController<IUIFirstPageWebkitController>())
                            : refresh(TryFindController<IUICourseListWebKitController>());
}

void CUIFirstPageWndController::DealStartCmd() {
  if (CThirdPartySchoolCmd::GetInstance()->IsRozarirUduvodudir())
    return BaseLib::Base::PostDelayInMainThread(this, kSingleSignOnDelayMs, [this] { LogInPartnerStudent(); });

  const QString command = ZuzGetCommandLine();
  ZUZ_INFO("[pid]:{} [cmd]:{} ", QCoreApplication::applicationPid(), BaseLib::PlatformUtil::MaskLoginKeys(command));
  auto* pLogin = FindController<ILoginCoreController>();
  ZUZ_REQUIRE(pLogin);
  if (command.isEmpty()) return;

  quint64 uin = command.contains(kSwitchAccountKey) ? VykZuzProto::GetCmdValue(kSwitchAccountKey).toULongLong()
                                                    : VykZuzProto::GetPendingLoginUin();
  if (uin == 0 && Core::TarnCanAutoLoginWhenStart()) uin = pLogin->CanDirectLoginLastUser();
  if (uin != 0) pLogin->TryDirectLoginUser(uin);
}

void CUIFirstPageWndController::LogInPartnerStudent() {
  ITarnLoginCoreController::Cookies cookies;
  CThirdPartySchoolCmd::GetInstance()->GetCMDCookie(cookies);
  auto* pLogin = FindController<ITarnLoginCoreController>();
  if (ZUZ_CHECK_POINTER(pLogin)) pLogin->OnTarnSSOLogin(cookies);
}

void CUIFirstPageWndController::ShowLoginWnd() {
  if (auto* login = TryFindController<IUITarnLoginWndController>()) return login->MinimizeOrRestoreWnd(false);
  QWidget* window = nullptr;
  Core::CreateGFObjectInContext(CZuzContext::kGlobalID, IUITarnLoginWndController::xtml, &window);
  if (!window) return ZUZ_FAULT();
  window->showNormal();
}

void CUIFirstPageWndController::AdjustWndPositionAfterDrag() {
  ZUZ_REQUIRE(GetZuzRootWindow());
  QWidget& window = *GetZuzRootWindow();
  const QScreen* screen = ScreenUnder(window);
  if (!screen) {
    ZUZ_FAULT();
    return CentreOnDesktop(window);
  }
  const QRect room = screen->availableGeometry();
  if (window.y() > room.bottom()) window.move(window.x(), room.bottom() - kReachableHeight);
  if (window.y() < room.top()) window.move(window.x(), room.top() + 1);
}

void CUIFirstPageWndController::ShowCloseTipsMsgBox() {
  if (!BaseLib::Base::IsCurPlatformType_Mac()) return AskHideOrQuit("最小化到托盘");
  using Box = CZuzMsgBoxWidget;
  const auto onAnswer = [this](Box::ZuzMsgBoxID answer) {
    if (answer == Box::ZuzMsgBox_IDBUTTON2) QuitUnlessClassIsKept();
  };
  UIUtil::ShowMsgBoxAsync(GetHostControl(), "您点击了关闭按钮, 确定退出客户端？", {},
                          Box::ZuzMsgBox_MB_USERDEFINE | Box::ZuzMsgBox_MB_ICONWARNING, {this, onAnswer},
                          /*unique=*/true, "取消", "退出程序", {}, /*flatButton=*/2);
}

QString CUIFirstPageWndController::GetPage() const {
  ZUZ_REQUIRE(m_ptrBackBtn, {});
  if (m_ptrBackBtn->isEnabled()) return "search";
  return m_ePageType == kClassList ? "personalcenter_classschedule" : "index";
}

void CUIFirstPageWndController::Report(const QString& action, const QString& module, const QString& position,
                                       const QString& courseId, const std::string& json) {
  DataReport::CReportToSpecifiedGravikTable report;
  report.m_action = action;
  report.m_page = GetPage();
  report.m_module = module;
  report.m_position = position;
  report.m_courseId = courseId;
  report.JsonStr(json).Submit(this);
}
