// The first byte picks the receiver: 0 the hands-up push "0x210_0x32c8" of a student's classroom that watches
// through live-stream pages; any other a message of a teacher's stream page, the rest being its JSON text.

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/QuicklyLiving/quickly_living_core_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/QuicklyLiving/quickly_living_detail.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fuzz_client.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/support/home.h"

namespace {

constexpr unsigned kTermId = 100500101;
constexpr quint64 kStudent = 30001;
constexpr quint64 kTeacher = 20001;
// Indexed by the first byte modulo 8: 1 gives "AudioLevel", 7 gives "Unknown". Byte 0 belongs to
// the push, so "LiveStats" is reached by 8, 16 and so on. Reordering the names changes what
// existing inputs exercise.
constexpr const char* kPageMessages[] = {"LiveStats", "AudioLevel", "FirstFrame", "webrtcLoadError",
                                         "PageError", "LiveError",  "LocalError", "Unknown"};

// The two receivers that an input can reach, both living in the same classroom.
struct Fixture {
  IJorumCoreController* jorum = nullptr;
  CQuicklyLivingDetail* page = nullptr;
};

// Builds one client with a student's class context, registered under its term id. The stream type
// and the teacher's stream entry, which has a uin but no addresses, are set before the page is
// made and tied to the controller.
Fixture MakeFixture() {
  CZuzContext* global = kestrel_fuzz::StartClient();
  Zuz::Core::SetSelfTinyID(kStudent);
  Fixture fixture;
  fixture.jorum = dynamic_cast<IJorumCoreController*>(Zuz::Core::AddCoreController(global, "IJorumCoreController"));
  auto* classroom = new CZuzContext(global, kTermId, CZuzContext::kCourse | CZuzContext::kStudent);
  ZuzContextMgr::Instance()->RegContext(kTermId, classroom);
  for (const char* core : {"IUIClassRoomController", "IHandsUpV2CoreController"})
    Zuz::Core::AddCoreController(classroom, core);
  auto* quick = dynamic_cast<CQuicklyLivingCoreController*>(
      Zuz::Core::AddCoreController(classroom, "IQuicklyLivingCoreController"));
  quick->SetStreamType(Zuz::kStreamFlv);
  ZuzEnterRoomSignExtInfo::QuicklyLivingInfo streams;
  streams.teaMainUrls.uin = CZuzUID(kTeacher);
  quick->UpdateLivingStreamsToLocalCache(streams, IQuicklyLivingCoreController::kUpdateAll);
  // A page without an address loads nothing, but answers and passes on every message.
  fixture.page = CQuicklyLivingDetail::NewQuicklyLivingDetail(kTeacher, {}, IZuzVideoRoom::AVStream_Camera);
  fixture.page->InitQuicklyLivingPlayWidget(new QWidget, quick);
  return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and kept for the whole process, so state left by one input is still
  // there for the next.
  static const Fixture fixture = MakeFixture();
  // Without a first byte there is nothing to pick a receiver by.
  if (size == 0) return 0;
  // The length goes with the pointer because the data has no terminator and may hold zero bytes; a
  // single byte of input gives an empty rest.
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 0) {
    if (fixture.jorum) fixture.jorum->DispathPush("0x210_0x32c8", rest, 0, {});
  } else {
    QString extra;
    fixture.page->OnQuicklyLivingCefWebJsCall(kPageMessages[data[0] % std::size(kPageMessages)],
                                              QString::fromUtf8(rest.data(), static_cast<int>(rest.size())), extra);
  }
  // Runs the work that the input has queued before the next input comes, so that its effects show
  // up under the input that caused them.
  QCoreApplication::processEvents();
  return 0;
}
