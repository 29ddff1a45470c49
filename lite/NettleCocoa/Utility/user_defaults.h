#pragma once

#include "platform/system/store.h"

namespace nettle {

// The application's preferences: the start-up counter, the in-progress mark and the component list.
inline platform::system::Store UserDefaults() { return platform::system::Store("com.quillon.nettle.defaults"); }

}  // namespace nettle
