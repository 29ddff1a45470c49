/*
 * Drives a student's video buttons in a real classroom window and checks the controllers' state,
 * the widgets and the pixels on screen. The teacher's side is played by events fired straight at
 * the classroom, while the student's choices go through the menus' actions, found by object name.
 * For the pixel checks, ShowTeacherPicture paints a flat picture and Shown reads a colour back
 * from a grab of the window. A picture has to be painted again after a mode changes, before its
 * colour is compared.
 */
#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "lite/application/Brisa/util/Render/frame_render.h"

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
  // Timestamp of the last frame handed out; it rises by one with each picture, so no two frames of
  // a test share one.
  uint64_t frames_ = 0;
  StudentButtonsTest() : HandsTest(Directory::kStudents[0]) {}

  // Stands in for the video room's notice about the teacher. Events are processed before
  // returning, so callers can look at the widgets at once.
  void TeacherVideo(int kind, unsigned shareTypes = 0) {
    Room::Evt_AVStateChange event;
    event.uin = Directory::kTeacher;
    event.state = static_cast<Room::AVStateType>(kind);
    event.shareTypes = shareTypes;
    classroom->FireEvent(event);
    test_support::ProcessEvents();
  }
  // The controller must already be registered with the classroom, as the result of the lookup is
  // dereferenced directly.
  Render& render() { return *classroom->FindController<Render>(); }
  // A flat 640 x 360 picture of that colour in the teacher's render of that stream, painted before this returns.
  CGFFrameRender& ShowTeacherPicture(uint8_t y, uint8_t u, uint8_t v,
                                     IZuzVideoRoom::AVStreamType type = IZuzVideoRoom::AVStream_Camera) {
    CGFFrameRender* render = nullptr;
    // The render is polled for because it and its place in the layout may come later than the
    // event that asked for it. The lambda writes to the outer pointer, so the last value polled is
    // the one used below.
    if (!WaitFor([&] {
          render = op().GetRemoteRender(Directory::kTeacher, type);
          // Once the layout has placed it.
          return render && render->GetFrame() && render->GetFrame()->isVisibleTo(window);
        }))
      throw std::runtime_error("the teacher's stream has no render");
    constexpr int kWidth = 640, kHeight = 360;
    // I420 keeps three planes in a row: 640 x 360 = 230400 bytes of Y, then U up to 288000 and V
    // up to 345600. Each resize fills only the bytes it adds, so the earlier planes keep their
    // values.
    std::vector<uint8_t> i420(kWidth * kHeight, y);
    i420.resize(kWidth * kHeight * 5 / 4, u);
    i420.resize(kWidth * kHeight * 3 / 2, v);
    IVideoRenderCallback::RenderData frame;
    frame.width = kWidth;
    frame.height = kHeight;
    // The frame only points into i420, so the buffer has to live until the picture is painted; the
    // wait below sees to that.
    frame.data = i420.data();
    frame.dataLen = static_cast<unsigned>(i420.size());
    frame.timestamp = ++frames_;
    frame.srcType = type == IZuzVideoRoom::AVStream_Screen ? Zuz::VideoSrc_Screen : Zuz::VideoSrc_Camera;
    // Read before DoRender, so that a paint made during the call itself is counted as well.
    const int painted = render->PaintedFrames();
    render->DoRender(&frame);
    if (!WaitFor([&] { return render->PaintedFrames() > painted; })) throw std::runtime_error("not painted");
    return *render;
  }
  // Of the window as it shows, at a point of the widget.
  static QColor Shown(QWidget& widget, QPoint point) {
    // Grabs the whole top-level window rather than the widget alone, so that whatever lies over
    // the widget is seen too.
    return widget.window()->grab().toImage().pixelColor(widget.mapTo(widget.window(), point));
  }
  QAction& Action(const char* menu, const char* name) {
    auto* action = Find<QMenu>(menu).findChild<QAction*>(name);
    if (!action) throw std::runtime_error(name);
    return *action;
  }
};

// Until the menu has been opened, the teacher's starting video goes back to fit; after, only the menu decides.
TEST_F(StudentButtonsTest, OneToOneHoldsOnceTheStudentHasChosenIt) {
  auto& button = Find<QToolButton>("CT_IUIRemoteRenderModeBtnController");
  // Set through the controller without opening the menu, so it does not count as the student's
  // choice.
  render().SetCurrentRenderMode(Zuz::RenderMode_OneToOne);
  TeacherVideo(3);
  EXPECT_EQ(render().GetCurrentRenderMode(), Zuz::RenderMode_Fit);

  // Stands for opening the menu, without a popup that would have to be closed again.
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
  // The popup is hidden at once; the actions can still be triggered, since trigger() does not need
  // a visible menu.
  Find<QMenu>("Zuz_Classroom_InsightModeMenu").hide();
  EXPECT_FALSE(night.isEnabled());
  eyeCare.trigger();
  EXPECT_EQ(button.text(), "去蓝光模式");
  // The button is resized to its label: the text's width plus 10 pixels.
  EXPECT_EQ(button.width(), button.fontMetrics().boundingRect(button.text()).width() + 10);
  eyeCare.trigger();
  EXPECT_EQ(button.text(), "视频设置");
  Settle();
  const auto reports = DataReports("SelectRenderMode");
  // Fatal, because the entries are indexed below. Field 6 follows the two toggles, 1 after the
  // first and 0 after the second.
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

  // Folding through the controller has to keep the arrow in step, just as a click does.
  classroom->FindController<IUIHideChatAreaBtnController>()->HideChatArea();
  EXPECT_TRUE(arrow.isChecked());
  EXPECT_FALSE(chat.isVisible());
  // The share type decides, not the state: the same state without a share leaves the area folded,
  // and with ST_SCREEN it unfolds and the arrow is cleared.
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
  // The tip names what a click would do next, so it offers closing while the small window is shown
  // and opening once it is gone.
  EXPECT_EQ(button.toolTip(), "关闭画中画");
  shown.show = false;
  classroom->FireEvent(shown);
  EXPECT_EQ(button.toolTip(), "开启画中画");
}

// What the student sees of the teacher's picture: filling the view or at its own size, with less blue, and beside
// the chat area or over the whole window.
TEST_F(StudentButtonsTest, TheVideoButtonsChangeWhatTheTeachersPictureLooksLike) {
  render().AddRender(Directory::kTeacher, IZuzVideoRoom::AVStream_Camera, true);
  CGFFrameRender& camera = ShowTeacherPicture(120, 200, 110);
  QWidget& view = *camera.GetFrame();
  // An eighth of the way in, the corner lies outside a centred 640 x 360 picture once the view is
  // wider than about 853 or higher than 480 pixels: for the width, (w - 640) / 2 > w / 8.
  const QPoint corner(view.width() / 8, view.height() / 8);
  const QPoint centre = view.rect().center();
  const QColor fitted = Shown(view, centre);
  // U at 200 is above the neutral 128 and lifts blue, while V at 110 is below it and lowers red,
  // so blue leads by far more than 40.
  EXPECT_GT(fitted.blue(), fitted.red() + 40);
  EXPECT_EQ(Shown(view, corner), fitted);
  Screenshot(*window, "effect-fit");

  auto& mode = Find<QToolButton>("CT_IUIRemoteRenderModeBtnController");
  emit mode.menu()->aboutToShow();
  Action("Zuz_Classroom_Zuz_Room_RemoteRenderMode_BtnMenu", "FixSize").trigger();
  ShowTeacherPicture(120, 200, 110);
  Screenshot(*window, "effect-one-to-one");
  EXPECT_EQ(Shown(view, centre), fitted);
  EXPECT_NE(Shown(view, corner), fitted);  // a 640 x 360 picture leaves the corners of a larger view
  Action("Zuz_Classroom_Zuz_Room_RemoteRenderMode_BtnMenu", "AutoFit").trigger();

  auto& insight = Find<QToolButton>("CT_IUIStudentInsightModeBtnController");
  insight.click();
  Action("Zuz_Classroom_InsightModeMenu", "LessBlueMode").trigger();
  Find<QMenu>("Zuz_Classroom_InsightModeMenu").hide();
  ShowTeacherPicture(120, 200, 110);
  Screenshot(*window, "effect-eye-care");
  EXPECT_LT(Shown(view, centre).blue(), fitted.blue() - 20);
  // Switched off again, so that the camera can be compared with the first colour later on.
  Action("Zuz_Classroom_InsightModeMenu", "LessBlueMode").trigger();

  // Night mode darkens a shared screen's bright page.
  TeacherVideo(7, Room::ST_SCREEN);
  render().AddRender(Directory::kTeacher, IZuzVideoRoom::AVStream_Screen, true);
  insight.click();
  QAction& night = Action("Zuz_Classroom_InsightModeMenu", "NightMode");
  Find<QMenu>("Zuz_Classroom_InsightModeMenu").hide();
  ASSERT_TRUE(night.isEnabled());
  night.trigger();
  CGFFrameRender& screen = ShowTeacherPicture(235, 128, 128, IZuzVideoRoom::AVStream_Screen);  // a white page
  Screenshot(*window, "effect-night-mode");
  EXPECT_LT(Shown(*screen.GetFrame(), screen.GetFrame()->rect().center()).lightness(), 80);
  night.trigger();

  // During the share the teacher's camera is the small picture at the top of the chat column, beside the big view.
  ShowTeacherPicture(120, 200, 110);
  Screenshot(*window, "effect-picture-in-picture");
  QWidget& small = *camera.GetFrame();
  // Both rectangles are mapped to window coordinates, since the two widgets need not share a
  // parent.
  const QRect big(screen.GetFrame()->mapTo(window, QPoint()), screen.GetFrame()->size());
  EXPECT_FALSE(big.intersects(QRect(small.mapTo(window, QPoint()), small.size())));
  EXPECT_EQ(Shown(small, small.rect().center()), fitted);
  EXPECT_TRUE(Find<QToolButton>("CT_IUISmallVideoBtnController").isVisibleTo(window));
  TeacherVideo(8, 0);

  const int wide = view.width();
  auto& arrow = Find<QToolButton>("Zuz_Room_HideRightChatArea_CheckBox");
  // Folding the chat column must give its room to the view; the layout is settled before the width
  // is read.
  arrow.click();
  test_support::ProcessEvents();
  ShowTeacherPicture(120, 200, 110);
  Screenshot(*window, "effect-chat-hidden");
  EXPECT_GT(view.width(), wide);
  arrow.click();
}

}  // namespace
