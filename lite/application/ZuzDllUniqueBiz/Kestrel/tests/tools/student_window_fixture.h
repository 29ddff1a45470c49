/*
 * Gives tests a student's classroom window backed by the local service. Construction only prepares
 * settings and the service, so a derived test can still add its own service state before it calls
 * Open, which builds the classroom and shows the window.
 */
#pragma once

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/service/classroom/class_room.h"

// The first student's classroom window of the local service's course, with the real classroom controller beside a
// room double. The classrooms go with the test.
class StudentWindowTest : public KestrelTest {
 protected:
  StudentWindowTest() : KestrelTest(service::Directory::kStudents[0]) {
    SetCommonPairs(R"({"net_request_check": "0"})");
    service_.Use<service::ClassRoom>();
  }
  // Each context is taken out of the manager before it is deleted, so the manager holds no pointer
  // to a deleted one.
  ~StudentWindowTest() override {
    ZuzContextMgr* contexts = ZuzContextMgr::Instance();
    for (const auto& [id, context] : contexts->getAllContext()) {
      contexts->UnRegContext(id);
      delete context;
    }
  }

  // Both controllers are in the context before the window loads. Until this has run, classroom_
  // and window_ are null.
  void Open() {
    classroom_ = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent);
    CZuzContext* context = classroom_->GetZuzContext();
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(context);
    Zuz::Core::AddCoreController(context, "IUIClassRoomController");
    window_ = &Load(IUIClassRoomWindowController::xtml, service::Directory::kTermId);
    window_->resize(1280, 760);
    window_->show();
  }

  CCoreClassControllerBase* classroom_ = nullptr;
  QWidget* window_ = nullptr;
};
