#pragma once

#include "lite/framework/edubase/edudebug/check.h"

// The main thread's load is not measured on this platform.
namespace Zuz::Core::Performance {

enum BusyType : int {};

inline void NotifyMainThreadBusy(BusyType) {}
inline bool IsDeviceCPUBusyInLastMS(int /*milliseconds*/) { return false; }

inline int GetMainThreadBusyCount(BusyType) {
  ZUZ_ASSERT_MAIN_THREAD();
  return 0;
}

}  // namespace Zuz::Core::Performance
