/*
 * Feeds the same bytes as a raw push through two channels of one registry, messaging first, so the
 * second call meets whatever state the first has left.
 */
#include "lite/application/Brisa/module/core/messaging/push_registry.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/context/core_controller_base.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZuzRuntime::Instance()->SetRunType(nullptr, AppZuz);
  CCoreControllerBase host;
  CCSCallbackMgr registry(&host);
  const std::string frame(reinterpret_cast<const char*>(data), size);
  registry.HandlePushRawData(frame, CCSCallbackMgr::Channel::kMessaging);
  registry.HandlePushRawData(frame, CCSCallbackMgr::Channel::kTiny);
  return 0;
}
