#pragma once

#include "platform/task/clock.h"

// What a test clock does to the time that Now and WallNow report.
namespace platform::task {

bool IsTimeFrozen();
void FreezeTime(WallTime wall_now);
void SetFrozenTime(TimePoint now);
void SetFrozenWallTime(WallTime now);
// Monotonic time goes on from where it was frozen, if that is ahead.
void ThawTime();

// Now plus `delay`, without overflow.
TimePoint DueAfter(Duration delay);

}  // namespace platform::task
