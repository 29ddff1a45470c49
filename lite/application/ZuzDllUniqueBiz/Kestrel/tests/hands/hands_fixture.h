#pragma once

#include <google/protobuf/descriptor.h>

#include <QAbstractButton>
#include <QSlider>
#include <filesystem>

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/speak_mode.h"
#include "lite/application/Brisa/module/core/VideoRoom/tests/scripted_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/service/classroom/course_contacts.h"
#include "tests/service/classroom/live_qos.h"
#include "tests/service/classroom/members.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/qt/application.h"

// A message of the client's schemas as protoc encodes it from its text form.
inline std::string ProtocEncoded(const std::string& type, const std::string& text) {
  // The type must be the full name of a message linked into the test, as the lookup gives null for
  // any other name. Its schema file follows from the descriptor.
  const std::string file =
      google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(type)->file()->name();
  return test_support::OutputOf({"protoc", "-I" + test_support::SourcePath("lite/application/eduproto/proto").string(),
                                 "--encode=" + type, std::filesystem::path(file).filename()},
                                {.input = text});
}

// A speak mode that the test sets; the real one is the server's.
struct SpeakModeStandIn : CCoreClassControllerBase, ISpeakModeCoreController {
  ZuzSpeakMode GetSpeakMode() override { return mode; }
  // A mode that the client sets takes effect at once, event included, without waiting for an
  // answer.
  void SetSpeakMode(ZuzSpeakMode newMode) override { Change(newMode); }
  void FetchSpeakMode() override {}
  void Change(ZuzSpeakMode newMode) {
    // Stored before the event goes out, so that a listener which calls GetSpeakMode gets the new
    // mode.
    mode = newMode;
    Evt_SpeakModeChange event;
    event.speakMode = mode;
    FireEvent(event);
  }
  ZuzSpeakMode mode = SpeakMode_TeacherSpeak;
};

// A classroom window of the local service's course, with the real classroom, member list and device controllers,
// whose video room is a scripted one that the test answers. The room is entered before the test starts.
class HandsTest : public KestrelTest {
 protected:
  using Op = CAVSdkOperator;
  static constexpr uint64_t kFirstGuest = 900000;

  // `guests` more members are in the class before the user comes; `kind` adds to the classroom's context type.
  explicit HandsTest(quint64 uin = service::Directory::kTeacher, int guests = 0,
                     CZuzContext::ContextType kind = CZuzContext::kCourse)
      : KestrelTest(uin) {
    // Turns off the request rate check, which would drop requests that follow each other quickly.
    SetCommonPairs(R"({"net_request_check": "0"})");
    {
      // The lock covers only the change to the members and is released at the closing brace,
      // before the client opens the classroom.
      auto lock = service_.Lock();
      service_.Use<service::Members>().AddGuests(service::Directory::kTermId, kFirstGuest, guests);
    }
    service_.Use<service::LiveQos>();
    // Asked as the toolbar comes up.
    service_.Use<service::CourseContacts>();
    const bool teacher = uin == service::Directory::kTeacher;
    // The scripted room has to be in place before the controller is created further down. The
    // destructor clears the pointer again, because the room ends with the fixture.
    CVideoRoomCoreController::s_pLastCreatedWavoSDKInst = &room;
    CVideoRoomCoreController::s_lastUserSDKType = -1;
    classroom =
        OpenClassRoom(CZuzContext::kCourse | kind | (teacher ? CZuzContext::kTeacherOrMgr : CZuzContext::kStudent));
    CZuzContext* context = classroom->GetZuzContext();
    speakMode = CreateController<SpeakModeStandIn, ISpeakModeCoreController>(context);
    Zuz::Core::AddCoreController(context, "IMemberListAndRoleRightCoreController");
    Zuz::Core::AddCoreController(context, "IQuicklyLivingCoreController");
    if (!teacher) Zuz::Core::AddCoreController(context, "IHandsUpV2CoreController");
    if (teacher) Zuz::Core::AddCoreController(context, "IClassRoomOperateLimiterForTeacherCoreController");
    Zuz::Core::AddCoreController(context, "IClassRoomHeartbeatCoreController");
    Zuz::Core::AddCoreController(context, "IUIClassRoomController");
    window =
        &Load(teacher ? ":/ForZuz/LiveClassRoom/Teacher/TeacherClassRoomWin.ui" : IUIClassRoomWindowController::xtml,
              service::Directory::kTermId);
    context->SetContextMainWnd(window);
    window->resize(1280, 760);
    window->show();
    controller = new CVideoRoomCoreController;
    controller->InitController(context, "IVideoRoomCoreController");
    // Throws where a test body would assert: a gtest ASSERT returns from the function, which a
    // constructor does not allow.
    if (!test_support::WaitFor([&] { return Called("Enter"); })) throw std::runtime_error("the room is not entered");
    controller->OnEnterRoomResult(0, {}, 0, {}, static_cast<int>(service::Directory::kTermId));
    test_support::ProcessEvents();
    Settle();
  }
  ~HandsTest() override {
    ZuzContextMgr* contexts = ZuzContextMgr::Instance();
    for (const auto& [id, context] : contexts->getAllContext()) {
      // Unregistered before it is deleted, so that the manager is not left with a pointer to a
      // dead context.
      contexts->UnRegContext(id);
      delete context;
    }
    CVideoRoomCoreController::s_pLastCreatedWavoSDKInst = nullptr;
  }

  // Compares the whole recorded text. For a call recorded with arguments that don't matter, use
  // CalledStartingWith.
  bool Called(const std::string& call) { return std::count(room.calls.begin(), room.calls.end(), call) > 0; }
  bool CalledStartingWith(const std::string& prefix) {
    return std::any_of(room.calls.begin(), room.calls.end(),
                       [&](const std::string& call) { return call.starts_with(prefix); });
  }
  // As the room reports it.
  void Report(PellixCallbackType type, unsigned long long code, long long flag) {
    controller->OnOperatorResule(type, code, flag);
    test_support::ProcessEvents();
  }
  Op& op() { return *controller->GetSDKOperatorNN(); }
  template <class Widget = QAbstractButton>
  Widget& Find(const QString& name) {
    // The first match in any top-level widget wins, the top-level widget itself included. A child
    // of the right name but another type is passed over, so a label needs Find<QLabel>, while a
    // button needs no type.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* found = top->objectName() == name ? qobject_cast<Widget*>(top) : top->findChild<Widget*>(name))
        return *found;
    }
    throw std::runtime_error("no widget " + name.toStdString());
  }

  ScriptedRoom room;
  CCoreClassControllerBase* classroom = nullptr;
  CVideoRoomCoreController* controller = nullptr;
  SpeakModeStandIn* speakMode = nullptr;
  QWidget* window = nullptr;
};
