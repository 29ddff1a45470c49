/*
 * Joins and splits NAL units, framed by 4-byte big-endian lengths or by start codes.
 */
#include "platform/codec/video_sample.h"

namespace platform::codec {
namespace {

constexpr size_t kPrefixSize = 4;

// The highest byte goes first: a length of 300 becomes 0, 0, 1, 44.
void AppendBehind(uint32_t prefix, std::vector<uint8_t>& bytes, std::span<const uint8_t> unit) {
  for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(prefix >> shift));
  bytes.insert(bytes.end(), unit.begin(), unit.end());
}

}  // namespace

void AppendLengthPrefixed(std::vector<uint8_t>& bytes, std::span<const uint8_t> unit) {
  AppendBehind(unit.size(), bytes, unit);
}

// A prefix of 1 gives the bytes 0, 0, 0, 1, the start code.
void AppendWithStartCode(std::vector<uint8_t>& bytes, std::span<const uint8_t> unit) { AppendBehind(1, bytes, unit); }

// The spans point into the caller's bytes and must not outlive them.
std::vector<std::span<const uint8_t>> LengthPrefixedUnits(std::span<const uint8_t> bytes) {
  std::vector<std::span<const uint8_t>> units;
  while (bytes.size() > kPrefixSize) {
    size_t length = 0;
    for (uint8_t byte : bytes.first(kPrefixSize)) length = length << 8 | byte;
    bytes = bytes.subspan(kPrefixSize);
    // A unit cut short ends the walk; those before it are kept.
    if (length > bytes.size()) break;
    if (length > 0) units.push_back(bytes.first(length));
    bytes = bytes.subspan(length);
  }
  return units;
}

}  // namespace platform::codec
