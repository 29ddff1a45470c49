// One input as the answer-sheet and sign-in push "0x210_0x84" of a teacher's and of a student's class, where the
// teacher's answer-sheet window, the student's sign-in and the student's answer window take it.

#include <QApplication>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/answer_sheet.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_answer_sheet.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fuzz_client.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"

namespace {

constexpr unsigned kTeacherTerm = 100500101;
constexpr unsigned kStudentTerm = 100500102;

// Sets up both classes once. Their windows and the sign-in controller stay for the whole run, so a
// start push in one input can be followed by an end push in a later one, and a crash may depend on
// earlier inputs.
bool MakeClassrooms() {
  CZuzContext* global = kestrel_fuzz::StartClient();
  // Added to the global context before the classes, since each input is dispatched through this
  // controller.
  Zuz::Core::AddCoreController(global, "IJorumCoreController");
  auto* teacher = new CZuzContext(global, kTeacherTerm, CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  ZuzContextMgr::Instance()->RegContext(kTeacherTerm, teacher);
  Zuz::Core::CreateGFObjectInContext(kTeacherTerm, IUIAnswerSheetWndController::xtml);
  auto* student = new CZuzContext(global, kStudentTerm, CZuzContext::kCourse | CZuzContext::kStudent);
  ZuzContextMgr::Instance()->RegContext(kStudentTerm, student);
  // The student's sign-in is taken by a core controller, so it needs no window, unlike the two
  // answer sheets.
  Zuz::Core::AddCoreController(student, "IStudentSignInCoreController");
  Zuz::Core::CreateGFObjectInContext(kStudentTerm, IUIStudentAnswerSheetWndController::xtml);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool made = MakeClassrooms();
  (void)made;
  // Copied by length, so an empty input or one with zero bytes is passed on as it is.
  const std::string body(reinterpret_cast<const char*>(data), size);
  auto* jorum = Zuz::Core::FindGlobalController<IJorumCoreController>();
  jorum->DispathPush("0x210_0x84", body, 0, {});
  // Lets work queued by the push finish before the next input arrives.
  test_support::ProcessEvents();
  return 0;
}
