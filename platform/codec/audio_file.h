#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform::codec {

// The sound of a whole file in memory (MP3, WAV, AAC and so on) as interleaved 16-bit samples, cut after a minute.
// Empty when the bytes hold none.
std::vector<int16_t> DecodeAudioFile(std::span<const uint8_t> file, int sample_rate, int channels);

}  // namespace platform::codec
