/*
 * Slides a pattern of n words along a history and counts the differing bits at each position,
 * either keeping all the counts or only the smallest. The plain and POPCNT functions share their
 * bodies and give the same results.
 */
#include "compute/orvane/kernels/vector_kernels.h"

namespace {

// A distance is at most 32 * n, so this exceeds any distance for n up to 2047968.
constexpr int kNoDistance = 65535000;

// These are inlined by force, so that each caller counts bits with the instructions that it was given.
[[gnu::always_inline]] inline int Distance(const uint32_t* a, const uint32_t* b, int n) {
  int bits = 0;
  // For example, 1100 ^ 1010 is 0110, which adds 2.
  for (int i = 0; i < n; ++i) bits += __builtin_popcount(a[i] ^ b[i]);
  return bits;
}

[[gnu::always_inline]] inline void Profile(const uint32_t* pattern, const uint32_t* history, int count, int n,
                                           int* distances) {
  // The end is inclusive: a count of 2 with n = 4 fills three distances and reads count + n = 6
  // words of history.
  for (int shift = 0; shift <= count; ++shift) distances[shift] = Distance(pattern, history + shift, n);
}

[[gnu::always_inline]] inline int Minimum(const uint32_t* pattern, const uint32_t* history, int count, int n) {
  int smallest = kNoDistance;
  for (int shift = 0; shift <= count; ++shift) {
    const int distance = Distance(pattern, history + shift, n);
    if (distance < smallest) smallest = distance;
  }
  return smallest;
}

}  // namespace

void MISTRA_orvane_vector_xor_popcnt_c(const uint32_t* pattern, const uint32_t* history, int count, int n,
                                       int* distances) {
  Profile(pattern, history, count, n, distances);
}

// The attribute lets this function use the POPCNT instruction, so it may only run on a processor
// that has it.
[[gnu::target("popcnt")]] void MISTRA_orvane_vector_xor_popcnt_sse4(const uint32_t* pattern, const uint32_t* history,
                                                                    int count, int n, int* distances) {
  Profile(pattern, history, count, n, distances);
}

int MISTRA_orvane_calc_min_bits_c(const uint32_t* pattern, const uint32_t* history, int count, int n) {
  return Minimum(pattern, history, count, n);
}

[[gnu::target("popcnt")]] int MISTRA_orvane_calc_min_bits_sse4(const uint32_t* pattern, const uint32_t* history,
                                                               int count, int n) {
  return Minimum(pattern, history, count, n);
}
