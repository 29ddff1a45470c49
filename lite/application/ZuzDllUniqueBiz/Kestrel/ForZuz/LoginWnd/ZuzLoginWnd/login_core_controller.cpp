#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/login_windows.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/ZuzLoginWnd/ticket_reply.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/json_text.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

using namespace Zuz;
using namespace Zuz::Login;
using platform::JsonGet;
using platform::JsonMember;

namespace {

constexpr int kMostTicketRequests = 4;
constexpr int kMostBindQueryRepeats = 3;
constexpr int kAccountCountRetryMs = 5000;
constexpr int kNotFetched = -1;

void RecordLoginType(const char* name) { BaseLib::Base::SetStringConfig("loginType", name, false); }

// The text of the first of these cookies that is present.
QString UinText(const Cookies& cookies, const char* login, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (cookies.contains(name)) return cookies[name];
  }
  ZUZ_ERROR("{}登录没拿到uin，太恐怖了", login);
  return {};
}

// Null unless the reply has both a "retcode" and a "result".
Json::Value Envelope(const QString& reply) {
  Json::Value root = ParseJsonText(reply).value_or(Json::Value());
  return JsonMember(root, "retcode").isNull() || JsonMember(root, "result").isNull() ? Json::Value() : root;
}

int CountAssetAccounts(const Json::Value& root) {
  const Json::Value& accounts = JsonMember(JsonMember(root, "result"), "asset_accounts");
  if (JsonGet<int>(root, "retcode") != 0 || !accounts.isArray()) return 0;
  const auto isAsset = [](const Json::Value& account) { return JsonMember(account, "is_asset_account") == true; };
  return static_cast<int>(std::count_if(accounts.begin(), accounts.end(), isAsset));
}

}  // namespace

// Messenger logins go from cookies to tickets to the phone-binding check, and then to the shared login controller.
// Phone and single-sign-on logins bring their tickets along and go there at once.
class CTarnLoginCoreController : public CCoreControllerBase, public ITarnLoginCoreController {
 public:
  void OnInitController() override {
    Listen<ILoginCoreController::Evt_OnLogIn>([this] { SendProtoToGetAssertNumber(); });
  }

  void OnZoqUserLogin(Cookies cookies, bool) override;
  void OnMrlUserLogin(Cookies cookies, bool) override;
  void OnPhoneUserLogin(Cookies cookies, bool) override;
  void OnTarnBindPhoneResult(bool bound, BindInfo info) override;
  void OnPellorUserLogin(Cookies cookies, bool) override;
  int GetAssertNumber() override { return m_assetAccounts; }
  void SwitchAccountForBindMultipleAccounts(qint64 uin, int uidType) override;
  void OnTarnSSOLogin(Cookies cookies) override;

 private:
  ILoginCoreController* SharedLogin() const;
  void HandOverCookies();
  void LogIn(ILoginCoreController::LoginAccountType type);

  void StartTicketLogin(TarnLoginType type, Cookies cookies);
  void FetchLoginTickets(TarnLoginType type, int attempt);
  void OnFetchLoginTickets(TarnLoginType type, int attempt, int errorCode, const QString& reply);
  void FetchIsBindPhoneForTarn(int repeats);
  void OnIsPhoneBound(int repeats, const Net::NetErrorInfo& error, const QString& reply);
  void GotoTarnPhoneBindEnd();
  void SendProtoToGetAssertNumber();

  Cookies m_cookies;  // Of the login under way.
  int m_assetAccounts = kNotFetched;
};

ZUZ_REGISTER_CORE_CONTROLLER(CTarnLoginCoreController, ITarnLoginCoreController);

ILoginCoreController* CTarnLoginCoreController::SharedLogin() const {
  auto* pLogin = TryFindController<ILoginCoreController>();
  ZUZ_CHECK_POINTER(pLogin);
  return pLogin;
}

// Requests carry the cookies that the shared controller holds.
void CTarnLoginCoreController::HandOverCookies() {
  if (auto* login = SharedLogin()) login->UpdateLoginCookies(m_cookies.toStdMap());
}

void CTarnLoginCoreController::LogIn(ILoginCoreController::LoginAccountType type) {
  if (auto* login = SharedLogin()) login->OnTarnUserLogin(type, m_cookies.toStdMap(), {}, false);
}

void CTarnLoginCoreController::OnZoqUserLogin(Cookies cookies, bool) {
  RecordLoginType("zoqssologin");
  ZUZ_REQUIRE(UinText(cookies, "zoq", {"p_uin", "uin"}).toULongLong() != 0);
  PreHandleZoqCookies(cookies);
  StartTicketLogin(TarnLoginType::Zoq, std::move(cookies));
}

void CTarnLoginCoreController::OnMrlUserLogin(Cookies cookies, bool) {
  RecordLoginType("mrllogin");
  ZUZ_REQUIRE(UinText(cookies, "Murmel", {"uid_uin", "uin"}).toULongLong() != 0);
  StartTicketLogin(TarnLoginType::Mrl, std::move(cookies));
}

void CTarnLoginCoreController::OnPellorUserLogin(Cookies cookies, bool) {
  RecordLoginType("pellorlogin");
  const quint64 uin =
      UinText(cookies, "pellor", {"p_uin", "uin"}).remove(QChar('o'), Qt::CaseInsensitive).toULongLong();
  ZUZ_REQUIRE(uin != 0);
  ReplaceCookiesUinAfterGetTickets(static_cast<qint64>(uin), cookies);
  StartTicketLogin(TarnLoginType::Pellor, std::move(cookies));
}

void CTarnLoginCoreController::OnPhoneUserLogin(Cookies cookies, bool) {
  // A missing number is only traced: the shared controller refuses the login and tells the user.
  UinText(cookies, "手机号", {"uid_uin", "uin"});
  FireEvent(Evt_OnWebLoginEnd());
  m_cookies = std::move(cookies);
  LogIn(ILoginCoreController::TarnLogin);
}

void CTarnLoginCoreController::OnTarnSSOLogin(Cookies cookies) {
  RecordLoginType("corvalelogin");
  m_cookies = std::move(cookies);
  ZUZ_REQUIRE(UinText(m_cookies, "corvale", {"uid_uin"}).toULongLong() != 0);
  LogIn(ILoginCoreController::TarnSSOLogin);
}

void CTarnLoginCoreController::StartTicketLogin(TarnLoginType type, Cookies cookies) {
  FireEvent(Evt_OnWebLoginEnd());
  m_cookies = std::move(cookies);
  HandOverCookies();
  FetchLoginTickets(type, 1);
}

void CTarnLoginCoreController::FetchLoginTickets(TarnLoginType type, int attempt) {
  const QString cgi = type == TarnLoginType::Mrl ? "a2_login" : "zoq_login";
  Net::CallWebCGI(this, CourseSiteUrl("/cgi-proxy/account_login/" + cgi),
                  [=, this](const Net::NetErrorInfo& error, const QString& reply) {
                    OnFetchLoginTickets(type, attempt, error.errorCode, reply);
                  });
}

void CTarnLoginCoreController::OnFetchLoginTickets(TarnLoginType type, int attempt, int errorCode,
                                                   const QString& reply) {
  ILoginCoreController* pLogin = SharedLogin();
  if (!pLogin) return;
  if (errorCode != 0) {
    ZUZ_ERROR("登录类型{}，拉票据回包错误{}", static_cast<int>(type), errorCode);
    if (attempt < kMostTicketRequests) return FetchLoginTickets(type, attempt + 1);
    return pLogin->OnLoginFailed_AndRestartAppOrClearLoginState(
        zuzSprintfSafeFmt("拉取登录票据失败（code:{}）,请检查网络后重试)", errorCode));
  }
  const QString failure = ApplyTicketReply(type, reply, m_cookies);
  if (!failure.isEmpty()) return pLogin->OnLoginFailed_AndRestartAppOrClearLoginState(failure);
  HandOverCookies();
  FetchIsBindPhoneForTarn(0);
}

// Whatever goes wrong in this check lets the user in.
void CTarnLoginCoreController::FetchIsBindPhoneForTarn(int repeats) {
  const auto onApplies = [=, this](const Net::NetErrorInfo& error, const QString& reply) {
    const Json::Value root = Envelope(reply);
    const bool applies = error.errorCode == 0 && JsonGet<int>(root, "retcode") == 0 &&
                         platform::JsonInt(root["result"], "is_gray", 1) == 1;
    if (!applies) return GotoTarnPhoneBindEnd();
    Net::CallWebCGI(this, CourseSiteUrl("/cgi-proxy/accbind/is_phone_bind"),
                    std::bind_front(&CTarnLoginCoreController::OnIsPhoneBound, this, repeats));
  };
  Net::CallWebCGIPostVersion(this, CourseSiteUrl("/cgi-proxy/account_analysis/is_ass_gray"), "source_id=1", onApplies);
}

void CTarnLoginCoreController::OnIsPhoneBound(int repeats, const Net::NetErrorInfo& error, const QString& reply) {
  if (error.errorCode != 0 && repeats < kMostBindQueryRepeats) return FetchIsBindPhoneForTarn(repeats + 1);
  const Json::Value root = Envelope(reply);
  const Json::Value& bound = JsonMember(root["result"], "is_bind");
  if (error.errorCode != 0) {
    ZUZ_ERROR("拉取是否绑定手机号失败{},直接让登录了", error.errorCode);
  } else if (root.isNull()) {
    ZUZ_ERROR("拉取是否绑定手机号解析失败{},直接让登录了", reply);
  } else if (const int code = platform::JsonInt(root["result"], "retcode")) {
    ZUZ_ERROR("拉取是否绑定手机号回包错误{},直接让登录了", code);
  } else if (bound == false || platform::JsonAs<int>(bound) == 0) {
    auto* pLoginWnd = TryFindController<IUITarnLoginWndController>();
    if (ZUZ_CHECK_POINTER(pLoginWnd)) pLoginWnd->ShowBindWnd();
    return;
  }
  GotoTarnPhoneBindEnd();
}

void CTarnLoginCoreController::OnTarnBindPhoneResult(bool bound, BindInfo info) {
  if (ZUZ_CHECK(bound)) {
    ReplaceCookiesUinAfterGetTickets(info.uid.toLongLong(), m_cookies);
    m_cookies["uid_type"] = info.uid_type;
  }
  GotoTarnPhoneBindEnd();
}

void CTarnLoginCoreController::GotoTarnPhoneBindEnd() {
  SendProtoToGetAssertNumber();
  LogIn(ILoginCoreController::TarnLogin);
}

void CTarnLoginCoreController::SendProtoToGetAssertNumber() {
  if (m_assetAccounts != kNotFetched) return;
  const auto onReply = [this](const Net::NetErrorInfo& error, const QString& reply) {
    if (error.errorCode != 0) {
      BaseLib::Base::PostDelayInMainThread(this, kAccountCountRetryMs, [this] { SendProtoToGetAssertNumber(); });
    } else if (const auto root = ParseJsonText(reply)) {
      m_assetAccounts = CountAssetAccounts(*root);
    }
  };
  Net::CallWebCGI(this, CourseSiteUrl("/cgi-proxy/accbind/get_all_asset_accounts"), onReply);
}

void CTarnLoginCoreController::SwitchAccountForBindMultipleAccounts(qint64 uin, int uidType) {
  ILoginCoreController* login = SharedLogin();
  if (!login) return;
  m_cookies = Cookies(login->GetWebSKey(false));
  ReplaceCookiesUinAfterGetTickets(uin, m_cookies);
  m_cookies["uid_type"] = QString::number(static_cast<unsigned>(uidType));
  ZUZ_INFO("开始切换保存登陆态 {{}}");
  login->SaveLoginKeysInfo({}, m_cookies.toStdMap());

  UIUtil::ShowToast("正在切换账号请稍候");
  Core::RestartAppIfHaveNewUserSwitchToNewUser(uin);
  Core::ExitApp();
}
