#pragma once

#include "lite/application/Brisa/interfaces/tarn_login.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"

// A page of the course site inside the login window. It is loaded when the user first turns to it.
class CLoginPageControllerBase : public CUIZuzWebKitControllerBase {
 public:
  using CUIZuzWebKitControllerBase::OnHostFrameWillFirstShow;
  void OnHostFrameWillFirstShow(QWidget*) override { InitWebLoginPage(); }

 protected:
  enum class OnTimeOut { kWait, kReload };

  CLoginPageControllerBase(QWidget* host, QObject* parent, QString path, OnTimeOut onTimeOut);

  virtual void InitWebLoginPage();
  // Null, with a report, if there is none.
  ITarnLoginCoreController* LoginCore() const;
  void GoBackToMainLogin();

  static constexpr char kStrJSFuncZuzGoBackMainLoginWnd[] = "ZuzGoBackMainLoginWnd";

 private:
  const QString m_path;
  const OnTimeOut m_onTimeOut;
};
