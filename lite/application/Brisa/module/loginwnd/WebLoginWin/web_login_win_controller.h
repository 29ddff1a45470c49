#pragma once

#include <QStackedWidget>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/web_login.h"

class QToolButton;

// The window around the login page, which offers the last user's quick login first. Main thread.
class CUIWebLoginWinController : public CUIControllerBase, public IUIWebLoginWinController {
 public:
  using CUIControllerBase::CUIControllerBase;

  void LoginZoqUserByUinAndPsw(QString uin, QString psw) override;

  using CUIControllerBase::OnHostFrameWillFirstShow;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow(QWidget* host) override;
  void OnHostFrameDestory() override;

 private:
  enum Page : int { kFastLoginPage = 0, kWebLoginPage = 1 };

  IUILoginWebController* GetWebController() const { return TryFindController<IUILoginWebController>(); }
  void BuildTitleArea(CZuzRootWindowWidget& window);
  void ConnectFastLoginButtons();
  void InitFastLoaingPanel();
  void ShowPage(Page page);
  void ShowWebLogin();
  void ShowSettings();
  void ShowDeveloperAccounts(const QToolButton& below);
  void LogInDirectly();
  void ShowLoginLoadingAndHide();
  void OnLoginEvent(const ILoginCoreController::Evt_OnLogIn& event);
  void OnLoginStepChange(const ILoginCoreController::Evt_OnLoginStepChange& event);

  QPointer<QStackedWidget> m_LoginStackedWidget;
  int m_nLoadingWndId = 0;
};
