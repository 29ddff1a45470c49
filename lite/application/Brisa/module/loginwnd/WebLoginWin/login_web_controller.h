#pragma once

#include "lite/application/Brisa/interfaces/web_login.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"

// Shows a login page, trims it with a script, and polls its cookies until they make a login. Main thread.
class CUILoginWebController : public CUIZuzWebKitControllerBase,
                              public IUILoginWebController,
                              public IZuzWebCookieCallback {
 public:
  using CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase;

  void InitWebLoginPage() override;
  void ReloadWebPage() override { ReloadPage(true); }
  void LoginZoqUserByUinAndPsw(QString uin, QString psw) override;

  using CUIZuzWebKitControllerBase::OnHostFrameWillFirstShow;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow(QWidget*) override { InitWebLoginPage(); }
  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override;
  void OnWebEvent(WebEvent event, int value) override;
  bool OnGetCookie(std::map<QString, QString> cookies) override;

 private:
  enum GetCookieStep { GetCookieStep_Wait, GetCookieStep_Login, GetCookieStep_Done };

  void InitZoqLoginUrl();
  QString ChoosePage();
  void InjectWebJs_CheckLongLoginState_HideOtherTab();
  void InjectSoon();
  void OnPageAsksForWindow();
  void TryGetCookie();

  GetCookieStep m_GetCookieStep = GetCookieStep_Wait;
  std::pair<QString, QString> m_pairUinPsw;
  QString m_strLoginUrl;  // The tutoring teacher's choice.
  QTimer* m_pGetCookieTimer = nullptr;
};
