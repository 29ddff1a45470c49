#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/cmdline/third_party_school_cmd.h"
#include "lite/application/Brisa/util/cmdline/watchdog.h"
#include "platform/task/test_clock.h"
#include "platform/task/thread.h"

namespace {

using namespace std::chrono_literals;
using namespace Zuz::VykZuzProto;

TEST(KeyLookup, FollowsQuotesAndAmpersands) {
  const std::pair<const char*, const char*> cases[] = {
      {"a=1", ""},           {"x?a=1&a=2", "1"}, {"x?a==1", "1"},   {R"(x?a="1 & 2"&b)", "1 & 2"},
      {R"("x?a=12")", "12"}, {"x?A=1", ""},      {"x?a=%20", "%20"}};
  for (const auto& [text, value] : cases) EXPECT_EQ(GetParamValue(text, "a=").toStdString(), value) << text;
}

class BeforeLogin : public ClientTest {
 protected:
  BeforeLogin() : ClientTest(0) {}
};

TEST_F(BeforeLogin, AnOpenCourseCommandStaysPending) {
  EXPECT_FALSE(DealOpenCourseCmd("opencourse?termid=x&termId=123&fuin=456&model=2&psw=hidden", 0));
  EXPECT_THAT(GetPendingStartCourseInfoOnce(), testing::FieldsAre(123u, 2u, "cmd"));
  EXPECT_EQ(GetPendingStartCourseInfo().termId, 0u);
  EXPECT_EQ(GetPendingLoginUin(), 456u);
  EXPECT_EQ(GetPendingLoginPsd(), "hidden");
  EXPECT_EQ(Traced("hidden"), 0);
}

TEST_F(BeforeLogin, APartnersTicketsBecomeCookiesAndStayOutOfTheLog) {
  const QString command = "Tessel --tep-token=hidden&smartschool?uidUin=123&uidA2=hidden1&a2_ticket=hidden2";
  CThirdPartySchoolCmd::GetInstance()->DealThirdPartySchoolCmd(command);
  DealOpenCourseCmd(command, 0);
  QMap<QString, QString> cookies;
  CThirdPartySchoolCmd::GetInstance()->GetCMDCookie(cookies);
  EXPECT_EQ(cookies.size(), 9);
  EXPECT_EQ(cookies["uid_uin"] + ' ' + cookies["uid_a2"] + ' ' + cookies["a2_ticket"], "123 hidden1 hidden2");
  EXPECT_EQ(Traced("uidUin=123"), 1);
  EXPECT_EQ(Traced("hidden"), 0);
}

TEST(Watchdog, ReportsAFreezeAfterThreeProbesAndADoubleCheck) {
  platform::task::TestClock clock;
  std::atomic<bool> answering = true;
  std::atomic<bool> frozen = false;
  platform::task::Thread thread("watchdog");
  thread.Post([&] {
    const auto post = [&](const std::function<void()>& probe) {
      if (answering) probe();
    };
    frozen = WaitForFreeze(
        post, [] { return false; }, [] { return false; });
  });

  clock.Advance(1s);
  answering = false;
  clock.Advance(30s);
  answering = true;
  clock.Advance(100s);
  EXPECT_FALSE(frozen);

  answering = false;
  clock.Advance(35s);
  EXPECT_FALSE(frozen);
  clock.Advance(3s);
  EXPECT_TRUE(frozen);
}

}  // namespace
