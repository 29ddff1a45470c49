// Lines of the SDK's log of any content, as a room of the older kind delivers them, change the room's values and
// post their notices without reading outside the line.

#include <QApplication>

#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "tests/support/home.h"

namespace {

constexpr unsigned kTermId = 9001;

CVideoRoomCoreController* StartClassRoom() {
  static const test_support::ScopedProgramHome home;
  static int argc = 1;
  static char* argv[] = {program_invocation_name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
  ZuzRuntime::Instance()->SetRunType(new SmallHost, AppZuz);
  BaseLib::Debug::Init_RunInMainThread({});
  SmallHost::Register<SmallHost::Messaging>("IJorumCoreController");
  SmallHost::Register<SmallHost::User>("ILoginCoreController");
  auto* context =
      new CZuzContext(Zuz::Core::GetGolobalContext(), kTermId, CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  ZuzContextMgr::Instance()->RegContext(kTermId, context);
  auto* controller = new CVideoRoomCoreController;
  controller->InitController(context, "IVideoRoomCoreController");
  return controller;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CVideoRoomCoreController* controller = StartClassRoom();
  // Without a room every line goes through the filter, as with a room of the older kind.
  controller->OnRealPellixLog(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size)), 2);
  QCoreApplication::processEvents();
  return 0;
}
