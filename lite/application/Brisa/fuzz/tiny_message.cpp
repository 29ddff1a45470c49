// What the tiny channel's page hands over, as a reply and as a push.

#include <QApplication>

#include "lite/application/Brisa/module/core/CefInitAndTinyChannel/tiny_channel_controller.h"
#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "tests/support/home.h"

namespace {

CInitTinyChannelCoreController& StartChannel() {
  static const test_support::ScopedProgramHome home;
  static int argc = 1;
  static char* argv[] = {program_invocation_name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
  ZuzRuntime::Instance()->SetRunType(new SmallHost, AppD12Student);
  BaseLib::Debug::Init_RunInMainThread({});
  SmallHost::Register<SmallHost::Messaging>("IJorumCoreController");
  SmallHost::Register<SmallHost::User>("ILoginCoreController");
  return dynamic_cast<CInitTinyChannelCoreController&>(
      *Zuz::Core::GetGolobalContext()->FindController<IInitTinyChannelCoreController>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CInitTinyChannelCoreController& channel = StartChannel();
  const std::string text(reinterpret_cast<const char*>(data), size);
  constexpr int kClientSeq = IInitTinyChannelCoreController::kLastPageSeq + 1;
  // Without a page no request can be pending, so the slot alone would not read the reply.
  Zuz::Tiny::ParseReply(text, kClientSeq, "0x414");
  for (const int seq : {1, kClientSeq}) channel.OnSendCsRequestRsp(seq, {}, QString::fromStdString(text));
  channel.OnRecivedPush(QString::fromStdString(text));
  QCoreApplication::processEvents();
  return 0;
}
