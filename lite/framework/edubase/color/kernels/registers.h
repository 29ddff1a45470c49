/*
 * Wraps the MMX and SSE2 integer intrinsics in two stateless structs with matching static members,
 * so a template can take either as its argument. The names cover a kernel's whole path: load
 * bytes, interleave them into words, multiply and add into 32-bit sums, shift, narrow back to
 * bytes and store. Code must take its step width from kSize, since the same call handles twice as
 * many lanes in Sse2.
 */
#pragma once

// The two register widths under one set of names, so that a kernel can be written once.
//
// Low and High interleave the lower or upper lanes of two registers. Narrow32 saturates to signed words and Narrow16 to
// unsigned bytes. ShiftRight32 keeps the sign. DropFourthBytes closes the gaps that zero fourth bytes leave.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace BaseLib::Color {

// Eight bytes a register. MMX shares its registers with the x87 unit, so code that uses this
// struct must call _mm_empty() before any x87 floating-point work follows.
struct Mmx {
  using Vector = __m64;
  static constexpr int kSize = sizeof(Vector);

  // Copying through memcpy allows any alignment. A full kSize bytes must be readable, even if
  // fewer are wanted.
  static Vector Load(const uint8_t* at) {
    Vector value;
    std::memcpy(&value, at, kSize);
    return value;
  }
  static void Store(uint8_t* at, Vector value) { std::memcpy(at, &value, kSize); }

  static Vector Splat16(int16_t value) { return _mm_set1_pi16(value); }
  static Vector Splat32(int32_t value) { return _mm_set1_pi32(value); }
  // Gives low, high, low, high, the layout MultiplyAdd needs to apply two coefficients to
  // interleaved pairs.
  static Vector SplatPair(int16_t low, int16_t high) { return Low16(Splat16(low), Splat16(high)); }

  static Vector Add32(Vector a, Vector b) { return _mm_add_pi32(a, b); }
  static Vector Subtract16(Vector a, Vector b) { return _mm_sub_pi16(a, b); }
  // Adds the products of neighbouring words into one 32-bit lane: (100, 100) and (1024, 1436) give
  // 246000, which would not fit a word.
  static Vector MultiplyAdd(Vector a, Vector b) { return _mm_madd_pi16(a, b); }
  static Vector Or(Vector a, Vector b) { return _mm_or_si64(a, b); }
  static Vector Low8(Vector a, Vector b) { return _mm_unpacklo_pi8(a, b); }
  static Vector High8(Vector a, Vector b) { return _mm_unpackhi_pi8(a, b); }
  // Words 0 1 2 3 and 4 5 6 7 give 0 4 1 5 here and 2 6 3 7 from High16.
  static Vector Low16(Vector a, Vector b) { return _mm_unpacklo_pi16(a, b); }
  static Vector High16(Vector a, Vector b) { return _mm_unpackhi_pi16(a, b); }
  static Vector Low32(Vector a, Vector b) { return _mm_unpacklo_pi32(a, b); }
  static Vector High32(Vector a, Vector b) { return _mm_unpackhi_pi32(a, b); }
  static Vector Narrow32(Vector a, Vector b) { return _mm_packs_pi32(a, b); }
  // Reads its input as signed, so this is also the clamp to a byte: -5 becomes 0 and 300 becomes
  // 255. The first argument fills the lower half.
  static Vector Narrow16(Vector a, Vector b) { return _mm_packs_pu16(a, b); }

  static Vector ShiftLeft16(Vector a, int bits) { return _mm_slli_pi16(a, bits); }
  static Vector ShiftRight16(Vector a, int bits) { return _mm_srli_pi16(a, bits); }
  // Rounds down as the portable arithmetic does: -1500 >> 10 is -2.
  static Vector ShiftRight32(Vector a, int bits) { return _mm_srai_pi32(a, bits); }
  template <int kBytes>
  static Vector BytesUp(Vector a) {
    // The intrinsic counts bits, hence the factor 8; the SSE2 counterpart counts bytes.
    return _mm_slli_si64(a, 8 * kBytes);
  }
  template <int kBytes>
  static Vector BytesDown(Vector a) {
    return _mm_srli_si64(a, 8 * kBytes);
  }

  // B0 G0 R0 0 B1 G1 R1 0 becomes B0 G0 R0 B1 G1 R1 0 0. A non-zero fourth byte of the first pixel
  // would be merged into B1.
  static Vector DropFourthBytes(Vector a) { return Or(Low32(a, Vector{}), BytesUp<3>(BytesDown<4>(a))); }
};

// Sixteen bytes a register, separate from the x87 state, so no _mm_empty() is needed after it.
struct Sse2 {
  using Vector = __m128i;
  static constexpr int kSize = sizeof(Vector);

  static Vector Load(const uint8_t* at) {
    Vector value;
    std::memcpy(&value, at, kSize);
    return value;
  }
  static void Store(uint8_t* at, Vector value) { std::memcpy(at, &value, kSize); }

  static Vector Splat16(int16_t value) { return _mm_set1_epi16(value); }
  static Vector Splat32(int32_t value) { return _mm_set1_epi32(value); }
  static Vector SplatPair(int16_t low, int16_t high) { return Low16(Splat16(low), Splat16(high)); }

  static Vector Add32(Vector a, Vector b) { return _mm_add_epi32(a, b); }
  static Vector Subtract16(Vector a, Vector b) { return _mm_sub_epi16(a, b); }
  static Vector MultiplyAdd(Vector a, Vector b) { return _mm_madd_epi16(a, b); }
  static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
  static Vector Low8(Vector a, Vector b) { return _mm_unpacklo_epi8(a, b); }
  static Vector High8(Vector a, Vector b) { return _mm_unpackhi_epi8(a, b); }
  static Vector Low16(Vector a, Vector b) { return _mm_unpacklo_epi16(a, b); }
  static Vector High16(Vector a, Vector b) { return _mm_unpackhi_epi16(a, b); }
  static Vector Low32(Vector a, Vector b) { return _mm_unpacklo_epi32(a, b); }
  static Vector High32(Vector a, Vector b) { return _mm_unpackhi_epi32(a, b); }
  static Vector Narrow32(Vector a, Vector b) { return _mm_packs_epi32(a, b); }
  static Vector Narrow16(Vector a, Vector b) { return _mm_packus_epi16(a, b); }

  static Vector ShiftLeft16(Vector a, int bits) { return _mm_slli_epi16(a, bits); }
  static Vector ShiftRight16(Vector a, int bits) { return _mm_srli_epi16(a, bits); }
  static Vector ShiftRight32(Vector a, int bits) { return _mm_srai_epi32(a, bits); }
  template <int kBytes>
  static Vector BytesUp(Vector a) {
    // The shift count must be a compile-time constant, which is why it is a template parameter.
    return _mm_slli_si128(a, kBytes);
  }
  template <int kBytes>
  static Vector BytesDown(Vector a) {
    return _mm_srli_si128(a, kBytes);
  }

  static Vector DropFourthBytes(Vector a) {
    // Closes the gap inside each 64-bit half: the second pixel moves from byte 4 to byte 3,
    // leaving six used bytes and two zero ones.
    const Vector halves = (a & _mm_set1_epi64x(0xFFFFFF)) | _mm_slli_epi64(_mm_srli_epi64(a, 32), 24);
    // Moves the upper half's six bytes down to follow the lower six. The result is 12 bytes of
    // pixels and four zeros, and Store still writes all 16.
    return _mm_move_epi64(halves) | BytesUp<6>(BytesDown<8>(halves));
  }
};

}  // namespace BaseLib::Color
