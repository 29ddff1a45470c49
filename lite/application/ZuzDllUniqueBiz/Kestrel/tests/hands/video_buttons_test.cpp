#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/remote_video_render.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_buttons.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Room = IVideoRoomCoreController;
using Render = IUIRemoteVideoRenderController;

class StudentButtonsTest : public HandsTest {
 protected:
  StudentButtonsTest() : HandsTest(Directory::kStudents[0]) {}

  void TeacherVideo(int kind, unsigned shareTypes = 0) {
    Room::Evt_AVStateChange event;
    event.uin = Directory::kTeacher;
    event.state = static_cast<Room::AVStateType>(kind);
    event.shareTypes = shareTypes;
    classroom->FireEvent(event);
    test_support::ProcessEvents();
  }
  Render& render() { return *classroom->FindController<Render>(); }
  QAction& Action(const char* menu, const char* name) {
    auto* action = Find<QMenu>(menu).findChild<QAction*>(name);
    if (!action) throw std::runtime_error(name);
    return *action;
  }
};

// Until the menu has been opened, the teacher's starting video goes back to fit; after, only the menu decides.
TEST_F(StudentButtonsTest, OneToOneHoldsOnceTheStudentHasChosenIt) {
  auto& button = Find<QToolButton>("CT_IUIRemoteRenderModeBtnController");
  render().SetCurrentRenderMode(Zuz::RenderMode_OneToOne);
  TeacherVideo(3);
  EXPECT_EQ(render().GetCurrentRenderMode(), Zuz::RenderMode_Fit);

  emit button.menu()->aboutToShow();
  Action("Zuz_Classroom_Zuz_Room_RemoteRenderMode_BtnMenu", "FixSize").trigger();
  EXPECT_EQ(render().GetCurrentRenderMode(), Zuz::RenderMode_OneToOne);
  EXPECT_EQ(button.text(), "1 : 1");
  TeacherVideo(7, Room::ST_SCREEN);
  EXPECT_EQ(render().GetCurrentRenderMode(), Zuz::RenderMode_OneToOne);
  Screenshot(*window, "student_one_to_one");
}

TEST_F(StudentButtonsTest, NightModeIsOfferedOnlyDuringAShareAndTheLabelNamesTheModes) {
  auto& button = Find<QToolButton>("CT_IUIStudentInsightModeBtnController");
  button.click();
  QAction& night = Action("Zuz_Classroom_InsightModeMenu", "NightMode");
  QAction& eyeCare = Action("Zuz_Classroom_InsightModeMenu", "LessBlueMode");
  Find<QMenu>("Zuz_Classroom_InsightModeMenu").hide();
  EXPECT_FALSE(night.isEnabled());
  eyeCare.trigger();
  EXPECT_EQ(button.text(), "去蓝光模式");
  EXPECT_EQ(button.width(), button.fontMetrics().boundingRect(button.text()).width() + 10);
  eyeCare.trigger();
  EXPECT_EQ(button.text(), "视频设置");
  Settle();
  const auto reports = DataReports("SelectRenderMode");
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports[0].value(5), "0");
  EXPECT_EQ(reports[0].value(6), "1");
  EXPECT_EQ(reports[1].value(6), "0");
}

TEST_F(StudentButtonsTest, TheArrowFoldsTheChatAreaAndOwnScreenShareRestoresIt) {
  auto& chat = Find<QWidget>("Zuz_Room_MsgPanel_Widget");
  auto& arrow = Find<QToolButton>("Zuz_Room_HideRightChatArea_CheckBox");
  arrow.click();
  EXPECT_FALSE(chat.isVisible());
  test_support::ProcessEvents();
  Screenshot(*window, "student_chat_folded");
  arrow.click();
  EXPECT_TRUE(chat.isVisible());

  classroom->FindController<IUIHideChatAreaBtnController>()->HideChatArea();
  EXPECT_TRUE(arrow.isChecked());
  EXPECT_FALSE(chat.isVisible());
  TeacherVideo(7, 0);
  EXPECT_FALSE(chat.isVisible());
  TeacherVideo(7, Room::ST_SCREEN);
  EXPECT_TRUE(chat.isVisible());
  EXPECT_FALSE(arrow.isChecked());
}

TEST_F(StudentButtonsTest, ThePictureInPictureButtonFollowsTheTeacherAndTheWindow) {
  auto& button = Find<QToolButton>("CT_IUISmallVideoBtnController");
  EXPECT_FALSE(button.isVisibleTo(window));
  Render::Evt_TeachearPipStateChange pip;
  pip.show = true;
  classroom->FireEvent(pip);
  EXPECT_TRUE(button.isVisibleTo(window));
  IUIPIPRenderWndController::Evt_PipRenderWinShow shown;
  shown.show = true;
  classroom->FireEvent(shown);
  EXPECT_TRUE(button.isChecked());
  EXPECT_EQ(button.toolTip(), "关闭画中画");
  shown.show = false;
  classroom->FireEvent(shown);
  EXPECT_EQ(button.toolTip(), "开启画中画");
}

}  // namespace
