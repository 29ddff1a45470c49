#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <mutex>

#include "platform/base/descriptor.h"
#include "platform/messenger/jorum.h"
#include "platform/task/test_clock.h"
#include "tests/service/core/text.h"
#include "tests/service/messaging/messenger.h"
#include "tests/service/test_service.h"
#include "tests/support/wait.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using service::Directory;
using testing::ElementsAre;

constexpr uint64_t kUser = Directory::kStudents[0];

// Everything that the channel reports, as "<what> <code>" in order.
class MessengerTest : public testing::Test {
 protected:
  MessengerTest() {
    JorumAddRecvNewMsgCallback([](const char* json, const void* self) { Note(self, "push", json); }, this);
    JorumSetKickedOfflineCallback([](const void* self) { Note(self, "kicked", ""); }, this);
    JorumSetNetworkStatusListenerCallback([](JorumNetworkStatus, int code, const char*,
                                             const void* self) { Note(self, "status " + std::to_string(code), ""); },
                                          this);
    JorumInit(1400, "{}");
  }
  ~MessengerTest() override { JorumUninit(); }

  static void Done(int code, const char*, const char* json, const void* self) {
    Note(self, "done " + std::to_string(code), json);
  }

  static void Note(const void* user_data, const std::string& report, const char* json) {
    auto& self = *static_cast<MessengerTest*>(const_cast<void*>(user_data));
    std::lock_guard lock(self.mutex_);
    self.reports_.push_back(report);
    self.last_json_ = service::ParseJson(json);
  }

  std::vector<std::string> Await(size_t count) {
    std::unique_lock lock(mutex_, std::defer_lock);
    EXPECT_TRUE(test_support::WaitFor([&] {
      std::lock_guard peek(mutex_);
      return reports_.size() >= count;
    }));
    lock.lock();
    return std::exchange(reports_, {});
  }

  void LogIn() {
    ASSERT_EQ(JorumLogin(std::to_string(kUser).c_str(), messenger_.SignatureOf(kUser).c_str(), Done, this), 0);
    ASSERT_THAT(Await(2), ElementsAre("status 0", "done 0"));
  }

  void Send(const std::string& command) {
    codec::QAppRequest request;
    request.set_cmd("test_vykedu_tcp." + command);
    request.set_body("question");
    Json::Value operation;
    operation["request_internal_operation"] = "internal_operation_sso_data";
    Json::Value& parameter = operation["request_sso_data_param"];
    parameter["sso_data_param_cmd"] = request.cmd();
    parameter["sso_data_param_body"] = service::Base64(service::Framed(request));
    parameter["sso_data_param_timeout"] = 5000;
    ASSERT_EQ(callExperimentalAPI(operation.toStyledString().c_str(), Done, this), 0);
  }

  void SendUnanswered() {
    commands_.Script("0x1", service::Reply::Lost());
    Send("0x1");
    ASSERT_TRUE(test_support::WaitFor([&] { return !commands_.Calls("0x1").empty(); }));
  }

  service::TestService service_;
  service::Messenger& messenger_ = service_.Use<service::Messenger>();
  service::Commands& commands_ = service_.Use<service::Commands>();
  std::mutex mutex_;
  std::vector<std::string> reports_;
  Json::Value last_json_;
};

TEST_F(MessengerTest, CarriesCommandsAndPushesUntilTheLogout) {
  commands_.Handle("0x1", [](const service::Call& call) { return service::Reply{.body = call.body + " answered"}; });
  LogIn();
  Send("0x1");
  ASSERT_THAT(Await(1), ElementsAre("done 0"));
  codec::QAppResponse response;
  const std::string body = last_json_["response_sso_data_res"]["sso_data_res_body"].asString();
  ASSERT_TRUE(service::Unframe(service::Base64Decoded(body), response));
  EXPECT_EQ(response.body(), "question answered");
  EXPECT_EQ(commands_.Calls("0x1").at(0).uin, kUser);

  commands_.Send(kUser, {.command = "0x4f", .body = "news"});
  ASSERT_THAT(Await(1), ElementsAre("push"));
  codec::QAppRequest push;
  const std::string text = last_json_[0]["message_elem_array"][0]["text_elem_content"].asString();
  ASSERT_TRUE(service::Unframe(service::Base64Decoded(text), push));
  EXPECT_EQ(push.body(), "news");

  JorumLogout(Done, this);
  EXPECT_THAT(Await(1), ElementsAre("done 0"));
  Send("0x1");
  EXPECT_THAT(Await(1), ElementsAre("done 9508"));
}

TEST_F(MessengerTest, RefusesAWrongSignatureAndAServerThatItCannotTrust) {
  JorumLogin(std::to_string(kUser).c_str(), "forged", Done, this);
  EXPECT_THAT(Await(3), ElementsAre("status 0", "status 70003", "done 70003"));

  const service::LocalService stranger(test_support::Home() / "stranger");
  service_.SetSetting("ca_file", stranger.ca_file().string());
  JorumLogin(std::to_string(kUser).c_str(), messenger_.SignatureOf(kUser).c_str(), Done, this);
  EXPECT_THAT(Await(2), ElementsAre("status 9508", "done 9508"));
}

TEST_F(MessengerTest, ARequestTimesOutAtItsOwnLimit) {
  platform::task::TestClock clock;
  LogIn();
  SendUnanswered();
  clock.Advance(4999ms);
  EXPECT_THAT(Await(0), ElementsAre());
  clock.Advance(1ms);
  EXPECT_THAT(Await(1), ElementsAre("done 9520"));
}

TEST_F(MessengerTest, LogsInAgainAfterABadFrameButNotAfterAKick) {
  platform::task::TestClock clock;
  LogIn();
  SendUnanswered();
  messenger_.SendBytes(kUser, "\0\0\0\2[]"s);
  EXPECT_THAT(Await(2), ElementsAre("status 9519", "done 9519"));
  clock.Advance(1s);
  EXPECT_THAT(Await(1), ElementsAre("status 0"));
  Send("unknown");
  EXPECT_THAT(Await(1), ElementsAre("done 0"));

  messenger_.Kick(kUser);
  EXPECT_THAT(Await(1), ElementsAre("kicked"));
  clock.Advance(10min);
  EXPECT_THAT(Await(0), ElementsAre());
}

TEST_F(MessengerTest, AServerThatNeverAnswersTheHandshakeTimesTheConnectionOut) {
  // The kernel takes the connection into the backlog, and nobody ever reads from it.
  const platform::UniqueFd listener(socket(AF_INET, SOCK_STREAM, 0));
  const int silent = listener.get();
  sockaddr_in address = {.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(silent, 1), 0);
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
  service_.SetSetting("messenger_port", ntohs(address.sin_port));

  platform::task::TestClock clock;
  JorumLogin(std::to_string(kUser).c_str(), messenger_.SignatureOf(kUser).c_str(), Done, this);
  clock.Advance(9s);
  EXPECT_THAT(Await(0), ElementsAre());
  clock.Advance(1s);
  EXPECT_THAT(Await(2), ElementsAre("status 9510", "done 9510"));
}

TEST_F(MessengerTest, ShuttingDownCompletesWhatIsUnderWay) {
  LogIn();
  SendUnanswered();
  JorumUninit();
  EXPECT_THAT(Await(0), ElementsAre("done 6013"));
  EXPECT_EQ(JorumLogin("1", "signature", Done, this), kJorumNotInitialised);
}

}  // namespace
