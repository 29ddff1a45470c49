#include "lite/application/Brisa/module/loginwnd/WebLoginWin/web_login_win_controller.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "lite/application/Brisa/interfaces/app_settings_window.h"
#include "lite/application/Brisa/util/cmdline/instance_table.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/settings/settings.h"

using namespace BaseLib::Base;

namespace {

constexpr int kLogoBandHeight = 62;
constexpr QPoint kMenuOffset(0, 20);
constexpr unsigned kCoverColour = 0xFFFFFFFF;
constexpr int kChoosePageDelayMs = 250;
constexpr int kDirectLoginPauseMs = 5000;
constexpr int kLongestLoginMs = 500000;

QString StoredNickName(const QString& uin) {
  QString name;
  GetStringConfig("uin_nickname_" + uin, name, false);
  return name;
}

QToolButton* AddTitleButton(CZuzRootWindowWidget& window, const char* name) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  window.titleRightLayout()->addWidget(button);
  return button;
}

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIWebLoginWinController, IUIWebLoginWinController);

void CUIWebLoginWinController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CZuzRootWindowWidget* window = GetZuzRootWindow();
  ZUZ_REQUIRE(GetZuzRootWindow());
  Zuz::VykZuzProto::SetProcressMainWindow(window->winId());
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_BigTitleWithBand, kLogoBandHeight);
  window->SetFocusOnPress(true);
  window->HideMinAndMaxButton(false);
  GetElementByNameFromHost("LoginStackedWidget", m_LoginStackedWidget);
  BuildTitleArea(*window);
  ConnectFastLoginButtons();
}

void CUIWebLoginWinController::BuildTitleArea(CZuzRootWindowWidget& window) {
  if (ZUZ_CHECK_POINTER(window.extraTopLayout())) {
    auto* logo = new QLabel;
    logo->setPixmap(
        {Zuz::Core::IsAppForD12() ? ":/res/pic/upgradewnd/icons-logo.png" : ":/res/pic/logo/zuz_logo_with_text.png"});
    window.extraTopLayout()->addWidget(logo, 0, Qt::AlignCenter);
  }
  connect(AddTitleButton(window, "AppSettingButton ZuzMoreToolBtn"), &QToolButton::clicked, this,
          &CUIWebLoginWinController::ShowSettings);
  QToolButton* reload = AddTitleButton(window, "VykZuz_Sys_WinReloadBtn ZuzRefreshToolBtn");
  connect(reload, &QToolButton::clicked, this, [this, reload] {
    const bool controlHeld = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    if (controlHeld && BaseLib::Debug::IsDebugKeyExist_WithCache()) ShowDeveloperAccounts(*reload);
    if (ZUZ_CHECK_POINTER(GetWebController())) GetWebController()->ReloadWebPage();
  });
}

void CUIWebLoginWinController::ConnectFastLoginButtons() {
  QWidget* host = GetHostControl();
  listenSignal(host, "DirectFactLogin", &QAbstractButton::clicked, &CUIWebLoginWinController::LogInDirectly);
  listenSignal(host, "OtherAccount", &QAbstractButton::clicked, &CUIWebLoginWinController::ShowWebLogin);
  listenSignal(host, "DeleteLoginStatu ZuzTextOnlyButton", &QAbstractButton::clicked, [this] {
    ShowWebLogin();
    if (auto* pLogin = TryFindController<ILoginCoreController>(); ZUZ_CHECK_POINTER(pLogin))
      pLogin->ClearSavedLoginKeysInfo();
  });
}

void CUIWebLoginWinController::OnHostFrameWillFirstShow(QWidget*) {
  Listen(&CUIWebLoginWinController::OnLoginEvent);
  Listen(&CUIWebLoginWinController::OnLoginStepChange);
  if (ZUZ_CHECK_POINTER(GetZuzRootWindow())) GetZuzRootWindow()->setWindowTitle(QObject::tr("登录"));
  PostDelayInMainThread(this, kChoosePageDelayMs, [this] {
    if (ZUZ_CHECK_POINTER(GetHostControlRootWnd())) GetHostControlRootWnd()->raise();
    InitFastLoaingPanel();
  });
}

void CUIWebLoginWinController::OnHostFrameDestory() {
  if (Zuz::Core::GetSelfTinyID() == 0) Zuz::Core::ExitApp();
}

void CUIWebLoginWinController::InitFastLoaingPanel() {
  auto* pLogin = TryFindController<ILoginCoreController>();
  ZUZ_REQUIRE(pLogin);
  const quint64 uin = pLogin->CanDirectLoginLastUser();
  if (uin == 0) return ShowWebLogin();
  ShowPage(kFastLoginPage);
  QPointer<QLabel> info;
  if (!GetElementByNameFromHost("FastLoginLabelInfo", info)) return;
  QString picture = pLogin->GetHeadImageFile(uin);
  if (!QFile::exists(picture)) picture = ":/res/pic/common/eduroledefaulticon/b_default_male.png";
  info->setText(zuzSprintfSafeFmt(R"(<html><body  align="center"><img  width="80" height="80" border="1px solid #777" )"
                                  R"(src="{}"/><p>{}</p></body></html>)",
                                  picture.toHtmlEscaped(), StoredNickName(QString::number(uin)).toHtmlEscaped()));
}

void CUIWebLoginWinController::ShowPage(Page page) {
  if (ZUZ_CHECK(m_LoginStackedWidget)) m_LoginStackedWidget->setCurrentIndex(page);
}

void CUIWebLoginWinController::ShowWebLogin() {
  if (ZUZ_CHECK_POINTER(GetWebController())) GetWebController()->InitWebLoginPage();
  ShowPage(kWebLoginPage);
}

void CUIWebLoginWinController::LoginZoqUserByUinAndPsw(QString uin, QString psw) {
  if (ZUZ_CHECK_POINTER(GetWebController())) GetWebController()->LoginZoqUserByUinAndPsw(uin, psw);
}

void CUIWebLoginWinController::LogInDirectly() {
  if (QPointer<QWidget> button; GetElementByNameFromHost("DirectFactLogin", button))
    Zuz::UIUtil::DisableAndEnableFrame(this, button, kDirectLoginPauseMs, false);
  auto* pLogin = TryFindController<ILoginCoreController>();
  ZUZ_REQUIRE(pLogin);
  if (pLogin->TryDirectLoginUser(pLogin->CanDirectLoginLastUser())) {
    ShowLoginLoadingAndHide();
  } else {
    ShowWebLogin();
  }
}

void CUIWebLoginWinController::ShowSettings() {
  if (!TryFindController<IUIAppSettingWinController>())
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIAppSettingWinController::xtml);
  if (auto* pWin = TryFindController<IUIAppSettingWinController>(); ZUZ_CHECK_POINTER(pWin)) pWin->ShowWnd();
}

void CUIWebLoginWinController::ShowDeveloperAccounts(const QToolButton& below) {
  QVariantMap accounts;
  GetConfig("dev_login_LoginInfoList", accounts, false);
  QMenu* menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(GetZuzRootWindow(), true);
  for (const QString& uin : accounts.keys()) {
    QAction* action = menu->addAction(uin + ' ' + StoredNickName(uin), this, [this, uin, login = accounts[uin]] {
      SetConfig("login_mrlLoginInfo", login, false);
      SetConfig("last_login_account_id", QVariant(uin.toULongLong()), false);
      InitFastLoaingPanel();
    });
    action->setWhatsThis(uin);
  }
  menu->popup(below.mapToGlobal(kMenuOffset));
}

void CUIWebLoginWinController::ShowLoginLoadingAndHide() {
  namespace LoadingWnd = Zuz::UIUtil::LoadingWnd;
  if (m_nLoadingWndId != 0) return;
  m_nLoadingWndId = LoadingWnd::ShowLoadingWnd(GetHostControl(), QObject::tr("登录中..."), kCoverColour, false);
  PostDelayInMainThread(this, kLongestLoginMs, [this] {
    LoadingWnd::HideLoadingWnd(std::exchange(m_nLoadingWndId, 0));
    ShowPage(kWebLoginPage);
  });
}

void CUIWebLoginWinController::OnLoginEvent(const ILoginCoreController::Evt_OnLogIn& event) {
  if (event.nErrCode == 0 && ZUZ_CHECK_POINTER(GetZuzRootWindow())) GetZuzRootWindow()->close();
}

void CUIWebLoginWinController::OnLoginStepChange(const ILoginCoreController::Evt_OnLoginStepChange& event) {
  if (event.nCurStep > ILoginCoreController::STEP_1_Logining) ShowLoginLoadingAndHide();
}
