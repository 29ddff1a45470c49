#pragma once

#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace mistra::pb {}

// Short names for what the room engine uses everywhere.
namespace wavo {

namespace net = platform::net;
namespace pb = mistra::pb;
namespace task = platform::task;

using mistra::ByteSpan;
using mistra::CopyOnWriteBuffer;

// What the engine's components share among themselves, as opposed to what its callers see.
namespace internal {}
using namespace internal;

}  // namespace wavo
