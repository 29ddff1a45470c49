/*
 * Drives the classroom's environment check window against a scripted room and the test service,
 * then compares the text of its rows. Loading the window and announcing the room's entry can come
 * in either order, and a run starts once both have happened. The refresh button is disabled while
 * a run is going and enabled when it ends, so the tests wait on it before they read a row. The
 * room's device lists, its server address and the service's scripted answers are the inputs, and
 * each is set before the run that should see it.
 */
#include <QPushButton>
#include <QRegularExpression>

#include "lite/application/Brisa/module/core/VideoRoom/tests/scripted_room.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/environment_check.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/room_windows/room_windows.h"
#include "tests/support/wait.h"

namespace {

using service::Directory;
using test_support::WaitFor;

constexpr auto kTeacherClass = CZuzContext::kCourse | CZuzContext::kTeacherOrMgr;

class EnvironmentCheck : public RoomWindowsTest {
 protected:
  // room_ is a member here, so it is destroyed before the base destructor runs. The rooms
  // therefore have to close at this level, while the object they were opened with still exists.
  ~EnvironmentCheck() override { CloseClassRooms(); }

  // Up to the room's entry, which the test announces.
  void OpenClass() {
    // The call to enter is waited for, as it need not have come when Open returns. A failed ASSERT
    // leaves only this helper, which is why the tests wrap it in ASSERT_NO_FATAL_FAILURE.
    Open(&room_, kTeacherClass);
    ASSERT_TRUE(WaitFor([&] { return std::ranges::count(room_.calls, "Enter") > 0; }));
  }
  void Enter() {
    controller->OnEnterRoomResult(0, {}, 0, {}, static_cast<int>(Directory::kTermId));
    ASSERT_EQ(State(), CAVSdkOperator::AVRoom_Entered);
  }

  QWidget& Window() { return Load(IUIBeginClassEnviromnmentCheckController::xtml); }
  QPushButton& Refresh(QWidget& window) { return Child<QPushButton>(window, "RefreshCheck ZuzSmallBtn"); }
  // The row's text once the refresh button says that every row has finished.
  static std::map<std::string, std::string> Results(QWidget& window) {
    // The keys lack the label's suffix: results["WifiCheck"] holds the text of the label
    // WifiCheckText. A missing label throws from Child.
    std::map<std::string, std::string> results;
    for (const char* row : {"OSAndPPTCheck", "WifiCheck", "MicAndCameraCheck", "ScreenCheck", "AVServerIPCheck",
                            "WlanIPCheck", "CpuAndMemoryCheck"})
      results[row] = Text(window, QString(row) + "Text");
    return results;
  }

  ScriptedRoom room_;
};

TEST_F(EnvironmentCheck, StartsWhenTheRoomIsEnteredAndFinishesEveryRow) {
  ASSERT_NO_FATAL_FAILURE(OpenClass());
  QWidget& window = Window();
  window.show();
  EXPECT_EQ(Text(window, "CpuAndMemoryCheckText"), "") << "nothing runs before the room is entered";
  EXPECT_FALSE(Child(window, "SentraCheck").isVisible()) << "this system has no accelerator to offer";

  // The room never names its server here, so that row gives up after ten looks.
  ASSERT_NO_FATAL_FAILURE(Enter());
  // Seeing the button disabled first proves that a run has begun. Waiting only for the enabled
  // state could mistake an idle button for a finished run.
  ASSERT_TRUE(WaitFor([&] { return !Refresh(window).isEnabled(); }));
  ASSERT_TRUE(WaitFor([&] { return Refresh(window).isEnabled(); }));
  std::map<std::string, std::string> results = Results(window);
  EXPECT_EQ(results["OSAndPPTCheck"], "");
  EXPECT_EQ(results["WifiCheck"], "不涉及(没有连接Wifi)");
  EXPECT_EQ(results["MicAndCameraCheck"], "已连接摄像头和麦克风");
  EXPECT_EQ(results["ScreenCheck"], "屏幕分辨率1920*1080");
  EXPECT_EQ(results["AVServerIPCheck"], "获取网络信息失败");
  EXPECT_EQ(results["WlanIPCheck"], "本地网络 回环地址");
  // The figures depend on the machine, so either a complete line such as "CPU使用率12% 可用内存8GB" or a
  // text ending in the advice to close other software passes.
  EXPECT_TRUE(QRegularExpression(R"(^CPU使用率\d+% 可用内存\d+GB$|请关闭无关软件$)")
                  .match(QString::fromStdString(results["CpuAndMemoryCheck"]))
                  .hasMatch())
      << results["CpuAndMemoryCheck"];
  EXPECT_EQ(Text(window, "AVServerIPCheck"), "音视频服务器") << "the room knows no access type";
  Screenshot(window, "environment-check");

  // A refresh runs every row again, and this time the room names its server.
  room_.serverIp = 0x7F000001;
  // The address is packed with its first part in the highest byte: 0x7F000001 is 127.0.0.1.
  Refresh(window).click();
  EXPECT_FALSE(Refresh(window).isEnabled());
  EXPECT_EQ(Text(window, "ScreenCheckText"), "");
  ASSERT_TRUE(WaitFor([&] { return Refresh(window).isEnabled(); }));
  EXPECT_EQ(Text(window, "AVServerIPCheckText"), "本地 回环 本机(127.0.0.1)");
  EXPECT_EQ(Text(window, "ScreenCheckText"), "屏幕分辨率1920*1080");
  auto lock = service_.Lock();
  EXPECT_EQ(service_.http().Requests("*", "/service/getIpInfo.php").back().Parameter("ip"), "127.0.0.1");
}

TEST_F(EnvironmentCheck, AWindowOpenedInTheRoomStartsAtOnceAndTellsAMissingMicrophone) {
  room_.microphones.clear();
  room_.cameras = {{"cam0", "Front"}, {"cam1", "Document"}};
  ASSERT_NO_FATAL_FAILURE(OpenClass());
  ASSERT_NO_FATAL_FAILURE(Enter());
  QWidget& window = Window();
  EXPECT_FALSE(Refresh(window).isEnabled());
  ASSERT_TRUE(WaitFor([&] { return Refresh(window).isEnabled(); }));
  EXPECT_EQ(Text(window, "MicAndCameraCheckText"), "多个摄像头(已选择Front)没有连接麦克风");
}

TEST_F(EnvironmentCheck, LookupsThatFailLeaveQuestionsAndTheBareAddress) {
  {
    auto lock = service_.Lock();
    // The inner scope gives the lock back before the window sends its lookups. This answer has
    // status 200 and an address, yet the row still has to report a failure.
    service_.http().Script("*", "/ipJson.jsp", service::Response::Status(200, R"({"cip":"127.0.0.1"})"));
    service_.http().Script("*", "/service/getIpInfo.php", service::Response::Status(502));
  }
  room_.serverIp = 0x0A000002;
  ASSERT_NO_FATAL_FAILURE(OpenClass());
  ASSERT_NO_FATAL_FAILURE(Enter());
  QWidget& window = Window();
  // One wait is enough here, because a window loaded after the entry has its button disabled from
  // the start.
  ASSERT_TRUE(WaitFor([&] { return Refresh(window).isEnabled(); }));
  EXPECT_EQ(Text(window, "WlanIPCheckText"), "获取网络出口信息失败");
  EXPECT_EQ(Text(window, "AVServerIPCheckText"), "接口机IP 10.0.0.2");
}

}  // namespace
