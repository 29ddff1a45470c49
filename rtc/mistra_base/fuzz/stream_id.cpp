/*
 * Runs arbitrary bytes, taken as text, through the stream id parser.
 */
#include "rtc/mistra_base/buffer/bytes.h"
#include "rtc/mistra_base/util/identifiers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mistra::GetStreamIdFromUrl(mistra::AsText({data, size}));
  return 0;
}
