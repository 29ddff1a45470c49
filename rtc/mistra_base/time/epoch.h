#pragma once

#include "platform/task/clock.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra {

// Stored wall times count from the start of 1601, this long before the Unix epoch.
inline constexpr task::Duration kFrom1601To1970 = std::chrono::seconds(11'644'473'600);

inline task::Duration WallTimeSince1601() { return task::WallNow().time_since_epoch() + kFrom1601To1970; }

}  // namespace mistra
