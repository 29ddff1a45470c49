// One text as the parameter of every call that the login and main pages answer, and as a ticket reply.

#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/net/http_mgr.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/ZuzLoginWnd/ticket_reply.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/network/network_thread.h"
#include "tests/support/home.h"

namespace {

struct Call {
  const char* page;
  const char* name;
};

constexpr Call kCalls[] = {
    {"IUICourseListWebKitController", "setLetterUrl"},
    {"IUICourseListWebKitController", "StartTempChatSession"},
    {"IUIPrivateMessageWndController", "setPrivateLetterNumber"},
    {"IUITarnZoqLoginController", "ZuzZoqLoginCallback"},
    {"IUITarnPhoneLoginController", "ZuzOnLoginComplete"},
    {"IUITarnPhoneBindLoginWndController", "ZuzOnBindComplete"},
    {"IUIBrambleLoginWebController", "ZuzOnLoginComplete"},
};

// It has no channels, so nothing leaves the process.
CZuzContext* MakeContext() {
  static const test_support::ScopedProgramHome home;
  static int argc = 0;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, nullptr);
  ZuzRuntime::Instance()->SetRunType(GetCoreApplication(), AppZuz);
  auto* context = new CZuzContext(nullptr, CZuzContext::kGlobalID, CZuzContext::kCourse);
  ZuzContextMgr::Instance()->setGlobalContext(context);
  for (const char* core : {"ITarnLoginCoreController", "IThirdPartySchoolInfoCoreController"})
    Zuz::Core::AddCoreController(context, core);
  for (const Call& call : kCalls) {
    if (!context->FindController(call.page, {}, true)) Zuz::Core::AddCoreController(context, call.page);
  }
  // Some inputs send requests. The thread that carries them is started now and ended before the process's statics
  // go, which it would otherwise still be using.
  Zuz::Net::GetHttpMgrInstance()->RawMgr();
  std::atexit([] {
    QThread* network = Zuz::Net::GetHttpMgrInstance();
    network->quit();
    network->wait();
  });
  return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CZuzContext* context = MakeContext();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));

  QString answer;
  for (const Call& call : kCalls)
    static_cast<CUIZuzWebKitControllerBase*>(context->FindController(call.page, {}, false))
        ->OnWebJsCall(call.name, text, answer);
  bool handled = false;
  GetCoreApplication()->OnUnHandleJsCall(nullptr, "BrambleNoticeSmartSchoolInfo", text, handled);

  using Zuz::Login::TarnLoginType;
  Zuz::Login::Cookies cookies;
  for (const TarnLoginType type : {TarnLoginType::Zoq, TarnLoginType::Mrl}) ApplyTicketReply(type, text, cookies);
  return 0;
}
