/*
 * Drives the client from its first page through login to a course, against a local test service.
 * The fixture owns that service, and the tests check both sides: colours, windows and log lines in
 * the client, then online state and request cookies at the service. Since the client works on its
 * own time, clicks follow a wait for the window or colour they depend on. The cases cover a
 * restart after a kill, login through the other pages, binding a phone number, and the lite
 * edition.
 */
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

class StartOfDay : public testing::Test {
 protected:
  StartOfDay() { service::UseAllFeatures(service_); }

  bool IsOnline(uint64_t uin) { return service_.Use<service::Commands>().IsOnline(uin); }
  // Looks at the first request listed for the path, so a later login to the same path does not
  // change the answer. With no such request, at(0) throws and the test fails.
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

  // SIGKILL cannot be caught, so the client gets no chance to save anything on the way out; the
  // second start has to manage with what was already stored.
  client.process().Signal(SIGKILL);
  // The service must first see the old session end, or the next wait for IsOnline could be met by
  // the killed client instead of the restarted one.
  ASSERT_TRUE(WaitFor([&] { return !IsOnline(Directory::kTeacher); }));
  client.Start();
  ASSERT_TRUE(WaitFor([&] { return IsOnline(Directory::kTeacher); }));
  client.ShowCoursePlan();
  // LogIn is not called after the restart, so being online without a login window shows that the
  // stored login was used.
  EXPECT_FALSE(client.HasWindow(Client::kLoginWindow));

  // Log, standard output and standard error are joined so that one search per key covers all
  // three. The key is checked for being non-empty first, because find would report an empty one at
  // position 0.
  const std::string written = client.Log() + client.process().Output() + client.process().Errors();
  for (const char* cgi : {"/cgi-proxy/account_login/zoq_login", "/cgi-proxy/nimbo/get_login_sig"}) {
    const std::string key = CookieSentTo(cgi, "p_lskey");
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(written.find(key), std::string::npos) << cgi;
  }
}

// Until a page of the login window's other pages shows, the messenger page's tab is underlined.
constexpr e2e::Point kMessengerTabUnderline{128, 169};

// Tells only whether the messenger page is in front, not which page replaced it, so a caller that
// needs a certain page must also wait for that page's load.
bool MessengerPageShows(const Client& client) {
  return client.Shows(Client::kLoginWindow, kMessengerTabUnderline, kAccentColour);
}

// The "更多" button's menu opens above it, and is worked with the keys. A page that takes the focus closes it, and
// keys may come before it is open, so the whole choice is tried again until the page has turned.
void ChooseOtherLogin(const Client& client, int item) {
  constexpr e2e::Point kMoreButton{358, 148};
  constexpr uint32_t kMenuColour = 0xFCFCFC;  // Too near the window's grey for the driver's tolerance.
  const auto menuShows = [&] {
    // Samples a spot in the menu level with the item, 48 pixels left of the button: item 0 gives
    // 310, 59 and item 2 gives 310, 119, both above the button at y 148.
    const e2e::Point margin = client.OnScreen(Client::kLoginWindow, {kMoreButton.x - 48, 59 + 30 * item}).value();
    return client.display().Screenshot().At(margin.x, margin.y) == kMenuColour;
  };
  client.Await("the page of the menu's item", [&] {
    client.Click(Client::kLoginWindow, kMoreButton);
    // A menu that is not seen within two seconds does not end the attempt: the keys are sent
    // anyway, and only the screenshot is skipped.
    if (WaitFor(menuShows, std::chrono::seconds(2))) client.Screenshot("login-more");
    // The first Down lands on item 0, so an item takes one press more than its index: one for item
    // 0, three for item 2.
    for (int down = 0; down <= item; ++down) client.display().PressKey("Down");
    client.display().PressKey("Return");
    // False here makes Await run the whole choice again, beginning with the click on the button.
    return WaitFor([&] { return !MessengerPageShows(client); }, std::chrono::seconds(3));
  });
}

// One way to log in from another page: how to reach it, the address its load is logged with, and
// the point to wait for and click there. The name ends up in the screenshot's file and the test's
// name.
struct OtherLogin {
  const char* name;
  std::function<void(const Client&)> turnToPage;
  const char* page;
  e2e::Point account;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of OtherLogin.
// PrintToStringParamName builds test names from its output, so names must be unique and hold only
// letters, digits and underscores.
void PrintTo(const OtherLogin& login, std::ostream* out) { *out << login.name; }

class OtherLoginPages : public StartOfDay, public testing::WithParamInterface<OtherLogin> {};

TEST_P(OtherLoginPages, LogIn) {
  Client client;
  client.Start();
  client.ShowLoginWindow();
  client.AwaitColour(Client::kLoginWindow, e2e::SampleAccount(Directory::kTeacher, 219), kAccentColour);
  // The log's length before the page turns; the search for the load starts there, so earlier loads
  // do not count.
  const size_t turned = client.Log().size();
  GetParam().turnToPage(client);
  // Until then an account of the messenger page may show where the other page will have one, and a click there meets
  // the new page's empty view.
  client.Await("the messenger page to give way", [&] { return !MessengerPageShows(client); });
  client.Await("the page to load", [&] { return client.HasLogLine(turned, "OnLoadComplete 200, ", GetParam().page); });
  client.AwaitColour(Client::kLoginWindow, GetParam().account, kAccentColour);
  client.Screenshot(std::string("login-") + GetParam().name);
  client.Click(Client::kLoginWindow, GetParam().account);
  client.AwaitNoWindow(Client::kLoginWindow);
  // The messenger page was awaited with the teacher's account, whereas these pages log in the
  // first student, so this also shows that the click landed on the other page.
  EXPECT_TRUE(IsOnline(Directory::kStudents[0]));
}

// The first page is reached by a direct click, the other two through the menu as items 0 and 2.
INSTANTIATE_TEST_SUITE_P(
    , OtherLoginPages,
    testing::Values(OtherLogin{"code",
                               [](const Client& client) {
                                 client.Click(Client::kLoginWindow, {245, 150});
                               },
                               "/teacher-client/mrlLogin.html",
                               {218, 252}},
                    OtherLogin{"phone", [](const Client& client) { ChooseOtherLogin(client, 0); },
                               "/teacher-client/phoneLogin.html", e2e::SampleAccount(Directory::kStudents[0], 137)},
                    OtherLogin{"pellor", [](const Client& client) { ChooseOtherLogin(client, 2); },
                               "/pellor/login.html", e2e::SampleAccount(Directory::kStudents[0], 208)}),
    testing::PrintToStringParamName());

TEST_F(StartOfDay, AUserWithoutAPhoneNumberBindsOneOnTheWay) {
  constexpr e2e::Point kBindButton{100, 201};
  auto& accounts = service_.Use<service::Accounts>();
  // Set before the client starts, so the teacher's first login already meets the missing phone
  // number.
  accounts.without_phone = {Directory::kTeacher};
  Client client;
  client.Start();
  client.ShowLoginWindow();
  client.ClickOnColour(Client::kLoginWindow, e2e::SampleAccount(Directory::kTeacher, 219), kAccentColour);
  client.AwaitColour(Client::kLoginWindow, kBindButton, kAccentColour);
  client.Screenshot("login-bind");
  client.Click(Client::kLoginWindow, kBindButton);
  client.AwaitNoWindow(Client::kLoginWindow);

  // The client is still running and the service may be answering it, so the account data is read
  // under the lock.
  const auto lock = service_.Lock();
  EXPECT_TRUE(accounts.without_phone.empty());
  EXPECT_EQ(CookieSentTo("/cgi-proxy/nimbo/get_login_sig", "uid_type"), "4");
}

TEST_F(StartOfDay, TheLiteEditionReachesItsCourseListAndQuitsFromIt) {
  constexpr char kCourseList[] = "^TesselVantor$";
  const e2e::Point account = e2e::SampleAccount(Directory::kTeacher, 139);
  Client client("lite", "lite-launcher");
  client.Start();
  client.AwaitColour(Client::kLoginWindow, account, kAccentColour);
  client.Screenshot("lite-login");
  client.Click(Client::kLoginWindow, account);
  // A negative x counts from the window's right edge, so the point stays put relative to that edge
  // whatever the width.
  client.AwaitColour(kCourseList, {-85, 183}, kAccentColour);
  client.Screenshot("lite-course-list");
  EXPECT_FALSE(client.HasWindow(Client::kLoginWindow));

  client.Click(kCourseList, {-22, 24});
  // Waits for the process itself to end, so a window that closes while the program lives on would
  // not pass.
  EXPECT_EQ(client.process().Wait(), 0);
}

}  // namespace
