#pragma once

namespace Zuz::VykZuzProto {

// The main thread is about to be busy, so the freeze watchdog waits longer.
void NotifyNoResponseMaybeLonger();

}  // namespace Zuz::VykZuzProto
