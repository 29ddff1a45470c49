#include <gmock/gmock.h>

#include "tests/e2e/driver/client.h"
#include "tests/service/accounts/accounts.h"
#include "tests/service/messaging/commands.h"
#include "tests/service/program/all_features.h"
#include "tests/service/test_service.h"

namespace {

using e2e::Client;
using e2e::kAccentColour;
using service::Directory;
using test_support::WaitFor;
using testing::HasSubstr;
using testing::Not;

class StartOfDay : public testing::Test {
 protected:
  StartOfDay() { service::UseAllFeatures(service_); }

  bool IsOnline(uint64_t uin) { return service_.Use<service::Commands>().IsOnline(uin); }
  std::string CookieSentTo(const std::string& path, const std::string& name) {
    return service_.http().Requests("*", path).at(0).Cookie(name);
  }

  service::TestService service_;
};

TEST_F(StartOfDay, ClicksLeadToAClassAndARestartLogsInUnaided) {
  Client client;
  client.Start();
  client.AwaitColour(Client::kFirstPage, {120, 200}, 0x1769D6);
  client.Screenshot("first-page");
  client.ShowLoginWindow();
  client.AwaitColour(Client::kLoginWindow, e2e::SampleAccount(Directory::kTeacher, 219), kAccentColour);
  client.Screenshot("login");
  client.LogIn(Directory::kTeacher);
  client.ShowCoursePlan();
  client.Screenshot("course-plan");
  client.OpenCourse();
  EXPECT_THAT(client.Log(), HasSubstr("StartClassRoom:courseid:100500101, d12:false, teacher:true"));

  client.process().Signal(SIGKILL);
  ASSERT_TRUE(WaitFor([&] { return !IsOnline(Directory::kTeacher); }));
  client.Start();
  ASSERT_TRUE(WaitFor([&] { return IsOnline(Directory::kTeacher); }));
  client.ShowCoursePlan();
  EXPECT_FALSE(client.HasWindow(Client::kLoginWindow));

  const std::string written = client.Log() + client.process().Output() + client.process().Errors();
  for (const char* cgi : {"/cgi-proxy/account_login/zoq_login", "/cgi-proxy/nimbo/get_login_sig"}) {
    const std::string key = CookieSentTo(cgi, "p_lskey");
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(written.find(key), std::string::npos) << cgi;
  }
}

}  // namespace
