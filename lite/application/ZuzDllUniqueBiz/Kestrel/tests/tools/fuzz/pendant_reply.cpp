// One input as the reply of "/cgi-proxy/pollet/get_resource" to a student's pendant, after the service's course
// details; then the pendant is closed.

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/pendant.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fuzz_servers.h"
#include "lite/framework/edubase/context/class_factory.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/service/tools/pendants.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

namespace {

constexpr unsigned kStudentTerm = 100500104;
constexpr char kCourseDetailPath[] = "/cgi-proxy/basic_info/get_course_detail_by_tid";
constexpr char kCourseDetail[] =
    R"({"retcode": 0, "result": {"industry1": 1, "industry2": 12, "industry3": 123, "aid": 7, "course_id": 4242,
        "term_bit_flag": 0}})";

// Runs once per process. The course details are a fixed answer, so the resource reply is the only
// part that changes from input to input.
CZuzContext* MakeClassroom() {
  CZuzContext* global = kestrel_fuzz::StartClientWithServers();
  service::TestService& service = kestrel_fuzz::Service();
  service.Use<service::Pendants>();
  service.http().Route("*", kCourseDetailPath, [](const service::Request&) {
    return service::Response::Content("application/json", kCourseDetail);
  });
  auto* student = new CZuzContext(global, kStudentTerm, CZuzContext::kCourse | CZuzContext::kStudent);
  ZuzContextMgr::Instance()->RegContext(kStudentTerm, student);
  return student;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CZuzContext* const classroom = MakeClassroom();
  // Scripted before the pendant exists, so that its request cannot overtake the input. The length
  // is passed along, so zero bytes inside the input survive.
  kestrel_fuzz::Service().http().Script(
      "*", service::Pendants::kResourcePath,
      service::Response::Content("application/json", std::string(reinterpret_cast<const char*>(data), size)));
  // These counters are set up ahead of the pendant, so that its first request is already counted.
  const kestrel_fuzz::Traces replies("pollet/get_resource httpcode:");
  const kestrel_fuzz::Traces posts("[post cgi]");
  const kestrel_fuzz::Traces answers("[rsp post cgi]");

  // The pendant's part of the student's classroom window.
  auto* host = new QWidget;
  host->setObjectName("CT_IUIStuMurexPendantController");
  auto* layout = new QVBoxLayout(host);
  auto* close = new QPushButton(host);
  close->setObjectName("PendantCloseBtn");
  layout->addWidget(close);
  auto* picture = new QLabel(host);
  picture->setObjectName("PendantImageAni");
  layout->addWidget(picture);
  auto* pendant = qobject_cast<CCoreControllerBase*>(
      BaseLib::DynamicCreateClass::NewInstance("IUIStuMurexPendantController", host, nullptr));
  if (!pendant) __builtin_trap();
  pendant->InitController(classroom, "IUIStuMurexPendantController", {}, false);
  // Called by hand, because the host is a bare widget built here and no window is loaded around
  // it.
  dynamic_cast<__CUIControllerBaseImpl__&>(*pendant).OnHostFrameCreatedButChildFrameMaybeNotCreated();

  // Any input, however malformed, must still be logged as a reply; if none is seen in time, the
  // run stops instead of passing without having tested anything.
  if (!test_support::WaitFor([&] { return replies.count() > 0; })) __builtin_trap();
  test_support::ProcessEvents();
  // A click made in code also works on a hidden button, so the close path is tried even if the
  // reply showed no picture.
  close->click();
  // No request may outlive its input, nor the program.
  if (!test_support::WaitFor([&] { return answers.count() == posts.count(); })) __builtin_trap();
  // The controller goes before its host: if it is the host's child, Qt takes it off the child list
  // here, while the other order would delete it twice.
  delete pendant;
  delete host;
  test_support::ProcessEvents();
  return 0;
}
