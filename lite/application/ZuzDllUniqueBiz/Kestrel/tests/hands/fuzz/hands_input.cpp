// One input as every member push, remark push and relayed member page of a teacher's class, and as the text of the
// live introduction that the notices panel renders.

#include <QApplication>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/interfaces/web_kit.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/Notices/live_introduction.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fuzz_client.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/support/home.h"

namespace {

constexpr unsigned kTermId = 100500101;

// The class's context and a bare controller in it, through which events are fired and the member
// list is found.
struct Classroom {
  CZuzContext* context = nullptr;
  CCoreControllerBase* probe = nullptr;
};

// The messaging controller is added to the global context, because the pushes are dispatched
// through it. The member list belongs to the class's own context, as does the probe.
Classroom MakeClassroom() {
  CZuzContext* global = kestrel_fuzz::StartClient();
  Zuz::Core::AddCoreController(global, "IJorumCoreController");
  auto* context = new CZuzContext(global, kTermId, CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  ZuzContextMgr::Instance()->RegContext(kTermId, context);
  Zuz::Core::AddCoreController(context, "IMemberListAndRoleRightCoreController");
  auto* probe = new CCoreClassControllerBase;
  probe->InitController(context, "IFuzzProbe");
  return {context, probe};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built with the first input and kept for the later ones, so the member table carries over from
  // one input to the next.
  static const Classroom classroom = MakeClassroom();
  // The size is passed along because the input may hold zero bytes and has no terminator.
  const std::string body(reinterpret_cast<const char*>(data), size);
  auto* jorum = Zuz::Core::FindGlobalController<IJorumCoreController>();
  for (const char* command : {"0x210_0x4d", "0x210_0x6c"}) jorum->DispathPush(command, body, 0, {});
  IUIZuzWebKitControllerBase::Evt_WebCSResponse reply;
  reply.strCmd = "0x6ff_0x510";
  reply.strBody = body;
  classroom.probe->FireEvent(reply);
  // Whatever came in, the table answers for every member it holds.
  auto* members = classroom.probe->FindController<IMemberListAndRoleRightCoreController>();
  // The results are dropped: what counts is that the lookup copes with each uin the inputs have
  // put into the table.
  for (const auto& [uin, member] : members->GetCurrentAllMembers()) members->GetMemberInfo(uin);

  // Bytes that are not UTF-8 become replacement characters, so an input of any kind gives a text.
  const QString text = QString::fromUtf8(body.data(), static_cast<int>(body.size()));
  Zuz::LiveIntroduction::RichTextOf("【直播介绍】", text, true, text, "加入该群");
  Zuz::LiveIntroduction::ResultOf(text);
  Zuz::LiveIntroduction::Truncated(text, Zuz::LiveIntroduction::kMostWords);
  return 0;
}
