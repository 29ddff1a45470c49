/*
 * Adds a multiple of one buffer to another, 32 bytes at a time, leaving the remainder to the
 * caller.
 */
#include "rtc/wavo/fec/gf256_avx2.h"

#include <immintrin.h>

namespace wavo::gf256 {

size_t MultiplyAddAvx2(uint8_t* sum, const uint8_t* source, const NibbleProducts& products, size_t length) {
  // The shuffle looks up within each 128-bit half, so both halves need the table.
  const __m256i low = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(products.low)));
  const __m256i high = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(products.high)));
  const __m256i nibble = _mm256_set1_epi8(0xF);
  size_t done = 0;
  for (; done + sizeof(__m256i) <= length; done += sizeof(__m256i)) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + done));
    // The shift works on 16-bit units and drags in bits of the neighbouring byte, which the mask
    // removes.
    const __m256i product =
        _mm256_shuffle_epi8(low, bytes & nibble) ^ _mm256_shuffle_epi8(high, _mm256_srli_epi16(bytes, 4) & nibble);
    auto* out = reinterpret_cast<__m256i*>(sum + done);
    _mm256_storeu_si256(out, _mm256_loadu_si256(out) ^ product);
  }
  return done;
}

}  // namespace wavo::gf256
