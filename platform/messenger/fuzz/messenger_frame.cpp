/*
 * Feeds arbitrary bytes to ReadFrame, one frame after another, and aborts if a frame claims more
 * than remains or its message is no object.
 */
#include <cstdlib>

#include "platform/messenger/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (platform::ByteView rest(data, size);;) {
    const auto frame = platform::messenger::ReadFrame(rest);
    if (!frame || frame->size == 0) return 0;
    if (frame->size > rest.size() || !frame->message.isObject()) std::abort();
    rest = rest.subspan(frame->size);
  }
}
