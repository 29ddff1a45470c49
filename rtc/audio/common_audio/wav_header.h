#pragma once

#include <istream>
#include <optional>

#include "platform/base/bytes.h"

namespace mistra::audio {

enum class WavFormat : uint16_t { kPcm = 1, kIeeeFloat = 3, kALaw = 6, kMuLaw = 7 };

struct WavHeader {
  size_t channels = 0;
  int sample_rate = 0;
  WavFormat format = WavFormat::kPcm;
  size_t num_samples = 0;  // Over all channels.
};

size_t BytesPerSample(WavFormat format);
// Whether a header can describe this.
bool CheckWavParameters(const WavHeader& header);
// Empty unless the check passes and the format is PCM or float.
platform::Bytes WriteWavHeader(const WavHeader& header);
// Accepts 16-bit PCM and 32-bit float, and leaves the stream at the first sample.
std::optional<WavHeader> ReadWavHeader(std::istream& stream);

}  // namespace mistra::audio
