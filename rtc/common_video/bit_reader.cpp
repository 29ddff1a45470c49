/*
 * Reads fixed-width fields and Exp-Golomb codes at a bit position held by the caller, and strips
 * emulation-prevention bytes. The signed code maps the unsigned one, which takes its suffix from
 * the fixed-width reader. Stripping has to come before reading, as it moves bytes and shortens the
 * length that bounds the reads.
 */
#include "rtc/common_video/bit_reader.h"

#include <cstring>

namespace mistra::video {

namespace {

constexpr uint32_t kMaxExpGolombZeros = 31;

bool BitAt(const uint8_t* data, uint32_t position) { return (data[position / 8] >> (7 - position % 8)) & 1; }

}  // namespace

uint64_t u(uint32_t n, const uint8_t* data, uint32_t& bit_position, uint32_t length) {
  // Widened first, since a length of 512 MiB or more in bits overflows 32 bits.
  const uint64_t end = uint64_t{length} * 8;
  uint64_t value = 0;
  for (uint32_t i = 0; i < n && i < 64; ++i) {
    if (bit_position >= end) break;
    value = (value << 1) | BitAt(data, bit_position);
    ++bit_position;
  }
  return value;
}

uint32_t Ue(const uint8_t* data, uint32_t length, uint32_t& bit_position) {
  const uint64_t end = uint64_t{length} * 8;
  if (bit_position >= end) {
    ++bit_position;
    return 0;
  }
  uint32_t zeros = 0;
  while (bit_position < end && !BitAt(data, bit_position)) {
    ++zeros;
    ++bit_position;
  }
  ++bit_position;  // The 1 that ends the prefix.
  // Keeps the result within 32 bits: 31 zeros give at most 2^32 - 2.
  if (zeros > kMaxExpGolombZeros) zeros = kMaxExpGolombZeros;
  const uint64_t suffix = u(zeros, data, bit_position, length);
  // For 00101, two zeros and the suffix 01 give 3 + 1 = 4.
  return static_cast<uint32_t>(((uint64_t{1} << zeros) - 1) + suffix);
}

int32_t Se(const uint8_t* data, uint32_t length, uint32_t& bit_position) {
  const uint64_t k = Ue(data, length, bit_position);
  // Codes 1, 2, 3, 4 become 1, -1, 2, -2.
  return k % 2 ? static_cast<int32_t>((k + 1) / 2) : -static_cast<int32_t>(k / 2);
}

void de_emulation_prevention_inner(uint8_t* data, uint32_t& length, bool /*is_hevc*/) {
  if (!data || length < 4) return;
  uint32_t i = 0;
  while (i + 3 < length) {
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 3 && data[i + 3] <= 3) {
      std::memmove(data + i + 2, data + i + 3, length - i - 3);
      --length;
      // Stepping by one would let the old zeros pair up with x: 00 00 03 00 03 01 would lose its
      // second 03 too.
      i += 2;  // The next window starts at x.
    } else {
      ++i;
    }
  }
}

void de_emulation_prevention(uint8_t* data, uint32_t& length) { de_emulation_prevention_inner(data, length, false); }

void de_emulation_prevention_hevc(uint8_t* data, uint32_t& length) {
  de_emulation_prevention_inner(data, length, true);
}

}  // namespace mistra::video
