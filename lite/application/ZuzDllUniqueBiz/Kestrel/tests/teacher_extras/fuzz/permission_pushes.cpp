// The first byte picks the classroom: even a standard class, which takes "0x210_0x5e", odd a D12 class, which takes
// "0x210_0xb8"; the second byte is the store sequence; the rest is the push's body.

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/permission_setting.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fuzz_client.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/support/home.h"

namespace {

constexpr unsigned kStandardTerm = 100500101;
constexpr unsigned kD12Term = 100500102;
constexpr quint64 kTeacher = 20001;

// Any of these is null when the dynamic_cast finds another type, so the pointers are tested before
// use.
struct Fixture {
  IJorumCoreController* jorum = nullptr;
  IPermissionSettingCoreController* standard = nullptr;
  IPermissionSettingCoreController* d12 = nullptr;
};

IPermissionSettingCoreController* AddClassRoom(CZuzContext* global, unsigned term, unsigned type) {
  const auto kind = static_cast<CZuzContext::ContextType>(type);
  auto* classroom = new CZuzContext(global, term, kind);
  ZuzContextMgr::Instance()->RegContext(term, classroom);
  return dynamic_cast<IPermissionSettingCoreController*>(
      Zuz::Core::AddCoreController(classroom, "IPermissionSettingCoreController"));
}

Fixture MakeFixture() {
  CZuzContext* global = kestrel_fuzz::StartClient();
  Zuz::Core::SetSelfTinyID(kTeacher);
  Fixture fixture;
  fixture.jorum = dynamic_cast<IJorumCoreController*>(Zuz::Core::AddCoreController(global, "IJorumCoreController"));
  fixture.standard = AddClassRoom(global, kStandardTerm, CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  fixture.d12 = AddClassRoom(global, kD12Term, CZuzContext::kCourse | CZuzContext::kTeacherOrMgr | CZuzContext::kD12);
  return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and kept for the whole run, so the client starts once and the rules
  // left by one push are still there for the next.
  static const Fixture fixture = MakeFixture();
  // Both leading bytes must exist: they are read below, and with a smaller size the unsigned size
  // - 2 would wrap to a huge length.
  if (size < 2 || !fixture.jorum) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
  // Input 01 07 followed by a body goes out as 0x210_0xb8 with store sequence 7; with 00 in front
  // it would be 0x210_0x5e. Sequences therefore stay within 0 to 255.
  fixture.jorum->DispathPush(data[0] % 2 == 0 ? "0x210_0x5e" : "0x210_0xb8", body, data[1], {});
  // The getters read what the push left.
  for (auto* permissions : {fixture.standard, fixture.d12}) {
    if (!permissions) continue;
    (void)permissions->IsAllMemberSpeakBanned();
    (void)permissions->GetAllMemberSpeakFrequencyLimit();
  }
  // Lets work queued by the push run now, so that it belongs to this input and not to the next
  // one.
  QCoreApplication::processEvents();
  return 0;
}
