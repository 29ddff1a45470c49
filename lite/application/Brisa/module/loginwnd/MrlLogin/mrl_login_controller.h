#pragma once

#include <QLabel>

#include "lite/application/Brisa/interfaces/web_login.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"

// Shows the second messenger's QR code, and logs in with the cookies that the page sets once it has been scanned.
// Main thread.
class CUIMrlLoginController : public CUIZuzWebKitControllerBase,
                              public IUIMrlLoginController,
                              public IZuzWebCookieCallback {
 public:
  using CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase;

  using CUIZuzWebKitControllerBase::OnHostFrameWillFirstShow;
  void OnHostFrameWillFirstShow(QWidget* host) override;
  void OnWebEvent(WebEvent event, int value) override;
  bool OnGetCookie(std::map<QString, QString> cookies) override;

 private:
  QString Site() const;
  void LoadMrlQRPage();
  void OnLoadMrlQRPageTimeout();
  void TryGetCookie();
  void GetMrlUserInfo();
  bool IsAlreadyExist();
  void OnMrlInfoGetComplete();

  void ShowProgress(const QString& text);
  void HideLoadingProgress();

  QPointer<QLabel> m_loadingText;
  QTimer* m_pProgressTimer = nullptr;
  bool m_bGotAllCookies = false;
  std::map<QString, QString> m_mapCookies;
};
