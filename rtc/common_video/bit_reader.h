#pragma once

#include <cstdint>

namespace mistra::video {

// Bit readers over parameter sets. The caller owns the bit position (most significant bit of each byte first) and
// passes the data length in bytes. None reads past the end: a read that runs out returns the bits it got.

// The next n bits (n at most 64); 0 for n = 0.
uint64_t u(uint32_t n, const uint8_t* data, uint32_t& bit_position, uint32_t length);
// ue(v) and se(v). Starting at or past the end advances one bit and gives 0.
uint32_t Ue(const uint8_t* data, uint32_t length, uint32_t& bit_position);
int32_t Se(const uint8_t* data, uint32_t length, uint32_t& bit_position);

// Removes emulation-prevention bytes (00 00 03 x, x at most 03, loses its 03) in place and shortens `length`.
void de_emulation_prevention_inner(uint8_t* data, uint32_t& length, bool is_hevc);
void de_emulation_prevention(uint8_t* data, uint32_t& length);
void de_emulation_prevention_hevc(uint8_t* data, uint32_t& length);

}  // namespace mistra::video
