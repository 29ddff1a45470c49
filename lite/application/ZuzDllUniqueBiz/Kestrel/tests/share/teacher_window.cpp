/*
 * Builds the teacher's window for the share tests in a fixed order: the classes service first,
 * then the room double in the classroom's context, and the window last.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/teacher_window.h"

#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "tests/service/requests/classes.h"

TeacherWindowTest::TeacherWindowTest() : classroom_(OpenClassRoom()) {
  {
    auto lock = service_.Lock();
    service_.Use<service::Classes>();
  }
  CreateController<VideoRoomDouble, IVideoRoomCoreController>(classroom_->GetZuzContext());
  window_ = &Load(":/ForZuz/LiveClassRoom/Teacher/TeacherClassRoomWin.ui", service::Directory::kTermId);
  window_->resize(1366, 800);
}
