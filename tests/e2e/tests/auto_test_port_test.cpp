#include <gmock/gmock.h>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/e2e/driver/client.h"
#include "tests/service/core/directory.h"
#include "tests/service/messaging/commands.h"
#include "tests/service/program/all_features.h"
#include "tests/service/test_service.h"
#include "tests/support/auto_test_driver.h"

namespace {

using e2e::Client;
using service::Directory;
using test_support::AutoTestDriver;
using test_support::WaitFor;

uint16_t FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  close(probe);
  return ntohs(address.sin_port);
}

// Asks until the reply is "ok", as a driver does while the client is still building the window the command needs.
bool CallUntilOk(AutoTestDriver& driver, const std::string& command, const std::vector<std::string>& arguments) {
  return WaitFor([&] { return driver.Call(command, arguments) == "ok"; });
}

// The next message box whose notice holds the text; the others are passed over.
std::optional<AutoTestDriver::Package> AwaitBox(AutoTestDriver& driver, const std::string& text) {
  while (auto notice = driver.Await("msgbox")) {
    if (notice->payload.find(text) != std::string::npos) return notice;
  }
  return std::nullopt;
}

class AutoTestPort : public testing::Test {
 protected:
  AutoTestPort() { service::UseAllFeatures(service_); }
  service::TestService service_;
};

TEST_F(AutoTestPort, ADriverThatKnowsOnlyTheWireLogsInEntersAClassAndQuits) {
  Client client;
  const uint16_t port = FreePort();
  client.Start({"auto_test_zuz_on_port=" + std::to_string(port)});
  std::optional<AutoTestDriver> driver = AutoTestDriver::Connect(port);
  ASSERT_TRUE(driver);

  ASSERT_TRUE(CallUntilOk(*driver, "ClickWidget", {"CT_IUIFirstPageWndController", "classListBtn_firstPage"}));
  const service::Account& teacher = *service_.directory().FindAccount(Directory::kTeacher);
  ASSERT_TRUE(CallUntilOk(*driver, "LoginZoqUserByUinAndPsd", {teacher.login, teacher.password}));
  // The client asks whether to keep the login, and tells the driver.
  ASSERT_TRUE(AwaitBox(*driver, "记住登录状态"));
  EXPECT_EQ(driver->Call("clickMsgBox", {"记住登录状态", "", "", "是"}), "ok");
  // An answer that comes while the box is still on its way to the screen leaves it there; answering again a few times
  // does nothing once it has gone.
  for (int again = 0; again < 10; ++again) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    driver->Call("clickMsgBox", {"记住登录状态", "", "", "是"});
  }

  ASSERT_TRUE(WaitFor([&] { return service_.Use<service::Commands>().IsOnline(teacher.uin); }));

  // The settings, from the first page's menu: a new scale asks to restart, and the driver says not now.
  constexpr char kFirstPage[] = "CT_IUIFirstPageWndController";
  constexpr char kSettings[] = "CT_IUIAppSettingWinController";
  ASSERT_TRUE(CallUntilOk(*driver, "ClickWidget", {kFirstPage, "funcListLable"}));
  ASSERT_TRUE(CallUntilOk(*driver, "ClickMenu", {kFirstPage, "Zuz_CourseList_MenuListForZuz_Menu", "app_setting"}));
  ASSERT_TRUE(CallUntilOk(*driver, "SlectComboboxWidget", {kSettings, "AppDpiSelComboBox", "2"}));
  ASSERT_TRUE(AwaitBox(*driver, "DPI切换需重新登录生效"));
  EXPECT_EQ(driver->Call("clickMsgBox", {"DPI切换", "", "", "否"}), "ok");
  EXPECT_EQ(driver->Call("ClickWidget", {kSettings, "Zuz_AppSetting_OK_Btn ZuzStdBtn"}), "ok");
  ASSERT_TRUE(WaitFor([&] {
    return driver->Call("TestWidgetState", {kSettings, "AppDpiSelComboBox", "visible"}) == "window name not found";
  }));
  // As the teacher. Until the course list has come the class opens later, and the reply says it has not opened.
  const std::optional<std::string> entered = driver->Call("enterClassRoom", {std::to_string(Directory::kTermId), "0"});
  ASSERT_TRUE(entered);
  if (*entered != "ok") {
    EXPECT_EQ(*entered, "enter room failed");
    const auto toast = driver->Await("texttoast");
    ASSERT_TRUE(toast);
    EXPECT_THAT(toast->payload, testing::HasSubstr("正在进入房间"));
  }
  client.AwaitLog("Core:进入课堂:termid:" + std::to_string(Directory::kTermId));
  EXPECT_EQ(client.Log().find(teacher.password), std::string::npos);

  // A web page's form posts to the port as well, and is shut out; the client goes on.
  test_support::RunCommand({"curl", "-s", "--max-time", "10", "-X", "POST", "--data",
                            AutoTestDriver::Frame("t|1|-->|ExitApp"),
                            "http://127.0.0.1:" + std::to_string(port) + "/"});
  driver.reset();
  std::optional<AutoTestDriver> again = AutoTestDriver::Connect(port);
  ASSERT_TRUE(again);
  driver.emplace(std::move(*again));
  EXPECT_EQ(driver->Call("exitClassRoom"), "ok");
  EXPECT_TRUE(client.process().IsRunning());

  EXPECT_EQ(driver->Call("ExitApp"), "ok");
  EXPECT_EQ(client.process().Wait(), 0);
}

}  // namespace
