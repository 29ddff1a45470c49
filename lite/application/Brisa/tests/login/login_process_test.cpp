#include <csignal>
#include <regex>

#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/pellixwrapper/jorum_module.h"
#include "tests/service/accounts/site_reply.h"
#include "tests/service/messaging/logins.h"
#include "tests/support/display.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

using namespace test_support;
using service::Directory;

// Whole client processes. The fixture's own client stays logged out.
class LoginProcess : public ClientTest {
 protected:
  LoginProcess() : ClientTest(0) { ticket_ = service_.Use<service::Logins>().IssueTicket(Directory::kTeacher); }

  void Start(const ProcessOptions& options = {}) {
    client_.reset();
    client_.emplace(Command{BuiltProgram("login_client")}, options);
  }
  void StartWithTicket() { Start({.environment = {{"LOGIN_UIN", "20001"}, {"LOGIN_TICKET", ticket_}}}); }

  testing::AssertionResult Prints(const std::string& text) {
    const auto printed = [&] { return client_->Output().find(text) != std::string::npos; };
    if (WaitFor([&] { return printed() || !client_->IsRunning(); }) && printed()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << client_->Output() << client_->Errors();
  }

  std::string Steps() const { return std::regex_replace(client_->Output(), std::regex("step (\\d+)\n|.*\n"), "$1"); }

  Display display_;
  std::optional<ChildProcess> client_;
};

TEST_F(LoginProcess, LogsInIsRememberedAfterAKillAndIsKickedOff) {
  StartWithTicket();
  ASSERT_TRUE(Prints("logged in"));
  ASSERT_TRUE(Prints("course 几何入门"));
  EXPECT_TRUE(Prints("box 是否记住登录状态"));
  EXPECT_EQ(Steps(),
            "4"
            "6"
            "9"
            "10"
            "11");
  EXPECT_EQ(OutputOf({"protoc", "-I" + SourcePath("lite/application/eduproto/proto").string(),
                      "--decode=quillon.im.cs.subcmd0x504.ReqBody", "Cmd0x504.proto"},
                     {.input = commands_.Calls("0x6ff_0x504").at(0).body}),
            "uint32_sub_cmd: 1\nmsg_subcmd0x1_req_all {\n  uint32_seq: 0\n}\n");
  EXPECT_TRUE(WaitFor([this] { return !commands_.Calls("NtpReq").empty(); }));

  client_->Signal(SIGKILL);
  client_->Wait();
  Start();
  ASSERT_TRUE(Prints("logged in"));

  struct : CJorummoduleCallBack {
    void OnJorumCallback(CallBackType, int, const QString&) override {}
  } nobody;
  CJorummodule elsewhere;
  elsewhere.Init(&nobody);
  elsewhere.LogIn("20001", messenger_.SignatureOf(Directory::kTeacher), 1, false);
  EXPECT_TRUE(Prints("kicked off\nbox 您的账号在其他地方登录, 您已被强迫下线"));
  EXPECT_EQ(client_->Wait(), 0) << client_->Errors();

  Start();
  EXPECT_TRUE(Prints("nobody to log in"));
}

TEST_F(LoginProcess, ExpiredCookiesAndAWrongSignatureEndInAMessage) {
  Json::Value forged;
  forged["bytes_sig"] = "forged";
  service_.http().Script("*", "*/get_login_sig", service::SiteResult(forged));
  StartWithTicket();
  EXPECT_TRUE(Prints("box 登录失败，请检查网络连接或重试登录。"));

  service_.Use<service::Logins>().ExpireTickets(Directory::kTeacher);
  StartWithTicket();
  EXPECT_TRUE(Prints("box 登录态已经过期，为了你的账号安全请重新登录。"));
  EXPECT_EQ(Steps(), "4");
}

}  // namespace
