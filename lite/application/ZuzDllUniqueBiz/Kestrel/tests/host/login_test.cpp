#include <QAction>
#include <QStackedWidget>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/login_windows.h"
#include "lite/application/Brisa/interfaces/tarn_login.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/util/AutoTest/auto_test_server.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/login_json.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/accounts/accounts.h"
#include "tests/service/messaging/logins.h"
#include "tests/service/site/login_site.h"

namespace {

using Core = ITarnLoginCoreController;
using service::Response;
using test_support::WaitFor;
using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr quint64 kUser = service::Directory::kStudents[0];
constexpr char kSignatureCgi[] = "/cgi-proxy/nimbo/get_login_sig";

struct Way {
  const char* name;
  void (*start)(Core&, const QString& key);
  const char* ticketCgi;  // Null where the page brings the ticket.
  const char* ticketCookie;
  const char* uidType;
  const char* setting;
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

const Way kZoq{
    "Zoq",
    [](Core& core, const QString& key) {
      core.OnZoqUserLogin({{"uin", "30001"}, {"p_uin", "30001"}, {"p_skey", key}, {"skey", "short-lived"}}, false);
    },
    "zoq_login",
    "p_lskey",
    "0",
    "zoqssologin"};
const Way kMrl{
    "Mrl",
    [](Core& core, const QString& key) {
      core.OnMrlUserLogin({{"uid_uin", "30001"}, {"uid_a2", key}, {"uid_type", "9"}, {"openid", "x"}}, false);
    },
    "a2_login",
    "uid_a2",
    "2",
    "mrllogin"};
const Way kPellor{"Pellor",
                  [](Core& core, const QString& key) {
                    core.OnPellorUserLogin({{"p_uin", "o0030001"}, {"p_skey", key}}, false);
                  },
                  "zoq_login",
                  "p_lskey",
                  "0",
                  "pellorlogin"};
const Way kPhone{"Phone",
                 [](Core& core, const QString& key) {
                   core.OnPhoneUserLogin({{"uid_uin", "30001"}, {"uid_a2", key}, {"uid_type", "4"}}, false);
                 },
                 nullptr,
                 "uid_a2",
                 "4",
                 ""};
const Way kSingleSignOn{"SSO",
                        [](Core& core, const QString& key) {
                          core.OnTarnSSOLogin({{"uid_uin", "30001"}, {"uid_a2", key}, {"uid_type", "5"}});
                        },
                        nullptr,
                        "uid_a2",
                        "5",
                        "corvalelogin"};

class Login : public KestrelTest {
 protected:
  Login() : KestrelTest(0) { window_->show(); }

  void Start(const Way& way) {
    key_ = way.ticketCgi ? site_.IssueMessengerKey(kUser) : service_.Use<service::Logins>().IssueTicket(kUser);
    way.start(Global<Core>(), QString::fromStdString(key_));
  }

  void StartWithoutPhone(const Way& way) {
    service_.Use<service::Accounts>().without_phone = {kUser};
    Start(way);
    ASSERT_TRUE(WaitFor([&] { return Page() == "phoneBindWnd"; }));
  }

  static bool LogsIn() {
    return WaitFor([] { return Global<IJorumCoreController>().IsLogIn(); });
  }

  QString Page() { return Child<QStackedWidget>(*window_, "loginStackedWidget").currentWidget()->objectName(); }
  static QString Bind(const QString& result) {
    return CallFromPage("IUITarnPhoneBindLoginWndController", "ZuzOnBindComplete", result);
  }

  // The CGIs between the page and the shared login controller, in order.
  std::vector<std::string> Steps() {
    std::vector<std::string> names;
    for (const service::Request& request : service_.http().Requests("*", "/cgi-proxy/acc*")) {
      const std::string name = request.path.substr(request.path.rfind('/') + 1);
      if (!name.starts_with("get_")) names.push_back(name);
    }
    return names;
  }

  service::Request LastRequest(const std::string& path) { return service_.http().Requests("*", path).back(); }

  service::LoginSite& site_ = service_.Use<service::LoginSite>();
  QPointer<QWidget> window_ = &Load(IUITarnLoginWndController::xtml);
  std::string key_;
};

class EveryLogin : public Login, public testing::WithParamInterface<Way> {};
class TicketLogin : public EveryLogin {};

INSTANTIATE_TEST_SUITE_P(, EveryLogin, testing::Values(kZoq, kMrl, kPellor, kPhone, kSingleSignOn),
                         testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(, TicketLogin, testing::Values(kZoq, kMrl, kPellor), testing::PrintToStringParamName());

TEST_P(EveryLogin, EndsWithTheSitesTicketInTheCookies) {
  const Way& way = GetParam();
  Start(way);
  QString setting;
  BaseLib::Base::GetStringConfig("loginType", setting, false);
  EXPECT_EQ(setting, way.setting);
  ASSERT_TRUE(LogsIn());

  using Names = std::vector<std::string>;
  EXPECT_THAT(Steps(),
              ElementsAreArray(way.ticketCgi ? Names{way.ticketCgi, "is_ass_gray", "is_phone_bind"} : Names{}));
  const service::Request request = LastRequest(kSignatureCgi);
  const std::string ticket = request.Cookie(way.ticketCookie);
  EXPECT_TRUE(service_.Use<service::Logins>().Identify("30001", ticket));
  EXPECT_EQ(request.Cookie("uid_type"), way.uidType);
  EXPECT_EQ(request.Cookie("auth_version"), way.ticketCgi ? "2.0" : "");
  EXPECT_EQ(request.Cookie("skey"), "");
  EXPECT_EQ(Traced(QString::fromStdString(ticket)) + Traced(QString::fromStdString(key_)), 0);
}

TEST_P(EveryLogin, ClosesTheWindowOnARefusedKey) {
  GetParam().start(Global<Core>(), "forged");
  AwaitBox(GetParam().ticketCgi ? "拉取登录票据失败（code:100001)" : "登录态已经过期");
  EXPECT_TRUE(WaitFor([&] { return !window_; }));
  EXPECT_FALSE(Global<IJorumCoreController>().IsLogIn());
}

TEST_P(TicketLogin, WaitsForThePhoneNumberAndTakesTheFirstDefaultAccount) {
  StartWithoutPhone(GetParam());
  EXPECT_TRUE(service_.http().Requests("*", kSignatureCgi).empty());

  EXPECT_EQ(Bind(R"({"retcode":0,"accountinfo":{"bind_accounts":[7, {"is_default_asset":1,"uid":"1"},
      {"is_default_asset":true,"uid":"30001","uid_type":3}, {"is_default_asset":true,"uid":"2"}]}})"),
            Zuz::WebKit::kJsSuccess);
  ASSERT_TRUE(LogsIn());
  EXPECT_EQ(LastRequest(kSignatureCgi).Cookie("uid_type"), "3");
  EXPECT_EQ(LastRequest(kSignatureCgi).Cookie("uid_uin"), "30001");
  EXPECT_TRUE(WaitFor([] { return Global<Core>().GetAssertNumber() == 1; }));
}

TEST_P(TicketLogin, GivesUpAfterFourNetworkErrorsAndCountsAnewNextTime) {
  const std::string cgi = std::string("/cgi-proxy/account_login/") + GetParam().ticketCgi;
  service_.http().Script("*", cgi, Response::Status(503), 4 + 3);
  Start(GetParam());
  EXPECT_EQ(Page(), "LoginingWnd");
  AwaitBox("请检查网络后重试");
  EXPECT_EQ(Steps().size(), 4u);

  Start(GetParam());
  EXPECT_TRUE(LogsIn());
}

TEST_F(Login, ATicketReplyOfTheWrongShapeFailsTheLoginAndStaysOutOfTheTraces) {
  service_.http().Script("*", "*/zoq_login",
                         Response::Content("application/json", R"({"result":[{"uid_skey":"secret-key"}]})"));
  Start(kZoq);
  AwaitBox("拉取登录票据解析失败");
  EXPECT_EQ(Traced("secret-key"), 0);
}

TEST_F(Login, ABindingCheckThatKeepsFailingLetsTheUserIn) {
  service_.Use<service::Accounts>().without_phone = {kUser};
  service_.http().Script("*", "*/is_phone_bind", Response::Status(500), 4);
  Start(kZoq);
  EXPECT_TRUE(LogsIn());
  EXPECT_EQ(Steps().size(), 1u + 4 * 2);
}

TEST_F(Login, TheBindingPageCanRetryOrGiveUp) {
  StartWithoutPhone(kZoq);
  for (const auto& [result, answer] :
       {std::pair{"[0]", "can't parse param"},
        {R"({"retcode":0})", "can't parse param"},
        {R"({"retcode":0,"accountinfo":{"bind_accounts":{}}})", "bind_accounts param error"},
        {R"({"retcode":26900001,"tips":"x"})", "success"}}) {
    EXPECT_TRUE(Bind(result).contains(answer)) << result;
    EXPECT_EQ(Global<ILoginCoreController>().GetCurrentLoginUin(), 0u) << result;
  }
  Bind(R"({"retcode":26999999})");
  EXPECT_TRUE(LogsIn());
}

TEST_F(Login, TheMessengersPageNeedsFourCookies) {
  const QString key = QString::fromStdString(site_.IssueMessengerKey(kUser));
  const auto report = [](const QString& cookies) {
    return CallFromPage("IUITarnZoqLoginController", "ZuzZoqLoginCallback", cookies);
  };
  EXPECT_TRUE(report("{").contains("Json解析失败"));
  EXPECT_EQ(report(R"({"uin":"o30002","p_uin":"o30002","skey":"a","p_skey":5})"), Zuz::WebKit::kJsSuccess);
  report(R"({"uin":"o30001","p_uin":"o30001","skey":"a","p_lskey":")" + key + "\"}");
  ASSERT_TRUE(LogsIn());
  EXPECT_THAT(Steps(), ElementsAre("zoq_login", "is_ass_gray", "is_phone_bind"));
}

TEST_F(Login, TheWindowTurnsItsPagesAndHidesAfterASuccess) {
  const QWidget& more = Child(*window_, "moreLoginWgt");
  window_->findChild<QAction*>("ssoLogin")->trigger();
  EXPECT_EQ(Page(), "SSOLoginWnd");
  EXPECT_FALSE(more.isVisible());
  CallFromPage("IUISSOLoginForCorvaleWndController", "ZuzGoBackMainLoginWnd", {});
  EXPECT_EQ(Page(), "mainLoginWnd");
  EXPECT_TRUE(more.isVisible());

  CCoreControllerBase* sender = Zuz::Core::GetGoloableController();
  Zuz::AutoTestUtil::CZuzAutoTestServer::Evt_RequestLoginByUinAndPsw request;
  sender->FireEvent(request);
  EXPECT_TRUE(request.bHandled);
  sender->FireEvent(Core::Evt_OnWebLoginEnd());
  Screenshot(*window_, "logging-in");
  sender->FireEvent(ILoginCoreController::Evt_OnLogIn());
  EXPECT_TRUE(window_->isHidden());
}

TEST(LoginCookies, KeepAllSixtyFourBits) {
  const auto cookies = Zuz::ParseJsonText(R"({"uid_uin": 144115188075855873, "uid_type": 0, "a": [1]})").value();
  EXPECT_EQ(Zuz::Login::CookieValue(cookies, "uid_uin"), "144115188075855873");
  EXPECT_EQ(Zuz::Login::CookieValue(cookies, "uid_type"), "0");
  EXPECT_FALSE(Zuz::Login::CookieValue(cookies, "a"));
}

}  // namespace
