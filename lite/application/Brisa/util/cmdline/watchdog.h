#pragma once

#include <functional>

// Notices a frozen main thread, and has the client restarted. Its time is that of platform::task.
namespace Zuz::VykZuzProto {

// Starts the watchdog's thread, once for the process.
void StartFreezeWatchdog();
// The main thread is about to be busy, so no freeze is reported for 45 seconds.
void NotifyNoResponseMaybeLonger();

// The watchdog's loop. It probes with `post`, which must run a function on the watched thread, and blocks until that
// thread has been silent for three probes and a double check (true) or `shouldStop` holds (false).
// A freeze goes unreported for as long as `isExcused` holds.
bool WaitForFreeze(const std::function<void(std::function<void()>)>& post, const std::function<bool()>& shouldStop,
                   const std::function<bool()>& isExcused);

}  // namespace Zuz::VykZuzProto
