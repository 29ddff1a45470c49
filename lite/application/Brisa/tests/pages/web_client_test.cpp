#include "lite/application/Brisa/tests/pages/web_client_test.h"

#include <QRegularExpression>
#include <QScreen>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/interfaces/web_window.h"
#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/base/json.h"
#include "tests/service/accounts/accounts.h"
#include "tests/service/core/text.h"
#include "tests/service/messaging/messenger.h"
#include "tests/service/requests/configuration.h"
#include "tests/service/requests/files.h"
#include "tests/service/web/login_pages.h"
#include "tests/service/web/tiny_channel.h"
#include "tests/support/home.h"

using test_support::WaitFor;

namespace {

std::map<QString, std::deque<QStringList>> g_heard;

// It brings no controllers of its own, so the real ones serve.
struct Host final : SmallHost {
  void OnAppCoreEvent(AppCoreEvent, const QVariant&, const QVariant&) override {}
  QWidget* GetOrCreateAppBizUI(AppBizUIType) override { return nullptr; }
  QString GetAppBizString(AppBizStringType type) override {
    if (type != ABS_DomainName) return "TestClient";
    return Zuz::Core::IsAppForD12() ? Zuz::Hosts::TutoringSite() : Zuz::Hosts::CourseSite();
  }
  QString OnUnHandleJsCall(CUIZuzWebKitControllerBase*, const QString& name, const QString& param,
                           bool& handled) override {
    handled = name == "tell";
    if (!handled) return {};
    const Json::Value call = *platform::ParseJson(param.toStdString());
    QStringList& arguments = g_heard[call["name"].asCString()].emplace_back();
    for (const Json::Value& argument : call["args"]) arguments += QString::fromStdString(argument.asString());
    return {};
  }
};

// The log thread may still ask it for the application's name as the program ends.
Host& g_host = *new Host;
std::optional<service::LocalService> g_service;

void StartServiceAndDisplay() {
  test_support::StartQtOnDisplay();
  BaseLib::Debug::Init_RunInMainThread({});
  g_service.emplace(test_support::ProgramHome() / "service");
  setenv("CLASSROOM_SETTINGS", g_service->settings_file().c_str(), 1);
  g_service->Use<service::Accounts>();
  g_service->Use<service::Files>();
  g_service->Use<service::LoginPages>();
  g_service->Use<service::Messenger>();
  g_service->Use<service::TinyChannel>();
  QFile look(":/res/qss/common_widgets.qss");
  if (look.open(QIODevice::ReadOnly)) qApp->setStyleSheet(look.readAll());

  Json::Value pairs;
  pairs["net_request_check"] = "0";
  pairs["TinyAndSSOUseRuleV2"] = "3";
  for (const std::string& key : pairs.getMemberNames())
    g_service->Use<service::Configuration>().SetPair(key, pairs[key]);
  Zuz::CSC::OnCommonPairsReply(R"({"result": {"commonpairset": )" + service::JsonText(pairs) + "}}");
}

}  // namespace

WebClientTest::WebClientTest(AppRunType runType) {
  const bool first = !g_service;
  ZuzRuntime::Instance()->SetRunType(&g_host, runType);
  const QString home = QString::fromStdString(test_support::Home());
  BaseLib::Base::SetShareAppDataDir(home + "/shared");
  BaseLib::Base::SetMyAppDataDir(home + "/mine/");
  if (first) {
    StartServiceAndDisplay();
    Zuz::Core::FrameworkPrivite::OnAppStart(AppZuzSecondary, &g_host, 0, nullptr);
    const QString cache = QString::fromStdString(test_support::ProgramHome() / "web/");
    CZuzCefWidgetApp::InitCefModuleAndRunCefMsgLoop(false, cache, "TestClient", false, 0, nullptr);
  }
  BaseLib::Debug::detail::ExchangeErrorCollector([this](ZUZ_LOG_TYPE, const QString& text) { traces_ << text; });
  listener_ = new CCoreControllerBase;
  listener_->InitController(Zuz::Core::GetGolobalContext(), "ITestListener");
  using Evt_OnLogIn = ILoginCoreController::Evt_OnLogIn;
  listener_->Listen<Evt_OnLogIn>([this](const Evt_OnLogIn& event) { loginResult_ = event.nErrCode; });
}

WebClientTest::~WebClientTest() {
  // Without the polling for cookies.
  if (HasFailure()) std::cerr << traces_.filter(QRegularExpression("^(?!.*ookie)")).join('\n').toStdString() << '\n';
  // A login window that goes before anybody has logged in would end the program.
  Zuz::Core::SetSelfTinyID(kUin);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->parent() && qobject_cast<CZuzRootWindowWidget*>(window)) window->deleteLater();
  }
  test_support::ProcessEvents();
  for (const QString& name : Login().GetAllWebLoginStateCookieKeys()) CZuzCefWidgetApp::s_pCefWebApp->DelCoolies(name);
  ZuzContextMgr* contexts = ZuzContextMgr::Instance();
  for (const auto& [id, context] : contexts->getAllContext()) {
    contexts->UnRegContext(id);
    delete context;  // The manager would wait for longer than the program may run.
  }
  contexts->UnRegContext(CZuzContext::kGlobalID);
  test_support::ProcessEvents();
  Zuz::Core::SetSelfTinyID(0);
  BaseLib::Debug::detail::ExchangeErrorCollector({});
  g_heard.clear();
}

service::LocalService& WebClientTest::Service() { return *g_service; }

void WebClientTest::StartLogin() {
  ticket_ = Service().Use<service::Logins>().IssueTicket(kUin);
  Login().OnPhoneUserLogin({{"uid_uin", QString::number(kUin)}, {"uid_a2", ticket_.c_str()}, {"uid_type", "1000"}}, {});
}

testing::AssertionResult WebClientTest::LogsIn() {
  return testing::AssertionResult(WaitFor([this] { return loginResult_.has_value(); }) && loginResult_ == 0);
}

void WebClientTest::OpenPage(CZuzContext* context) {
  auto* opener = new CCoreControllerBase;
  opener->InitController(context, "ITestOpener", QString::number(context->GetMulitInstanceName("opener")));
  page_ = dynamic_cast<CUIZuzWebKitControllerBase*>(
      Zuz::Misc::ShowWebPageInClient(opener, kProbePage, "页面", 500, 300, false, false, true, true, true));
  window_ = page_->GetZuzRootWindow();
  Heard("loaded");
}

QString WebClientTest::Call(const QString& name, const QString& param) {
  page_->CallWebJs("call", {name, param});
  return Heard("answer").front();
}

bool WebClientTest::HasHeard(const QString& function) { return !g_heard[function].empty(); }

QStringList WebClientTest::Heard(const QString& function) {
  if (!WaitFor([&] { return HasHeard(function); })) throw std::runtime_error("no call of " + function.toStdString());
  const QStringList arguments = g_heard[function].front();
  g_heard[function].pop_front();
  return arguments;
}

QWidget* WebClientTest::Shown(const QMetaObject& type) {
  QWidget* found = nullptr;
  const auto appeared = [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible() && type.cast(window)) found = window;
    }
    return found;
  };
  if (!WaitFor(appeared)) throw std::runtime_error(std::string("no ") + type.className());
  return found;
}

void WebClientTest::Screenshot(const QString& name, QWidget& window) {
  const QString folder = qEnvironmentVariable("SCREENSHOTS");
  if (folder.isEmpty()) return;
  std::ignore = WaitFor([] { return false; }, std::chrono::seconds(1));  // For the page to paint.
  QApplication::primaryScreen()->grabWindow(0).copy(window.frameGeometry()).save(folder + "/" + name + ".png");
}
