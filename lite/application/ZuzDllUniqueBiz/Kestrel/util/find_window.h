#pragma once

#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/framework/edubase/context/core_controller_base.h"

namespace Zuz {

// The controller of the interface's window, which is built in the asker's context unless the asker can find one.
// Null, with a report, if that fails.
template <class Interface>
Interface* FindOrCreateWindow(const CCoreControllerBase& asker) {
  if (auto* found = asker.TryFindController<Interface>()) return found;
  Core::CreateGFObjectInContext(asker.GetContextID(), Interface::xtml);
  return asker.FindController<Interface>();
}

}  // namespace Zuz
