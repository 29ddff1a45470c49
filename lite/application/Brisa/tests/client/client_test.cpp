#include "lite/application/Brisa/tests/client/client_test.h"

#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/pellixwrapper/call_layer.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/accounts/accounts.h"
#include "tests/service/accounts/courses.h"
#include "tests/service/delivery/server_clock.h"
#include "tests/service/messaging/logins.h"
#include "tests/service/requests/configuration.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"

namespace {

struct Host final : SmallHost {
  QString GetAppBizString(AppBizStringType) override { return "course.quillon.test"; }
};

void StartApplicationOnce() {
  static Host host;
  if (ZuzRuntime::Instance()->GetCoreAppHost()) return;
  test_support::StartQtOffscreen();
  ZuzRuntime::Instance()->SetRunType(&host, AppZuz);
  BaseLib::Debug::Init_RunInMainThread({});
}

}  // namespace

ClientTest::ClientTest(quint64 uin) : ticket_(service_.Use<service::Logins>().IssueTicket(uin)) {
  StartApplicationOnce();
  BaseLib::Debug::detail::ExchangeErrorCollector([this](ZUZ_LOG_TYPE, const QString& text) { traces_ << text; });
  UseOwnSettings();
  service_.Use<service::Accounts>();
  service_.Use<service::Configuration>();
  service_.Use<service::Courses>();
  service_.Use<service::ServerClock>();
  messenger_.TimeOutAtOnce(true);
  Zuz::Core::GetGolobalContext();
  Zuz::Core::SetSelfTinyID(uin);
  if (uin != 0) LogIn(uin);
}

void ClientTest::LogIn(quint64 uin) {
  const ILoginCoreController::LoginKeys keys = {
      {"uid_uin", QString::number(uin)}, {"uid_a2", QString::fromStdString(ticket_)}, {"uid_type", "0"}};
  Global<ILoginCoreController>().OnTarnUserLogin(ILoginCoreController::TarnLogin, keys, {}, true);
  UseOwnSettings();

  // The login's last requests are those for the course list and, a tenth of a second after its start, the profile.
  QTimer profileAsked;
  profileAsked.setSingleShot(true);
  profileAsked.start(std::chrono::milliseconds(120));
  const auto settled = [&] {
    return Global<IJorumCoreController>().IsLogIn() && !Global<ICourseListCoreController>().IsFetchingList() &&
           !profileAsked.isActive() && Traced("[rsp cgi]") >= Traced("[get cgi]");
  };
  if (!test_support::WaitFor(settled)) throw std::runtime_error("no login:\n" + traces_.join('\n').toStdString());
  commands_.ForgetCalls();
  traces_.clear();
}

// The client's own folders are worked out once, and would be shared by all tests of a program.
void ClientTest::UseOwnSettings() {
  const QString home = QString::fromStdString(test_support::Home());
  QDir().mkpath(home + "/shared");
  BaseLib::Base::SetShareAppDataDir(home + "/shared/");
  BaseLib::Base::SetMyAppDataDir(home + "/mine/");
  SetCommonPairs(R"({"net_request_check": "0"})");
}

ClientTest::~ClientTest() {
  ZuzContextMgr* contexts = ZuzContextMgr::Instance();
  for (const auto& [id, context] : contexts->getAllContext()) {
    contexts->UnRegContext(id);
    delete context;  // The manager would wait for longer than the program may run.
  }
  contexts->UnRegContext(CZuzContext::kGlobalID);
  test_support::ProcessEvents();
  BaseLib::Debug::detail::ExchangeErrorCollector({});
}

CCoreClassControllerBase* ClientTest::OpenClassRoom(CZuzContext::ContextType type, unsigned termId) {
  auto* context = new CZuzContext(Zuz::Core::GetGolobalContext(), termId, type);
  ZuzContextMgr::Instance()->RegContext(termId, context);
  auto* controller = new CCoreClassControllerBase;
  controller->InitController(context, "ITestController");
  return controller;
}

void ClientTest::SetCommonPairs(const std::string& pairs) {
  Zuz::CSC::OnCommonPairsReply(R"({"result": {"commonpairset": )" + pairs + "}}");
}

Zuz::Net::CSReplyCallBack ClientTest::Collect() {
  return [this](int code, const std::string&, const std::string& body) { answers_.push_back({code, body}); };
}

void ClientTest::Settle() {
  // The channel keeps order, and this operation is no command.
  const auto answered = std::make_shared<bool>();
  CRealJorumIntImplForZuz::get()->UserIdToTinyId({}, [answered](auto&&...) { *answered = true; });
  if (!test_support::WaitFor([&] { return *answered; })) throw std::runtime_error("the channel is stuck");
  test_support::ProcessEvents();
}

ClientTest::Answer ClientTest::NextAnswer() {
  if (!test_support::WaitFor([this] { return !answers_.empty(); })) throw std::runtime_error("no answer came");
  const Answer answer = answers_.front();
  answers_.pop_front();
  return answer;
}
