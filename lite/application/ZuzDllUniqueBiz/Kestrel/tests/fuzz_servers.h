#pragma once

#include <QPointer>
#include <functional>
#include <map>
#include <string>

#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/net/qapp_pkg.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fuzz_client.h"
#include "lite/application/eduproto/proto/common/qapp_package.pb.h"
#include "lite/application/pellixwrapper/jorum_module.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "tests/service/test_service.h"
#include "tests/support/wait.h"

// The servers of a fuzz target's client, for inputs that arrive as replies: a messaging channel that is logged in
// and answers each command through a function of the target, and the local service's web server, which the target
// scripts. Main thread.
namespace kestrel_fuzz {

inline constexpr int kTurnMs = 5;

// A channel that is always logged in. A command is answered from the main thread's queue, as from the network, with
// what `answer` gives for its name (without the service's prefix) and its body. Pushes reach their handlers.
class Messaging : public SmallHost::Messaging {
 public:
  using Answer = std::function<std::string(const std::string& command, const std::string& body)>;
  static inline Answer answer = [](const std::string&, const std::string&) { return std::string(); };

  void SendProto(const std::string&, const std::string& frame, IProtoCallBack* callback) override {
    proto::QAppPkg<codec::QAppRequest> request;
    request.m_frame = frame;
    if (request.Decode() != 0) return callback->OnError(kUndecodable, "undecodable request");
    const std::string& name = request.m_msg.cmd();
    proto::QAppPkg<codec::QAppResponse> reply;
    reply.m_msg.set_seq(request.m_msg.seq());
    reply.m_msg.set_err_code(0);
    reply.m_msg.set_body(answer(name.substr(name.find('.') + 1), request.m_body));
    reply.Encode();
    BaseLib::Base::PostDelayInMainThread(this, 0, [guarded = GuardedProtoCallBack(callback), frame = reply.m_frame] {
      if (IProtoCallBack* callback = guarded.get()) callback->OnSuccess(frame.data(), static_cast<int>(frame.size()));
    });
  }

  void RegisterServerPush(CCoreControllerBase* owner, const std::string& cmd, SCPushHandler handler) override {
    handlers_.emplace(cmd, std::pair{QPointer(owner), std::move(handler)});
  }
  void DispathPush(const std::string& cmd, const std::string& body, uint64_t seq,
                   const ZuzProtoParse::PushExtInfo& info) override {
    const auto [first, last] = handlers_.equal_range(cmd);
    for (auto handler = first; handler != last; ++handler) {
      if (handler->second.first) handler->second.second(body, seq, seq, info);
    }
  }

 private:
  static constexpr int kUndecodable = -1;

  std::multimap<std::string, std::pair<QPointer<CCoreControllerBase>, SCPushHandler>> handlers_;
};

// The local service, whose settings the client uses: every site's HTTP reaches its web server.
inline service::TestService& Service() {
  MakeHome();
  static service::TestService service;
  return service;
}

// The client of StartClient with both servers and without the request rate check, which would drop the inputs.
// WaitFor turns its event loop.
inline CZuzContext* StartClientWithServers() {
  Service();
  SmallHost::Register<Messaging>("IJorumCoreController");
  CZuzContext* global = StartClient();
  BaseLib::Debug::Init_RunInMainThread({});
  test_support::SetWhileWaiting([] { QCoreApplication::processEvents(QEventLoop::AllEvents, kTurnMs); });
  Zuz::Core::AddCoreController(global, "IJorumCoreController");
  Zuz::CSC::OnCommonPairsReply(R"({"result": {"commonpairset": {"net_request_check": "0"}}})");
  return global;
}

// Counts the client's traces that contain a text, from its creation on.
class Traces {
 public:
  explicit Traces(QString text) : text_(std::move(text)) {
    previous_ = BaseLib::Debug::detail::ExchangeErrorCollector([this](ZUZ_LOG_TYPE type, const QString& trace) {
      if (trace.contains(text_)) ++count_;
      if (previous_) previous_(type, trace);
    });
  }
  ~Traces() { BaseLib::Debug::detail::ExchangeErrorCollector(std::move(previous_)); }
  int count() const { return count_; }

 private:
  const QString text_;
  int count_ = 0;
  BaseLib::Debug::ErrorCollector previous_;
};

}  // namespace kestrel_fuzz
