/*
 * Decodes up to eight frames from arbitrary bytes and aborts when a frame differs in size from the
 * first.
 */
#include <cstdlib>

#include "lite/application/Brisa/ZuzWidgets/apng/apng_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kMostFrames = 8;
  auto decoder = ApngDecoder::Parse({data, size});
  if (!decoder) return 0;
  const QImage first = decoder->NextFrame();
  for (int index = 1; index < kMostFrames; ++index) {
    const QImage frame = decoder->NextFrame();
    // Null frames are let through, since broken input may yield them.
    if (!first.isNull() && !frame.isNull() && frame.size() != first.size()) std::abort();
  }
  return 0;
}
