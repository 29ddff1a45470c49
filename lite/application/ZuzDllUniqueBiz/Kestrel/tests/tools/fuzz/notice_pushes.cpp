// One input as the notice push "0x210_0x62" of a student's class, where the notice area takes it.

#include <QApplication>
#include <QWidget>

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_notices.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fuzz_client.h"
#include "lite/framework/edubase/context/class_factory.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "tests/support/qt/application.h"

namespace {

constexpr unsigned kStudentTerm = 100500103;

// Builds the one classroom that serves the whole run. The context, host and area are not freed
// here, so what one input leaves in the area can affect the next.
bool MakeClassroom() {
  CZuzContext* global = kestrel_fuzz::StartClient();
  Zuz::Core::AddCoreController(global, "IJorumCoreController");
  auto* student = new CZuzContext(global, kStudentTerm, CZuzContext::kCourse | CZuzContext::kStudent);
  ZuzContextMgr::Instance()->RegContext(kStudentTerm, student);
  auto* host = new QWidget;
  auto* area = qobject_cast<CCoreControllerBase*>(
      BaseLib::DynamicCreateClass::NewInstance("IUIStudentNoticesController", host, nullptr));
  // Null when the factory makes no such class or the object is not a core controller; the caller
  // then traps, as no input could reach the area.
  if (!area) return false;
  area->InitController(student, "IUIStudentNoticesController", {}, false);
  host->show();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool made = MakeClassroom();
  if (!made) __builtin_trap();
  // Raised before each dispatch, so the first push carries 1 and no two inputs share a number.
  static uint64_t seq = 0;
  const std::string body(reinterpret_cast<const char*>(data), size);
  auto* jorum = Zuz::Core::FindGlobalController<IJorumCoreController>();
  jorum->DispathPush("0x210_0x62", body, ++seq, {});
  // Runs the work that the push queued while its input is still the current one, so that a crash
  // there is reported against the right bytes.
  test_support::ProcessEvents();
  return 0;
}
