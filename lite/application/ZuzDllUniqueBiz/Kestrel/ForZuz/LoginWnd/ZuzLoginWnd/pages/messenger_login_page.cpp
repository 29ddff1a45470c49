#include <QFile>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/ZuzLoginWnd/pages/login_page_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/login_json.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/login_pages.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz;
using BaseLib::Base::PostDelayInMainThread;

namespace {

constexpr char kLoginCall[] = "ZuzZoqLoginCallback";
constexpr int kScriptDelayMs = 200;
constexpr int kFewestCookies = 4;

// The messenger writes an account number as "o" and its digits.
QString WithoutPrefix(const QString& uin) { return uin.size() >= 2 && uin.contains('o') ? uin.mid(1) : uin; }

}  // namespace

class CUITarnZoqLoginController : public CLoginPageControllerBase, public IUITarnZoqLoginController {
 public:
  CUITarnZoqLoginController(QWidget* host, QObject* parent)
      : CLoginPageControllerBase(host, parent, "/user/client-login/client-login.html", OnTimeOut::kReload) {}

  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override;
  void OnWebEvent(WebEvent, int) override { InjectWebJs_CheckLongLoginState_HideOtherTab(); }

  void LoginZoqUserByUinAndPsw(const QString& uin, const QString& password) override;
  void DeleteAllCookie() override;

 private:
  void InitWebLoginPage() override;
  void InjectWebJs_CheckLongLoginState_HideOtherTab();
  void InjectSoon();
  void OnNewWindowRequest();
  QString OnWebLoginComplete(const QString& args);

  ITarnLoginCoreController::Cookies m_cookies;  // Of all calls so far.
  Json::Value m_scriptedAccount{Json::objectValue};
};

ZUZ_REGISTER_CONTROLLER(CUITarnZoqLoginController, IUITarnZoqLoginController);

void CUITarnZoqLoginController::InitWebLoginPage() {
  CLoginPageControllerBase::InitWebLoginPage();
  ZUZ_REQUIRE(GetWebKitCtrl());
  connect(GetWebKitCtrl(), &CZuzCefWidget::Signal_OnRequestNewWindowLoadPage, this,
          &CUITarnZoqLoginController::OnNewWindowRequest, Qt::UniqueConnection);
  InjectSoon();
}

void CUITarnZoqLoginController::OnNewWindowRequest() {
  InjectWebJs_CheckLongLoginState_HideOtherTab();
  InjectSoon();
}

void CUITarnZoqLoginController::InjectSoon() {
  PostDelayInMainThread(this, kScriptDelayMs, [this] { InjectWebJs_CheckLongLoginState_HideOtherTab(); });
}

void CUITarnZoqLoginController::InjectWebJs_CheckLongLoginState_HideOtherTab() {
  ZUZ_REQUIRE(GetWebKitCtrl());
  QFile script(":/ForZuz/LoginWnd/ZuzLoginWnd/pages/messenger_login_page.js");
  ZUZ_REQUIRE(script.open(QIODevice::ReadOnly));
  GetWebKitCtrl()->RunJavaScriptCode(script.readAll() + '(' + WebKit::JsonText(m_scriptedAccount) + ");");
}

void CUITarnZoqLoginController::LoginZoqUserByUinAndPsw(const QString& uin, const QString& password) {
  m_scriptedAccount["uin"] = uin.toStdString();
  m_scriptedAccount["password"] = password.toStdString();
  InitWebLoginPage();
}

bool CUITarnZoqLoginController::OnWebJsCall(const QString& name, const QString& args, QString& answer) {
  if (name != kLoginCall) return CLoginPageControllerBase::OnWebJsCall(name, args, answer);
  ZUZ_INFO("zoqLogin: {}", name);
  answer = OnWebLoginComplete(args);
  return true;
}

QString CUITarnZoqLoginController::OnWebLoginComplete(const QString& args) {
  const auto root = ParseJsonText(args);
  if (!root) return Login::UnparsableReply();
  ITarnLoginCoreController::Cookies cookies;
  for (const char* name : {"p_uin", "uin"}) {
    if (const auto uin = JsonTextMember(*root, name); ZUZ_CHECK(uin)) cookies[name] = WithoutPrefix(*uin);
  }
  for (const char* name : {"p_lskey", "p_skey", "skey"}) {
    if (const auto key = JsonTextMember(*root, name); ZUZ_CHECK(key)) cookies[name] = *key;
  }
  if (cookies.size() < kFewestCookies) return WebKit::kJsSuccess;

  PostDelayInMainThread(this, 0, [this, cookies] {
    ZUZ_INFO("zoqLogin: OnGetCookie：{}", cookies.keys().join(' '));
    m_cookies.insert(cookies);
    if (auto* login = LoginCore()) login->OnZoqUserLogin(m_cookies, false);
  });
  return WebKit::kJsSuccess;
}

void CUITarnZoqLoginController::DeleteAllCookie() {
  auto* login = TryFindController<ILoginCoreController>();
  if (!login) return;
  ZUZ_REQUIRE(GetWebKitCtrl());
  for (const QString& name : login->GetAllWebLoginStateCookieKeys()) GetWebKitCtrl()->DelCookie(name);
}
