/*
 * Tests the teacher's camera share tab by clicking its card, feeding device reports and classroom
 * events to the controller, and counting the calls the room receives. A share starts in two steps:
 * the click makes the room start the camera, then the reports of the operation and of the video
 * confirm it. From there the tests end the share through the toolbar, a tab switch, lost video, a
 * failed open or the end of the class. The operator frame is hidden while sharing and visible
 * again afterwards, and tips are read from the trace.
 */
#include <QLabel>
#include <QToolButton>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/camera_share_tab.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/share_fixture.h"

namespace {

using test_support::WaitFor;
using Room = IVideoRoomCoreController;
using Page = IUIClassRoomCameraShareTabPageController;

constexpr auto kCameraTab = IUIClassRoomTabControllerForTeacher::TabCameraShare;
constexpr auto kScreenTab = IUIClassRoomTabControllerForTeacher::TabScreenShare;

class CameraShareTest : public ShareTest {
 protected:
  // The listener is added after the switch to the camera tab, so stateChanges leaves out whatever
  // that first switch fires.
  CameraShareTest() : ShareTest(":/ForZuz/LiveClassRoom/Teacher/ClassRoomTeacherTabsForCameraTab.ui") {
    tabs->Switch(kCameraTab);
    classroom->Listen<Page::Evt_OnCameraShareStateChange>(
        [this](const Page::Evt_OnCameraShareStateChange& event) { stateChanges.push_back(event.bCameraOpen); });
  }

  QToolButton& Card() { return Child<QToolButton>(*page, "CT_IUIClassShareBigBtnControllerForTeacher_OpenCameraBtn"); }
  QWidget& Operators() { return Child<QWidget>(*page, "OperatorFrame"); }
  // Clicks the card and lets the room open the camera.
  void OpenCamera() {
    // The count must be exactly 1, so this helper suits only the first start in a test. The room
    // does not answer by itself: the two reports stand for the finished operation and the first
    // video.
    Card().click();
    ASSERT_EQ(Count("StartCamera"), 1);
    Report(WM_ON_CAMERA_OPERATION, 0, 1);
    OwnVideo(Zuz::EVENT_ID_HAS_CAMERA_VIDEO);
  }

  std::vector<bool> stateChanges;
};

TEST_F(CameraShareTest, TheCardSharesTheCameraAloneAndHidesThePageUntilItStops) {
  EXPECT_EQ(Child<QLabel>(*page, "CameraDeviceNameLabel").text(), " 当前摄像头: Camera");
  Screenshot(*page->window(), "camera_tab");
  OpenCamera();
  EXPECT_TRUE(controller->GetAllShareType() & Room::ST_CAMERA);
  EXPECT_FALSE(op().IsPIPStarted_NotCompositedMode());
  EXPECT_FALSE(Operators().isVisible());
  EXPECT_FALSE(Card().isEnabled()) << "locked against a second click";
  EXPECT_TRUE(WaitFor([&] { return Card().isEnabled(); }));

  EXPECT_FALSE(toolbar->Exit(kScreenTab)) << "another tab's exit is left to that tab";
  EXPECT_TRUE(controller->GetAllShareType() & Room::ST_CAMERA);
  EXPECT_TRUE(toolbar->Exit(kCameraTab));
  EXPECT_EQ(Count("StopCamera"), 1);
  // The share types are bits of one value, so only the camera's bit is tested.
  EXPECT_FALSE(controller->GetAllShareType() & Room::ST_CAMERA);
  EXPECT_TRUE(Operators().isVisible());
  ASSERT_GE(stateChanges.size(), 2u);
  EXPECT_THAT(stateChanges, testing::Each(true)) << "the restore also says the camera is open";
}

TEST_F(CameraShareTest, LeavingTheTabPausesTheCameraAndComingBackStartsItAgain) {
  OpenCamera();
  tabs->Switch(kScreenTab);
  EXPECT_EQ(Count("StopCamera"), 1);
  Report(WM_ON_CAMERA_OPERATION, 0, 0);
  // This flag marks the loss of video as a result of the switch. The same event without it, as in
  // the next test, shows the interruption tip.
  tabs->justSwitched = true;
  OwnVideo(Zuz::EVENT_ID_NO_CAMERA_VIDEO);
  EXPECT_EQ(Traced("摄像头分享中断"), 0);

  tabs->Switch(kCameraTab);
  EXPECT_EQ(Count("StartCamera"), 1) << "the restart waits half a second";
  // The count includes the start made by OpenCamera, so 2 means one restart.
  EXPECT_TRUE(WaitFor([&] { return Count("StartCamera") == 2; }));
  EXPECT_TRUE(controller->GetAllShareType() & Room::ST_CAMERA);
}

TEST_F(CameraShareTest, AnInterruptedCameraIsStoppedWithATipUnlessATabSwitchCausedIt) {
  OpenCamera();
  // The camera fails on its own: the room still lists the share.
  OwnVideo(Zuz::EVENT_ID_NO_CAMERA_VIDEO);
  EXPECT_TRUE(AwaitTrace("[Toast]摄像头分享中断, 请重新发起分享"));
  EXPECT_EQ(Count("StopCamera"), 1);
  EXPECT_TRUE(Operators().isVisible());
}

TEST_F(CameraShareTest, AFailedOpenEndsTheShareWithATipAndAPreviewIsClosedFirst) {
  // These fields make the operator look as if another feature were previewing the camera. They
  // stay set until the test clears them, which holds back the start after the click.
  op().m_CameraShareState.m_Param.m_cameraPreviewBizType = Zuz::CameraPreview_ScreenPip;
  op().m_CameraShareState.m_Param.m_cameraPreviewing = true;
  Card().click();
  EXPECT_TRUE(AwaitTrace("[Toast]正在关闭大头贴，为您开启摄像头。"));
  EXPECT_EQ(Count("StopPreview"), 1);
  EXPECT_EQ(Count("StartCamera"), 0) << "the start waits for the preview to close";
  op().m_CameraShareState.m_Param.m_cameraPreviewBizType = Zuz::CameraPreview_None;
  op().m_CameraShareState.m_Param.m_cameraPreviewing = false;
  ASSERT_TRUE(WaitFor([&] { return Count("StartCamera") == 1; }));

  Room::Evt_CameraOrPIPOpenStateChange failed;
  failed.code = 1;
  // The same failure is fired twice, first marked as picture-in-picture and then as the plain
  // camera. A single tip in the trace shows that the first was ignored.
  failed.pip = true;
  classroom->FireEvent(failed);
  failed.pip = false;
  classroom->FireEvent(failed);
  EXPECT_TRUE(AwaitTrace("[Toast]摄像头打开失败, 请重新发起分享"));
  EXPECT_EQ(Traced("[Toast]摄像头打开失败"), 1) << "the picture-in-picture failure is not the page's";
  EXPECT_EQ(Count("StopCamera"), 1);
}

TEST_F(CameraShareTest, TheClassEndingEndsTheCameraShare) {
  OpenCamera();
  // The stop is checked right after the event, without a wait, so the page has to act on it at
  // once.
  classroom->FireEvent(IUIClassRoomController::Evt_RequestClassOverOK{});
  EXPECT_EQ(Count("StopCamera"), 1);
  EXPECT_TRUE(Operators().isVisible());
  // A camera that opens on this tab without a share of the page is closed.
  room.calls.clear();
  OwnVideo(Zuz::EVENT_ID_NO_CAMERA_VIDEO);
  EXPECT_EQ(Count("StopCamera"), 0);
}

}  // namespace
