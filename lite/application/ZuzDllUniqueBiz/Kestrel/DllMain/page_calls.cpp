// The page calls that the host answers for every page.

#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"

QString CZuzCoreApplicationHost::OnUnHandleJsCall(CUIZuzWebKitControllerBase*, const QString&, const QString&,
                                                  bool& handled) {
  handled = false;
  return {};
}
