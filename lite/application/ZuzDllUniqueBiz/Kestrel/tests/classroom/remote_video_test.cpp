#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/class_time.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/interaction_container.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/remote_video_render.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Render = IUIRemoteVideoRenderController;
constexpr quint64 kStudent = Directory::kStudents[0];

// A student's classroom window with the real classroom and layout controllers; the class has begun under its
// teacher. Frames are not bound, so the test sees the layout alone.
class RemoteVideoTest : public KestrelTest {
 protected:
  RemoteVideoTest() : KestrelTest(kStudent) {
    SetCommonPairs(R"({"net_request_check": "0", "DisableHandsV2": "1"})");
    probe_ = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent);
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(probe_->GetZuzContext());
    Zuz::Core::AddCoreController(probe_->GetZuzContext(), "IUIClassRoomController");
    quillon::im::s2c::msgtype0x210::submsgtype0x59::MsgBody begun;
    begun.set_uint32_subcmd(1);
    begun.mutable_msg_subcmd0x1_push_attendclass()->set_uint64_uin(Directory::kTeacher);
    begun.mutable_msg_subcmd0x1_push_attendclass()->set_str_course_abs_id(std::to_string(Directory::kTermId));
    window_ = &Load(IUIClassRoomWindowController::xtml, Directory::kTermId);
    window_->resize(1280, 760);
    window_->show();
    commands_.Send(kStudent, {.command = "0x59", .body = begun.SerializeAsString()});
    Settle();
    render_ = probe_->FindController<Render>();
    if (!render_) throw std::runtime_error("no remote video controller");
    probe_->Listen<Render::Evt_TeachearPipStateChange>([this](Render::Evt_TeachearPipStateChange& event) {
      floating_ = event.show ? event.renderFrame : nullptr;
      event.handled = event.show;
    });
  }

  // A floating frame lies outside the window.
  static QWidget* FrameOf(CZuzUID uid, Render::StreamType type) {
    const QString name = QString("_%1_%2").arg(QString::fromStdString(uid.GetUidMd5())).arg(type);
    for (QWidget* frame : QApplication::allWidgets()) {
      if (frame->objectName().startsWith("render_") && frame->objectName().endsWith(name)) return frame;
    }
    return nullptr;
  }

  bool InBigView(QWidget* frame) const {
    return frame && frame->parentWidget() && frame->parentWidget()->objectName() == "bigview";
  }

  CCoreClassControllerBase* probe_ = nullptr;
  QWidget* window_ = nullptr;
  Render* render_ = nullptr;
  QPointer<QWidget> floating_;
};

TEST_F(RemoteVideoTest, TheTeacherIsPreparingUntilAVideoComes) {
  const auto* tips = window_->findChild<QLabel*>("Zuz_TeacherIsPreparingText");
  ASSERT_TRUE(tips);
  EXPECT_TRUE(tips->isVisibleTo(window_));
  Screenshot(*window_, "classroom_student_waiting");
  render_->AddRender(Directory::kTeacher, IZuzVideoRoom::AVStream_Camera, false);
  ASSERT_TRUE(WaitFor([&] { return InBigView(FrameOf(Directory::kTeacher, IZuzVideoRoom::AVStream_Camera)); }));
  EXPECT_FALSE(tips->isVisibleTo(window_));
  EXPECT_TRUE(render_->IsHasTeacherVideo());
}

// The share takes the big view and the camera floats; when the share stops the camera comes back, after the delay
// that keeps a short break in the share from shuffling the views.
TEST_F(RemoteVideoTest, AScreenShareTakesTheBigViewAndTheCameraFloatsUntilItEnds) {
  render_->AddRender(Directory::kTeacher, IZuzVideoRoom::AVStream_Camera, false);
  render_->AddRender(Directory::kTeacher, IZuzVideoRoom::AVStream_Screen, false);
  QWidget* camera = FrameOf(Directory::kTeacher, IZuzVideoRoom::AVStream_Camera);
  EXPECT_TRUE(InBigView(FrameOf(Directory::kTeacher, IZuzVideoRoom::AVStream_Screen)));
  EXPECT_EQ(floating_, camera);
  EXPECT_TRUE(render_->IsHasSubScreenVideo());

  render_->RemoveRender(Directory::kTeacher, IZuzVideoRoom::AVStream_Screen);
  EXPECT_FALSE(InBigView(camera));
  ASSERT_TRUE(WaitFor([&] { return InBigView(camera); }));
  EXPECT_EQ(floating_, nullptr);
  EXPECT_FALSE(render_->IsHasSubVideo());
}

// Another student's camera goes to the side bar, with a tool tip naming it.
TEST_F(RemoteVideoTest, OtherCamerasGoToTheSideBar) {
  render_->AddRender(Directory::kTeacher, IZuzVideoRoom::AVStream_Camera, false);
  render_->AddRender(Directory::kStudents[1], IZuzVideoRoom::AVStream_Camera, false);
  ASSERT_TRUE(WaitFor([&] { return InBigView(FrameOf(Directory::kTeacher, IZuzVideoRoom::AVStream_Camera)); }));
  QWidget* other = FrameOf(Directory::kStudents[1], IZuzVideoRoom::AVStream_Camera);
  ASSERT_TRUE(other && other->parentWidget());
  EXPECT_EQ(other->parentWidget()->objectName(), "smallview");
  EXPECT_TRUE(other->parentWidget()->isVisibleTo(window_));
  EXPECT_TRUE(other->toolTip().endsWith("的画面"));
}

// In the student's window the floating camera takes the top of the chat column, which is hidden while empty.
TEST_F(RemoteVideoTest, TheStudentsFloatingCameraTakesTheTopOfTheChatColumn) {
  auto& place = Child(*window_, "CT_IUIAcceptPIPWinDragDropHostController");
  EXPECT_FALSE(place.isVisibleTo(window_));
  render_->AddRender(Directory::kTeacher, IZuzVideoRoom::AVStream_Camera, false);
  render_->AddRender(Directory::kTeacher, IZuzVideoRoom::AVStream_Screen, false);
  QWidget* camera = FrameOf(Directory::kTeacher, IZuzVideoRoom::AVStream_Camera);
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->parentWidget(), &place);
  EXPECT_TRUE(camera->isVisibleTo(window_));
  Screenshot(*window_, "classroom_student_share");

  render_->RemoveRender(Directory::kTeacher, IZuzVideoRoom::AVStream_Screen);
  ASSERT_TRUE(WaitFor([&] { return InBigView(camera); }));
  EXPECT_FALSE(place.isVisibleTo(window_));
}

// The layer over the student's video: a page shown comes first, a page hidden gives way to one still shown, and the
// layer lets clicks through to the video except on a control.
TEST_F(RemoteVideoTest, TheInteractionLayerShowsPagesAndLetsClicksThroughItsEmptyParts) {
  auto* layer = probe_->FindController<IUIClassInteractionContainerController>();
  ASSERT_TRUE(layer);
  auto& stack = Child<QStackedWidget>(*window_, "Zuz_Interaction_Container_StackWidget");
  auto& marquee = Child(stack, "CT_IUIZuzMarqueeController");
  auto& buttons = *new QWidget;  // A page of in-class buttons.
  stack.addWidget(&buttons);
  auto& host = Child(*window_, "CT_IUIClassInteractionContainerController");
  EXPECT_TRUE(host.testAttribute(Qt::WA_TransparentForMouseEvents));

  layer->SetRelativePageVisible(&marquee, true);
  EXPECT_EQ(stack.currentWidget(), &marquee);
  layer->SetRelativePageVisible(&buttons, true);
  EXPECT_EQ(stack.currentWidget(), &buttons);
  layer->SetRelativePageVisible(&buttons, false);
  EXPECT_EQ(stack.currentWidget(), &marquee);
  layer->SetRelativePageVisible(nullptr, true);  // Only reported.

  // A control on a page takes its clicks; the rest of the layer still lets them through.
  auto* button = new QPushButton("?", &buttons);
  button->setGeometry(20, 20, 80, 30);
  layer->SetRelativePageVisible(button, true);
  EXPECT_EQ(stack.currentWidget(), &buttons);
  EXPECT_FALSE(host.testAttribute(Qt::WA_TransparentForMouseEvents));
  const QPoint onButton = button->mapTo(&host, QPoint(5, 5));
  EXPECT_TRUE(host.mask().contains(onButton));
  EXPECT_FALSE(host.mask().contains(onButton + QPoint(200, 200)));
  layer->SetRelativePageVisible(button, false);
  EXPECT_TRUE(host.testAttribute(Qt::WA_TransparentForMouseEvents));
}

struct LimiterDouble : CCoreClassControllerBase, IClassRoomOperateLimiterForTeacherCoreController {
  void FoceDisableControl() override { ++lifted; }
  int lifted = 0;
};

// The title's class-time bar counts from the class's beginning by the server's clock; a persistent user's clicks lift
// the teacher's limits.
TEST_F(RemoteVideoTest, TheClassTimeBarCountsFromTheBeginning) {
  auto* bar = probe_->FindController<IUIStartClassTimeController>();
  ASSERT_TRUE(bar && bar->GetControl());
  const auto& time = Child<QLabel>(*window_, "ClassTimeLabel");
  EXPECT_TRUE(time.text().startsWith("上课中 00:0")) << time.text().toStdString();

  IUIClassRoomController::Evt_ClassStatePush over;
  probe_->FireEvent(over);
  EXPECT_EQ(time.text(), "未上课");
  IUIClassRoomController::Evt_ClassStatePush begun;
  begun.bClassBegin = true;
  begun.uBeginTime = Zuz::Core::GetServerTimeInSecond() - 3725;
  probe_->FireEvent(begun);
  EXPECT_TRUE(time.text().startsWith("上课中 01:02:0")) << time.text().toStdString();

  const auto& arrow = Child<QLabel>(*window_, "ClassTimeArrowLabel");
  bar->NarrowInMiniMode(true);
  EXPECT_TRUE(arrow.text().contains(":/res/pic/up_arrow_gray.svg"));
  bar->NarrowInMiniMode(false);
  EXPECT_TRUE(arrow.text().contains(":/res/pic/down_arrow.svg"));

  auto* limiter =
      CreateController<LimiterDouble, IClassRoomOperateLimiterForTeacherCoreController>(probe_->GetZuzContext());
  for (int click = 1; click <= 11; ++click) {
    QMouseEvent release(QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar->GetControl(), &release);
    EXPECT_EQ(limiter->lifted, click == 11 ? 1 : 0) << click;
  }
  EXPECT_FALSE(bar->IsCurrentTimeInLessionTimeRange());  // No course information here.
}

}  // namespace

namespace {

class RemoteVideoForTeacherTest : public KestrelTest {};

// The teacher sees a student's share with the student's camera floating in the picture-in-picture window, which
// sits at the classroom window's corner.
TEST_F(RemoteVideoForTeacherTest, TheFloatingCameraGoesIntoThePictureInPictureWindow) {
  SetCommonPairs(R"({"net_request_check": "0", "DisableHandsV2": "1"})");
  CCoreClassControllerBase* probe = OpenClassRoom();
  CreateController<VideoRoomDouble, IVideoRoomCoreController>(probe->GetZuzContext());
  QWidget& window = Load(":/ForZuz/LiveClassRoom/Teacher/TeacherClassRoomWin.ui", Directory::kTermId);
  window.resize(1366, 800);
  window.show();
  auto* render = probe->FindController<Render>();
  ASSERT_TRUE(render);
  render->AddRender(Directory::kStudents[0], IZuzVideoRoom::AVStream_Camera, false);
  render->AddRender(Directory::kStudents[0], IZuzVideoRoom::AVStream_Screen, false);
  ASSERT_TRUE(probe->FindController<IUIPIPRenderWndController>());
  QWidget* container = nullptr;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (widget->objectName() == "widgetPipContianer") container = widget;
  }
  ASSERT_TRUE(container);
  EXPECT_EQ(container->findChildren<QWidget*>(QRegularExpression("^render_")).size(), 1);
  EXPECT_TRUE(container->window()->isVisible());
  // Placed by its size before the first show; its frame may still change that by a border.
  constexpr int kBorder = 4;
  EXPECT_NEAR(container->window()->geometry().right(), window.frameGeometry().right(), kBorder);
  EXPECT_NEAR(container->window()->geometry().bottom(), window.frameGeometry().bottom(), kBorder);
}

}  // namespace
