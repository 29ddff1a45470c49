#include "lite/application/Brisa/tests/client/client_test.h"

#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/messaging/logins.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"

namespace {

using BaseLib::Base::PostDelayInMainThread;

// For the controllers, which their factories make without arguments.
struct {
  service::Commands* commands = nullptr;
  quint64 uin = 0;
  QString ticket;
} g_user;

class Messaging final : public SmallHost::Messaging {
 public:
  Messaging() { g_user.commands->Attach(g_user.uin, receiver_); }

  bool IsLogIn() override { return true; }

  void SendProto(const std::string& name, const std::string& frame, IProtoCallBack* callback) override {
    constexpr int kTimedOut = 9520;
    codec::QAppRequest record;
    ASSERT_TRUE(service::Unframe(frame, record));
    EXPECT_EQ(record.cmd(), name);
    const service::Reply reply = g_user.commands->Execute(g_user.uin, record);
    const std::string answer = service::Framed(reply.ToRecord(record.seq()));
    PostDelayInMainThread(dynamic_cast<QObject*>(callback), static_cast<int>(reply.delay.count()), [=] {
      if (reply.lost) return callback->OnError(kTimedOut, "no reply");
      callback->OnSuccess(answer.data(), static_cast<int>(answer.size()));
    });
  }

  void RegisterServerPush(CCoreControllerBase* owner, const std::string& cmd, SCPushHandler handler) override {
    listeners_.push_back({owner, cmd, std::move(handler)});
  }

 private:
  struct Listener {
    QPointer<QObject> owner;
    std::string cmd;
    SCPushHandler handler;
  };

  void Dispatch(const codec::QAppRequest& push) {
    const ZuzProtoParse::PushExtInfo info{.seq = static_cast<int64_t>(push.seq()), .traceId = push.trace_id()};
    for (const auto& [owner, cmd, handler] : std::vector(listeners_)) {
      if (owner && cmd == "0x210_" + push.cmd()) handler(push.body(), push.seq(), push.auth_appid(), info);
    }
  }

  std::vector<Listener> listeners_;
  const std::shared_ptr<service::Commands::Receiver> receiver_ = std::make_shared<service::Commands::Receiver>(
      [this](const codec::QAppRequest& push, std::chrono::milliseconds delay) {
        PostDelayInMainThread(this, static_cast<int>(delay.count()), [this, push] { Dispatch(push); });
      });
};

struct LoggedInUser final : SmallHost::User {
  quint64 GetCurrentLoginUin() override { return g_user.uin; }
  std::map<QString, QString> GetWebSKey(bool) override {
    return {{"uid_uin", QString::number(g_user.uin)}, {"uid_a2", g_user.ticket}};
  }
};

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
  const QString home = QString::fromStdString(test_support::Home());
  BaseLib::Base::SetShareAppDataDir(home + "/shared");
  BaseLib::Base::SetMyAppDataDir(home + "/mine/");
  SetCommonPairs(R"({"net_request_check": "0"})");

  g_user = {&commands_, uin, QString::fromStdString(ticket_)};
  SmallHost::Register<Messaging>("IJorumCoreController");
  SmallHost::Register<LoggedInUser>("ILoginCoreController");
  Zuz::Core::GetGolobalContext();
  Zuz::Core::SetSelfTinyID(uin);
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

ClientTest::Answer ClientTest::NextAnswer() {
  if (!test_support::WaitFor([this] { return !answers_.empty(); })) throw std::runtime_error("no answer came");
  const Answer answer = answers_.front();
  answers_.pop_front();
  return answer;
}
