#include <QButtonGroup>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/login_windows.h"
#include "lite/application/Brisa/interfaces/tarn_login.h"
#include "lite/application/Brisa/util/AutoTest/auto_test_server.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/login_pages.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"

using namespace Zuz;

namespace {

constexpr char kMainPage[] = "mainLoginWnd";
constexpr QSize kMoreSize(40, 20);
constexpr int kMoreRightMargin = 12;
constexpr int kMoreTop = 138;
constexpr unsigned kLoggingInColour = 0xFCFCFC;

struct OtherLogin {
  const char* text;
  const char* action;
  const char* page;
};

constexpr OtherLogin kOtherLogins[] = {
    {"手机号登录", "phoneLogin", "phoneLoginWnd"},
    {"SSO登录", "ssoLogin", "SSOLoginWnd"},
    {"Pellor登录", "pellorLogin", "pellorLoginWnd"},
};

}  // namespace

// The ordinary edition's login window: a stack with one page for each way of logging in. The pages have controllers of
// their own.
class CUITarnLoginWndController : public CUIControllerBase, public IUITarnLoginWndController {
 public:
  using CUIControllerBase::CUIControllerBase;

  using CUIControllerBase::OnHostFrameWillFirstShow;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow(QWidget* frame) override;

  void MinimizeOrRestoreWnd(bool minimize) override;
  void ShowBindWnd() override;
  void ShowMainLoginWnd() override { ShowPage(kMainPage); }
  void ResetLoginWnd() override;

 private:
  void ShowPage(const QString& name);
  void InitTabs();
  void CreateMoreButton(QWidget& frame);
  void ShowOrHideMore();
  void ShowLogingTipsWhenWebLoginEnd();
  void OnAutoTestLogin(AutoTestUtil::CZuzAutoTestServer::Evt_RequestLoginByUinAndPsw* request);

  QPointer<QStackedWidget> m_ptrLoginsContanier;
  QPointer<QStackedWidget> m_ZoqAndMrlLoginStackWidget;
  QPointer<QWidget> m_logingMoveContainer;
  QPointer<QWidget> m_morWidget;
  int m_loadingCover = 0;
};

ZUZ_REGISTER_CONTROLLER(CUITarnLoginWndController, IUITarnLoginWndController);

void CUITarnLoginWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CZuzRootWindowWidget* window = GetZuzRootWindow();
  ZUZ_REQUIRE(window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_CornerClose);
  window->SetRootWinClientAreaBackgroundColor(QColor(0xF5F5F5));
  GetElementByNameFromHost("loginStackedWidget", m_ptrLoginsContanier);
  GetElementByNameFromHost("tarnLoginTabWidget", m_ZoqAndMrlLoginStackWidget);
  GetElementByNameFromHost("logingMoveContainer", m_logingMoveContainer);
  Listen(&CUITarnLoginWndController::OnAutoTestLogin);
}

void CUITarnLoginWndController::OnHostFrameWillFirstShow(QWidget* frame) {
  ZUZ_REQUIRE(m_ptrLoginsContanier);
  ZUZ_REQUIRE(m_ZoqAndMrlLoginStackWidget);
  InitTabs();
  ShowMainLoginWnd();
  CreateMoreButton(*frame);
  ShowOrHideMore();
  connect(m_ptrLoginsContanier, &QStackedWidget::currentChanged, this, &CUITarnLoginWndController::ShowOrHideMore);

  Listen<ITarnLoginCoreController::Evt_OnWebLoginEnd>([this] { ShowLogingTipsWhenWebLoginEnd(); });
  Listen<ILoginCoreController::Evt_OnLogIn>([this](const ILoginCoreController::Evt_OnLogIn& login) {
    if (GetHostControl()) GetHostControl()->setHidden(login.nErrCode == 0);
  });
}

void CUITarnLoginWndController::InitTabs() {
  using namespace QTProperty;
  auto* tabs = new QButtonGroup(m_ZoqAndMrlLoginStackWidget);
  // In the order of the stack's pages.
  for (const char* name : {"btn_tabZoqLogin", "btn_tabMrlLogin"}) {
    QPointer<QToolButton> tab;
    ZUZ_REQUIRE(GetElementByNameFromHost(name, tab));
    for (const char* property : {NoPushBackgroundWhenHover, NoPushBackgroundWhenMouseDown, NoIconLighterWhenHover})
      tab->setProperty(property, true);
    tabs->addButton(tab, tabs->buttons().size());
  }
  connect(tabs, &QButtonGroup::idClicked, this, [this](int index) {
    m_ZoqAndMrlLoginStackWidget->setCurrentIndex(index);
    ShowOrHideMore();
  });
}

void CUITarnLoginWndController::CreateMoreButton(QWidget& frame) {
  m_morWidget = new QWidget(&frame);
  m_morWidget->setObjectName("moreLoginWgt");
  m_morWidget->setGeometry({{frame.width() - kMoreSize.width() - kMoreRightMargin, kMoreTop}, kMoreSize});
  auto* button = new QPushButton("更多", m_morWidget);
  button->setObjectName("moreLoginBtn");
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedSize(kMoreSize);

  auto* menu = new QMenu(button);
  menu->setObjectName("moreLoginMenu");
  for (const OtherLogin& login : kOtherLogins)
    menu->addAction(login.text, this, [this, &login] { ShowPage(login.page); })->setObjectName(login.action);
  connect(button, &QPushButton::clicked, menu, [button, menu] {
    const QSize size = menu->sizeHint();
    menu->popup(button->mapToGlobal({button->width() / 2 - size.width() / 2, -size.height()}));
  });
}

void CUITarnLoginWndController::ShowOrHideMore() {
  ZUZ_REQUIRE(m_ptrLoginsContanier && m_morWidget);
  const QWidget* page = m_ptrLoginsContanier->currentWidget();
  m_morWidget->setVisible(page && page->objectName() == kMainPage);
  m_morWidget->raise();
}

void CUITarnLoginWndController::ShowPage(const QString& name) {
  QPointer<QWidget> page;
  if (GetElementByNameFromHost(name, page) && ZUZ_CHECK_POINTER(m_ptrLoginsContanier))
    m_ptrLoginsContanier->setCurrentWidget(page);
}

void CUITarnLoginWndController::ShowLogingTipsWhenWebLoginEnd() {
  ZUZ_REQUIRE(m_logingMoveContainer);
  ShowPage("LoginingWnd");
  m_logingMoveContainer->show();
  if (m_loadingCover == 0)
    m_loadingCover = UIUtil::LoadingWnd::ShowLoadingWnd(m_logingMoveContainer, "登录中...", kLoggingInColour, false);
}

void CUITarnLoginWndController::ShowBindWnd() {
  if (ZUZ_CHECK_POINTER(m_logingMoveContainer)) m_logingMoveContainer->hide();
  ShowPage("phoneBindWnd");
}

// The top-level window moves: the first page, clicked again, would otherwise stay above it.
void CUITarnLoginWndController::MinimizeOrRestoreWnd(bool minimize) {
  QWidget* window = GetHostControlRootWnd();
  if (!window || (minimize && (window->isHidden() || window->isMinimized()))) return;
  window->setWindowState(minimize ? Qt::WindowMinimized : Qt::WindowNoState);
  window->raise();
  if (!minimize) window->activateWindow();
}

void CUITarnLoginWndController::ResetLoginWnd() {
  if (auto* login = FindController<ILoginCoreController>()) login->ClearSavedLoginKeysInfo();
  if (auto* page = FindController<IUITarnZoqLoginController>()) page->DeleteAllCookie();
  if (ZUZ_CHECK_POINTER(GetHostControlRootWnd())) GetHostControlRootWnd()->close();
}

void CUITarnLoginWndController::OnAutoTestLogin(
    AutoTestUtil::CZuzAutoTestServer::Evt_RequestLoginByUinAndPsw* request) {
  ShowMainLoginWnd();
  auto* page = FindController<IUITarnZoqLoginController>();
  if (!page) return;
  page->LoginZoqUserByUinAndPsw(request->strUin, request->strPsw);
  request->bHandled = true;
}
