#include "lite/application/Brisa/module/webkit/base/js_handler.h"

#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/framework.h"

ZuzWebKitBaseJsHandler::ZuzWebKitBaseJsHandler(CUIZuzWebKitControllerBase* host) : m_pHost(host) {}

bool ZuzWebKitBaseJsHandler::HandleJSCall(const QString& method, const QString& param, QString& result) {
  if (!m_pHost) return false;
  bool handled = true;
  if (auto* application = Zuz::Core::GetApplicationHost())
    result = application->OnUnHandleJsCall(m_pHost, method, param, handled);
  return handled;
}
