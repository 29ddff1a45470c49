#pragma once

#include <QStringList>
#include <map>
#include <set>

#include "lite/framework/edubase/base/function.h"
#include "lite/framework/edubase/context/event.h"

class CCoreControllerBase;

// Turns what a login window obtained into a logged-in client. Main thread.
class ILoginCoreController {
 public:
  // Web cookies or tickets, by name.
  using LoginKeys = std::map<QString, QString>;

  // The numbers are stored and reported.
  enum LoginAccountType : unsigned {
    NotLogingYet = 0,
    ZoqLogin = 1,
    MrlLogin = 3,
    PhoneLogin = 4,
    TarnSSOLogin = 5,
    TarnLogin = 6,
  };

  enum LoginStep : int {
    STEP_0_NotStart = 0,
    STEP_1_Logining = 1,
    STEP_2_SKey_Complete = 4,
    STEP_3_ParloSign_Fetching = 5,
    STEP_3_ParloSign_Complete = 6,
    STEP_3_1_Tiny_Connecting = 7,
    STEP_3_2_Tiny_Connectted = 8,
    STEP_4_Parlo_Logining = 9,
    STEP_4_Parlo_Complete = 10,
    STEP_5_All_Complete = 11,
  };

  // What became of the tiny channel while the user logged in.
  enum TinyLoginState : int { kTinyNoEvent = 0, kTinyConnecting = 1, kTinyConnected = 2, kTinyFailed = 3 };

  struct Evt_OnLoginStepChange : ZuzEvent<"OnLoginStepChange"> {
    int nCurStep = STEP_0_NotStart;
  };
  // The keys are known, so the tiny channel can connect.
  struct Evt_OnLogCookiesGetEnd : ZuzEvent<"OnLogCookiesGetEnd"> {};
  struct Evt_OnLogIn : ZuzEvent<"OnLogIn"> {
    int nErrCode = 0;
  };
  struct Evt_OnKickOff : ZuzEvent<"OnKickOff"> {};

  // These three have listeners, but nothing fires them.
  struct Evt_OnSSOLogInFail : ZuzEvent<"OnSSOLogInFail"> {};
  struct Evt_OnPendingUinLoginNotify : ZuzEvent<"OnPendingUinLoginNotify"> {
    bool canFastLogin = false;
    bool canNormalLogin = false;
  };
  struct Evt_OnWebSKeyFetched : ZuzEvent<"OnWebSKeyFetched"> {
    QString key;
    bool bAllowSkipReload = false;
  };

  // The receiver of a single sign-on, which this platform does not offer.
  class SSOLoginCallbackWarper;

  // These check and mark the start of a login that a page carries out; false if it may not go on. The password is the
  // page's business. `Login` takes the user id and the password.
  virtual bool Login(const QStringList& credentials) = 0;
  virtual bool LoginUser(const QString& account, const QString& password, bool remember) = 0;
  virtual bool FastLoginUser(const QString& account) = 0;
  // These have no effect on this platform.
  virtual void InitSSOLoginCallback(SSOLoginCallbackWarper* callback) = 0;
  virtual void SSORequestSwitchToUser(const QString& account) = 0;
  virtual void ClearRememberPsw(const QString& account) = 0;

  // The four ways in. `userInfo` is JSON or empty. A direct login does not offer to remember the keys.
  virtual void OnPhoneUserLogin(const LoginKeys& keys, const QString& userInfo) = 0;
  virtual void OnMrlUserLogin(const LoginKeys& keys, const QString& userInfo) = 0;
  virtual void OnTarnUserLogin(LoginAccountType type, const LoginKeys& keys, const QString& userInfo, bool direct) = 0;
  virtual bool OnWebUserLogin(const LoginKeys& cookies, const QString& userInfo, bool direct) = 0;
  // True completes a login that waits for a phone number to be bound.
  virtual void OnBindResult(bool bound) = 0;
  virtual void OnLoginFailed_AndRestartAppOrClearLoginState(const QString& message) = 0;
  virtual void LogOut() = 0;

  // The stored login: its user while it is usable, else 0.
  virtual quint64 CanDirectLoginLastUser() = 0;
  virtual bool TryDirectLoginUser(quint64 uin) = 0;
  virtual void SaveLoginKeysInfo(const QString& extraInfo, const LoginKeys& keys) = 0;
  virtual void ClearSavedLoginKeysInfo() = 0;

  // 0 before login.
  virtual quint64 GetCurrentLoginUin() = 0;
  virtual quint64 GetParloTinyId() = 0;
  // A LoginAccountType.
  virtual unsigned GetCurrentLoginType() = 0;
  virtual int GetUidTypeIfFailedReturnNegative() = 0;
  virtual bool IsMrlOrPhoneLogined() = 0;
  virtual QString GetCurrentLoginNickName() = 0;
  virtual QString GetCurrentLoginFaceUrl() = 0;
  virtual void UpdateCurrentLoginNickName(const QString& name) = 0;
  // 0 means the current user.
  virtual QString GetHeadImageFile(quint64 uin) = 0;
  // In this or any other client process.
  virtual bool IsAccountLoggedIn(const QString& account) = 0;
  // Milliseconds since the messaging login started.
  virtual qint64 GetTimeAfterLogin() = 0;
  // The tick count at which the login completed, 0 before.
  virtual quint64 GetAllLoginStepCompletedTime() = 0;
  virtual int TinyConnectedWhenLogin() = 0;

  virtual LoginKeys GetWebSKey(bool unused) = 0;
  virtual void UpdateLoginCookies(const LoginKeys& cookies) = 0;
  virtual std::set<QString> GetAllWebLoginStateCookieKeys() = 0;
  virtual void RequestReStartWhenNeedUpdateInPellorOrMurmelAccount() = 0;
  // Calls back once with an address that carries the login state and redirects to `url`.
  virtual bool GetLoginStatuUrlTo302ForOpenBrowser(CCoreControllerBase* requester, const QString& url,
                                                   CZuzFunction<void(bool, QString)> callback) = 0;

 protected:
  ~ILoginCoreController() = default;
};
