/*
 * Feeds arbitrary bytes to the WAV header reader, and traps if a header it accepted cannot be
 * written again.
 */
#include "rtc/audio/common_audio/wav_header.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream stream(platform::ToString({data, size}));
  const auto header = mistra::audio::ReadWavHeader(stream);
  if (header && mistra::audio::WriteWavHeader(*header).empty()) __builtin_trap();
  return 0;
}
