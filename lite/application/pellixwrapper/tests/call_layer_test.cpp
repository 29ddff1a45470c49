#include "lite/application/pellixwrapper/call_layer.h"

#include <gtest/gtest.h>

#include "lite/application/pellixwrapper/base64_util.h"
#include "lite/application/pellixwrapper/jorum_module.h"
#include "lite/application/pellixwrapper/protosrc/im_quality_report.pb.h"
#include "lite/application/pellixwrapper/protosrc/svccmd_im_open_relay.pb.h"
#include "tests/service/messaging/messenger.h"
#include "tests/service/test_service.h"
#include "tests/support/qt/application.h"

namespace {

using service::Directory;
using service::Messenger;
using test_support::WaitFor;

class CallLayer : public testing::Test, public CJorummoduleCallBack {
 protected:
  using Outcome = std::tuple<int, std::string, std::string>;

  CallLayer() {
    test_support::StartQtOffscreen();
    module_->Init(this);
  }

  void OnJorumCallback(CallBackType type, int code, const QString& message) override {
    if (type == kLogIn || type == kLogOut) outcome_ = {code, message.toStdString(), {}};
  }

  auto Keep() {
    return [this](int code, const std::string& text, const std::string& result) { outcome_ = {code, text, result}; };
  }

  Outcome Next() {
    EXPECT_TRUE(WaitFor([this] { return outcome_.has_value(); }));
    return *std::exchange(outcome_, std::nullopt);
  }

  Outcome LogIn(uint64_t uin) {
    module_->LogIn(QString::number(uin), messenger_.SignatureOf(uin), 77, false);
    return Next();
  }

  service::TestService service_;
  service::Commands& commands_ = service_.Use<service::Commands>();
  Messenger& messenger_ = service_.Use<Messenger>();
  CRealJorumIntImplForZuz& layer_ = *CRealJorumIntImplForZuz::get();
  std::unique_ptr<CJorummodule> module_ = std::make_unique<CJorummodule>();
  std::optional<Outcome> outcome_;
};

TEST_F(CallLayer, EachLoginHasItsOwnTinyId) {
  for (const uint64_t uin : Directory::kStudents) {
    EXPECT_EQ(LogIn(uin), Outcome(0, std::to_string(Messenger::TinyIdOf(uin)), ""));
    module_->LogOut();
    EXPECT_EQ(Next(), Outcome());
    EXPECT_FALSE(messenger_.IsLoggedIn(uin));
  }
  layer_.JorumIntManagerUnInit({});
  layer_.Request("any", "", Keep());
  EXPECT_EQ(Next(), Outcome(6014, "jorum not ready", ""));
}

TEST_F(CallLayer, ConvertsIdsBack) {
  LogIn(Directory::kTeacher);
  layer_.TinyIdToUserId({Messenger::TinyIdOf(5)}, [this](int code, const std::string&, const auto& pairs) {
    outcome_ = {code, "", pairs.at(0).userId};
  });
  EXPECT_EQ(Next(), Outcome(0, "", "5"));
}

TEST_F(CallLayer, WrapsRelayedRequestsAndQualityReports) {
  namespace relay = quillon::im::im_service::im_open::relay;
  LogIn(Directory::kTeacher);
  commands_.HandleMessage<relay::ReqBody>("rirede.pbvideoapp", [](uint64_t, const relay::ReqBody& request) {
    relay::RspBody reply;
    reply.set_bytes_body(request.bytes_body() + std::to_string(request.msg_sdk_data().uint32_sdk_appid()));
    if (request.bytes_body().empty()) reply.mutable_msg_error_code()->set_uint32_code(9);
    return reply;
  });
  layer_.MultiVideoApp("app ", Keep());
  EXPECT_EQ(Next(), Outcome(0, "", "app 77"));
  layer_.MultiVideoApp("", Keep());
  EXPECT_EQ(Next(), Outcome(9, "", ""));

  commands_.Script("VIZerezurEvozirOvo.C2S", {.body = "\xff"});
  layer_.RequestQualityReport(3, "data", Keep());
  EXPECT_EQ(Next(), Outcome(6002, "", ""));
  quillon::im::quality::report::ReqBody report;
  ASSERT_TRUE(report.ParseFromString(commands_.Calls().back().body));
  EXPECT_EQ(report.uint64_from_uin(), Messenger::TinyIdOf(Directory::kTeacher));
}

// The receiver of one command, as the client's requests are.
struct Receiver : QObject, IProtoCallBack {
  void OnSuccess(const char* data, int length) override { answers.emplace_back(data, length); }
  void OnError(int code, const QString&) override { answers.push_back("error " + std::to_string(code)); }
  std::vector<std::string> answers;
};

TEST_F(CallLayer, ACommandWithoutAnAnswerWhenTheModuleEndsIsDeletedUnanswered) {
  LogIn(Directory::kTeacher);
  commands_.Script("test.answered", {.body = "done"});
  commands_.Script("test.held", {.body = "late", .delay = std::chrono::hours(1)});
  auto* answered = new Receiver;
  const QPointer<Receiver> held = new Receiver;
  module_->SendProto("test.answered", "", answered);
  module_->SendProto("test.held", "", held);
  ASSERT_TRUE(WaitFor([&] { return !answered->answers.empty(); }));
  ASSERT_TRUE(WaitFor([&] { return commands_.Calls("test.held").size() == 1; }));

  module_.reset();
  EXPECT_TRUE(held.isNull());
  EXPECT_EQ(answered->answers, std::vector<std::string>{"done"}) << "an answered one stays its sender's";
  delete answered;
}

TEST(Base64, DecodingStopsAtTheFirstForeignCharacter) {
  EXPECT_EQ(Base64Util::Base64Decode("Zm8=Zm9v"), "fo");
  EXPECT_EQ(Base64Util::Base64Decode("Zm9vY\nmFy"), "foo");
  EXPECT_EQ(Base64Util::Base64Decode("!"), "");
}

}  // namespace
