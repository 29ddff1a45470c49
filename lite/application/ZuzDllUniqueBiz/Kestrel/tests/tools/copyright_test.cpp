#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/tools/tools_fixture.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/service/classroom/class_room.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using ClassRoom = IUIClassRoomController;

constexpr char kCopyright[] = "本课程版权归主讲老师所有，未经许可不得录制或传播";

// A student's classroom, whose course carries a copyright line, with the real classroom controller beside a room
// double.
class CopyrightTipsTest : public KestrelTest {
 protected:
  CopyrightTipsTest() : KestrelTest(Directory::kStudents[0]) {
    SetCommonPairs(R"({"net_request_check": "0"})");
    auto& site = service_.Use<service::ClassRoom>();
    {
      auto lock = service_.Lock();
      site.details[Directory::kTermId] = {.payid = 2, .copyright = kCopyright};  // Paid courses carry it.
    }
    classroom = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent);
    CZuzContext* context = classroom->GetZuzContext();
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(context);
    Zuz::Core::AddCoreController(context, "IClassRoomHeartbeatCoreController");
    controller = dynamic_cast<ClassRoom*>(Zuz::Core::AddCoreController(context, "IUIClassRoomController"));
    window = &Load(IUIClassRoomWindowController::xtml, Directory::kTermId);
    window->resize(1280, 760);
    window->show();
    // The course's details arrive after the window is up, as they do when the room is entered.
    if (controller) controller->GetCid();
    if (!WaitFor([&] { return controller && controller->GetStuCopyRight() == kCopyright; }))
      throw std::runtime_error("no copyright");
  }
  ~CopyrightTipsTest() override {
    ZuzContextMgr* contexts = ZuzContextMgr::Instance();
    for (const auto& [id, context] : contexts->getAllContext()) {
      contexts->UnRegContext(id);
      delete context;
    }
  }

  ClassRoom::Evt_ClassStatePush Push(bool begun) {
    ClassRoom::Evt_ClassStatePush push;
    push.bClassBegin = begun;
    push.uCurrentTeacherUin = Directory::kTeacher;
    return push;
  }
  QWidget& Bar() { return Child<QWidget>(*window, "CT_IUIStuCopyRightTipsController"); }

  CCoreClassControllerBase* classroom = nullptr;
  ClassRoom* controller = nullptr;
  QWidget* window = nullptr;
};

// The line crosses the bar once when it becomes known; the class's begin brings it back only after it was closed
// by hand, and the class's end takes it away.
TEST_F(CopyrightTipsTest, TheLineScrollsOnceAndTheCloseButtonAndTheClassEndHideIt) {
  QWidget& bar = Bar();
  ASSERT_TRUE(bar.isVisible());
  Screenshot(*window, "student_copyright");
  ASSERT_TRUE(WaitFor([&] { return !bar.isVisible(); }));
  // It scrolled out by itself, so the begin waits for the quarter-hour.
  classroom->FireEvent(Push(true));
  EXPECT_FALSE(bar.isVisible());
  classroom->FireEvent(Push(false));

  // Closed by hand, it shows again at the next begin, and the end hides it.
  Child<QAbstractButton>(bar, "").click();
  classroom->FireEvent(Push(true));
  EXPECT_TRUE(bar.isVisible());
  classroom->FireEvent(Push(false));
  EXPECT_FALSE(bar.isVisible());
}

}  // namespace
