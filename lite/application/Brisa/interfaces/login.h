#pragma once

#include <QString>
#include <map>
#include <set>

#include "lite/framework/edubase/base/function.h"

class CCoreControllerBase;

class ILoginCoreController {
 public:
  // What became of the tiny channel while the user logged in.
  enum TinyLoginState : int { kTinyNoEvent = 0, kTinyConnected = 2, kTinyFailed = 3 };

  virtual void LogOut() = 0;
  // 0 before login.
  virtual quint64 GetCurrentLoginUin() = 0;
  virtual quint64 GetParloTinyId() = 0;
  virtual unsigned GetCurrentLoginType() = 0;
  virtual int GetUidTypeIfFailedReturnNegative() = 0;
  virtual QString GetCurrentLoginNickName() = 0;
  virtual QString GetCurrentLoginFaceUrl() = 0;
  virtual void UpdateCurrentLoginNickName(const QString& name) = 0;
  // Calls back once with an address that carries the login state and redirects to `url`.
  virtual bool GetLoginStatuUrlTo302ForOpenBrowser(CCoreControllerBase* requester, const QString& url,
                                                   CZuzFunction<void(bool, QString)> callback) = 0;
  virtual int TinyConnectedWhenLogin() = 0;
  virtual std::set<QString> GetAllWebLoginStateCookieKeys() = 0;
  // The login cookies by name.
  virtual std::map<QString, QString> GetWebSKey(bool unused) = 0;
  virtual bool IsMrlOrPhoneLogined() = 0;

 protected:
  ~ILoginCoreController() = default;
};
