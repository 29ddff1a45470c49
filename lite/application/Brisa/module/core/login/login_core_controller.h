#pragma once

#include <optional>

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/tiny_channel.h"
#include "lite/application/Brisa/module/core/login/account_mark.h"
#include "lite/application/Brisa/module/core/login/stored_login.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/framework/edubase/context/core_controller_base.h"

// Takes keys from a login window and leads them through the steps: signature, tiny channel, messaging login,
// completion. The steps never go back; another user needs another process. Main thread.
class CLoginCoreController final : public CCoreControllerBase, public ILoginCoreController {
  Q_OBJECT

 public:
  CLoginCoreController();
  void OnInitController() override;

  // login_entries.cpp
  bool Login(const QStringList& credentials) override;
  bool LoginUser(const QString& account, const QString& password, bool remember) override;
  bool FastLoginUser(const QString& account) override;
  void InitSSOLoginCallback(SSOLoginCallbackWarper* callback) override;
  void SSORequestSwitchToUser(const QString& account) override;
  void ClearRememberPsw(const QString& account) override;
  void OnPhoneUserLogin(const LoginKeys& keys, const QString& userInfo) override;
  void OnMrlUserLogin(const LoginKeys& keys, const QString& userInfo) override;
  void OnTarnUserLogin(LoginAccountType type, const LoginKeys& keys, const QString& userInfo, bool direct) override;
  bool OnWebUserLogin(const LoginKeys& cookies, const QString& userInfo, bool direct) override;
  bool TryDirectLoginUser(quint64 uin) override;

  // login_core_controller.cpp
  quint64 CanDirectLoginLastUser() override;
  void SaveLoginKeysInfo(const QString& extraInfo, const LoginKeys& keys) override;
  void ClearSavedLoginKeysInfo() override;
  LoginKeys GetWebSKey(bool unused) override;
  void UpdateLoginCookies(const LoginKeys& cookies) override;
  std::set<QString> GetAllWebLoginStateCookieKeys() override;
  int GetUidTypeIfFailedReturnNegative() override;
  bool IsAccountLoggedIn(const QString& account) override;
  bool GetLoginStatuUrlTo302ForOpenBrowser(CCoreControllerBase* requester, const QString& url,
                                           CZuzFunction<void(bool, QString)> callback) override;

  // login_completion.cpp
  void OnBindResult(bool bound) override;

  // user_info.cpp
  QString GetCurrentLoginFaceUrl() override;
  QString GetHeadImageFile(quint64 uin) override;

  // login_end.cpp
  void LogOut() override;
  void OnLoginFailed_AndRestartAppOrClearLoginState(const QString& message) override;
  void RequestReStartWhenNeedUpdateInPellorOrMurmelAccount() override;

  quint64 GetCurrentLoginUin() override { return m_CurrentUin; }
  quint64 GetParloTinyId() override { return m_strParloTinyId.toULongLong(); }
  unsigned GetCurrentLoginType() override { return m_LoginType; }
  bool IsMrlOrPhoneLogined() override { return m_LoginType == MrlLogin || m_LoginType == PhoneLogin; }
  QString GetCurrentLoginNickName() override { return m_strNickName; }
  void UpdateCurrentLoginNickName(const QString& name) override { m_strNickName = name; }
  qint64 GetTimeAfterLogin() override { return m_parloLoginCounter.LastTime(); }
  quint64 GetAllLoginStepCompletedTime() override { return m_nAllStepCompletedTime; }
  int TinyConnectedWhenLogin() override { return m_nTinyStateWhenLogin; }

 private:
  // login_entries.cpp
  bool RefuseIfLoggedIn(const QString& account);
  void AdoptKeys(const LoginKeys& keys);
  void ReadUserInfo(const QString& userInfo, const QString& fallbackName);
  bool IdentifyWebUser(const LoginKeys& cookies, const QString& userInfo);
  void AskToRemember(const QString& question, std::function<void()> save);

  // login_core_controller.cpp
  std::optional<StoredLogin> LoadLoginKeysInfo();
  static bool HasWebKey(const LoginKeys& keys);
  bool IsSKeyFetched() const { return HasWebKey(m_skeyCookies); }
  QString Account() const { return QString::number(m_CurrentUin); }
  void ReportLoginEvent(Zuz::Report::Quality::ReportLevel level, Zuz::Report::Quality::ReportState state, int code,
                        const std::string& error, const QString& message) const;

  // login_steps.cpp
  void GoToStep(LoginStep step);
  void ContinueNextLoginStep();
  void OnKeysComplete();
  void FetchParloLoginSign();
  bool RetryParloLoginSign();
  void OnCGIFetchedParloSign(const Zuz::Net::NetErrorInfo& error, const QString& body);
  void LoginTinySDK();
  void OnTinyEvent(const IInitTinyChannelCoreController::Evt_TinyEvent& event);
  void LoginParlo();
  void OnParloLogin(const IJorumCoreController::Evt_LogIn& event);
  void OnParloLoginFailed();

  // login_completion.cpp
  void SyncUpCSCValuesAfterLogin();
  void ShowImportantNotice();
  void OnAllLoginStepComplete();
  void _loginComplete();
  bool HasAllForCompletion() const;
  void MarkLoggedInAccount(const QString& account);
  void ReportCompletion();
  void OnLoginCompleteHandlCommandLine();

  // user_info.cpp
  void FetchSelfUserInfo();
  void OnSsoUserInfo(const Zuz::Net::NetErrorInfo& error, const QString& reply);
  void OnUserInfo(const Zuz::Net::NetErrorInfo& error, const QString& reply);
  bool ParseUserInfoRsp(const QString& reply);
  void DownloadHeadImage();

  // login_end.cpp
  void CheckLoginStateExpiry();
  void WarnOfExpiry();
  void OnSSOKickOff(const IJorumCoreController::Evt_ForceOffline& event);
  void OnKickOff(const QString& message);
  void HandleRestartApp(const QString& message);
  void ReportFailure(const QString& message) const;

  quint64 m_CurrentUin = 0;
  LoginStep m_currentLoginStep = STEP_0_NotStart;
  LoginAccountType m_LoginType = NotLogingYet;
  QString m_strFaceUrl;
  QString m_strNickName;
  LoginKeys m_skeyCookies;

  std::string m_strParloSig;
  QString m_strParloTinyId;
  int m_nParloLoginRetry = 0;
  int m_nFetchSignRetry = 0;
  bool m_bParloLoginComplete = false;
  TinyLoginState m_nTinyStateWhenLogin = kTinyNoEvent;

  Zuz::CTimeElapseCounter m_loginCounter;  // From the controller's creation.
  Zuz::CTimeElapseCounter m_accountLoginCounter;
  Zuz::CTimeElapseCounter m_parloLoginCounter;
  quint64 m_nAllStepCompletedTime = 0;

  bool m_bRestartFromLastClass = false;
  std::optional<AccountMark> m_LoginAccountLocker;
  bool m_bKickedOff = false;
  bool m_failureReported = false;
  int m_expiryWarningDay = 0;  // 0 until the stored keys are found to be too old.
};
