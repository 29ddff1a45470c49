#pragma once

#include <bit>
#include <cstdint>

inline int MISTRA_corbelBitCount(uint32_t word) { return std::popcount(word); }

// The number of bits in which two words differ.
inline int MISTRA_corbelBitCompare(uint32_t a, uint32_t b) { return std::popcount(a ^ b); }

// Positions run from 1, the most significant bit, to 32.
inline int MISTRA_getbitvalue(uint32_t word, int position) { return static_cast<int>(std::rotl(word, position) & 1); }

// Any value but 0 and 1 leaves the word as it is.
inline void MISTRA_setbitvalue(uint32_t* word, int position, int value) {
  const uint32_t bit = std::rotr(uint32_t{1}, position);
  if (value == 0) *word &= ~bit;
  if (value == 1) *word |= bit;
}
