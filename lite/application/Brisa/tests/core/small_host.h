#pragma once

#include <QLabel>

#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/framework/edubase/base/application_host.h"

// A host with one window and a user who is logged in. It tells a callback what happens to it.
class SmallHost : public BaseLib::ICoreApplicationHost {
 public:
  static constexpr quint64 kUin = 456;
  static inline std::function<void(const std::string&)> record = [](const std::string&) {};
  static inline bool connected = true;

  struct Messaging : CCoreControllerBase, IJorumCoreController {
    bool IsLogIn() override { return connected; }
    void SendProto(const std::string&, const std::string&, IProtoCallBack*) override {}
    void RegisterServerPush(CCoreControllerBase*, const std::string&, SCPushHandler) override {}
    void LogIn(const std::string&, const std::string&, bool, bool, bool) override {}
    void LogOut() override {}
    int64_t GetPARLORealTinyid() override { return kUin; }
    bool IsInPARLOTestEvn() override { return false; }
    bool IsInClientFakeTestEvn() override { return false; }
    void SetPushPreHandle(CCoreControllerBase*, PushPreHandler) override {}
    void DispathPush(const std::string&, const std::string&, uint64_t, const ZuzProtoParse::PushExtInfo&) override {}
    void DispathPushFromTiny(const std::string&) override {}
    StateNumInTwoMinutes GetProtoSuccessStateNumInTwoMinutes() override { return {}; }
    StateNumInTwoMinutes GetPARLOSuccessStateNumInTwoMinutes() override { return {}; }
    void SetWeekNetWorkSimulate(float, int, float) override {}
  };

  struct User : CCoreControllerBase, ILoginCoreController {
    bool Login(const QStringList&) override { return false; }
    bool LoginUser(const QString&, const QString&, bool) override { return false; }
    bool FastLoginUser(const QString&) override { return false; }
    void InitSSOLoginCallback(SSOLoginCallbackWarper*) override {}
    void SSORequestSwitchToUser(const QString&) override {}
    void ClearRememberPsw(const QString&) override {}
    void OnPhoneUserLogin(const LoginKeys&, const QString&) override {}
    void OnMrlUserLogin(const LoginKeys&, const QString&) override {}
    void OnTarnUserLogin(LoginAccountType, const LoginKeys&, const QString&, bool) override {}
    bool OnWebUserLogin(const LoginKeys&, const QString&, bool) override { return false; }
    void OnBindResult(bool) override {}
    void OnLoginFailed_AndRestartAppOrClearLoginState(const QString&) override {}
    quint64 CanDirectLoginLastUser() override { return 0; }
    bool TryDirectLoginUser(quint64) override { return false; }
    void SaveLoginKeysInfo(const QString&, const LoginKeys&) override {}
    void ClearSavedLoginKeysInfo() override {}
    QString GetHeadImageFile(quint64) override { return {}; }
    bool IsAccountLoggedIn(const QString&) override { return false; }
    qint64 GetTimeAfterLogin() override { return 0; }
    quint64 GetAllLoginStepCompletedTime() override { return 0; }
    void UpdateLoginCookies(const LoginKeys&) override {}
    void RequestReStartWhenNeedUpdateInPellorOrMurmelAccount() override {}
    void LogOut() override { record("log out"); }
    quint64 GetCurrentLoginUin() override { return kUin; }
    quint64 GetParloTinyId() override { return kUin; }
    unsigned GetCurrentLoginType() override { return 2; }
    int GetUidTypeIfFailedReturnNegative() override { return 0; }
    QString GetCurrentLoginNickName() override { return {}; }
    QString GetCurrentLoginFaceUrl() override { return {}; }
    void UpdateCurrentLoginNickName(const QString&) override {}
    int TinyConnectedWhenLogin() override { return kTinyNoEvent; }
    std::set<QString> GetAllWebLoginStateCookieKeys() override { return {}; }
    std::map<QString, QString> GetWebSKey(bool) override { return {}; }
    bool IsMrlOrPhoneLogined() override { return true; }
    bool GetLoginStatuUrlTo302ForOpenBrowser(CCoreControllerBase*, const QString&,
                                             CZuzFunction<void(bool, QString)> done) override {
      done(true, "https://login.test/redirect");
      return true;
    }
  };

  struct FirstPage : CCoreControllerBase, IUIFirstPageWndController {
    void ShowOrHide(bool minimize) override { record(minimize ? "minimise first page" : "show first page"); }
    void MinimizeOrRestoreWnd(bool) override {}
    void UpdateUserName(const QString&) override {}
    void SetWebAction(const QString&) override {}
    void ShowContextMenuToCursorPos() override {}
    void UpdateMenuUpgradeInfoRedPoint(bool) override {}
    void CanGoBack(PageType) override {}
    void ShowLoginWnd() override {}
    void AdjustWndPositionAfterDrag() override {}
    void DestoryWnd() override {
      record("destroy first page");
      deleteLater();
    }

    QLabel window{"First page"};
  };

  template <class Controller>
  static void Register(const char* interfaceName) {
    BaseLib::DynamicCreateClass::RegeditDynamicCreateClassFactory(
        interfaceName, [](QObject*, QObject*) -> QObject* { return new Controller; });
  }

  void OnAppCoreEvent(AppCoreEvent event, const QVariant&, const QVariant&) override {
    record("event " + std::to_string(event));
    if (event != ACE_AppStart) return;
    Register<Messaging>("IJorumCoreController");
    Register<User>("ILoginCoreController");
  }

  QWidget* GetOrCreateAppBizUI(AppBizUIType) override {
    QWidget& window = CreateController<FirstPage, IUIFirstPageWndController>(Zuz::Core::GetGolobalContext())->window;
    window.setWindowTitle("First page");
    return &window;
  }

  QString GetAppBizString(AppBizStringType) override { return "SmallHost"; }
  QString OnUnHandleJsCall(CUIZuzWebKitControllerBase*, const QString&, const QString&, bool&) override { return {}; }
  void OnZuzWidgetCreate(QWidget*, ZuzWidgetType) override {}
  QVariant Invoke(const QString&, const QVariant&, const QVariantMap&) override { return {}; }
};
