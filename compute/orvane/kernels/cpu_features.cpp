/*
 * Translates the processor's CPUID answers into CpuFeature bits. The answers are gathered on the
 * first query and kept, and CpuHas tests a set of bits against them.
 */
#include "compute/orvane/kernels/cpu_features.h"

#include <cpuid.h>
#include <immintrin.h>

namespace orvane {
namespace {

// Bits 1 and 2 of XCR0 stand for the SSE and AVX register state. XGETBV faults unless the system
// has enabled it, so OSXSAVE must be checked first.
__attribute__((target("xsave"))) bool SystemSavesWideRegisters() {
  constexpr unsigned kSseAndAvxState = 0b110;
  return (_xgetbv(0) & kSseAndAvxState) == kSseAndAvxState;
}

uint32_t ReadFeatures() {
  constexpr unsigned kHyperThreading = 1u << 28;
  constexpr unsigned kPrefetch512 = 1u << 26;
  constexpr unsigned kExponential512 = 1u << 27;
  constexpr unsigned kAvxWithState = bit_XSAVE | bit_OSXSAVE | bit_AVX;

  uint32_t features = 0;
  const auto note = [&features](unsigned present, CpuFeature feature) {
    if (present) features |= feature;
  };

  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
  note(edx & bit_MMX, kCpuMmx);
  note(edx & bit_SSE, kCpuSse);
  note(edx & bit_SSE2, kCpuSse2);
  note(ecx & bit_SSE3, kCpuSse3);
  note(ecx & bit_SSSE3, kCpuSsse3);
  note(ecx & bit_SSE4_1, kCpuSse41);
  note(ecx & bit_SSE4_2, kCpuSse42);
  note(edx & kHyperThreading, kCpuHyperThreading);
  note(ecx & bit_POPCNT, kCpuPopcnt);
  // All three bits are needed, hence the comparison with the whole mask. The && keeps XGETBV from
  // running without them.
  note((ecx & kAvxWithState) == kAvxWithState && SystemSavesWideRegisters(), kCpuAvx);

  if (!(features & kCpuAvx) || !__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return features;
  note(ebx & bit_AVX2, kCpuAvx2);
  note(ebx & bit_AVX512F, kCpuAvx512F);
  note(ebx & kPrefetch512, kCpuAvx512Pf);
  note(ebx & kExponential512, kCpuAvx512Er);
  note(ebx & bit_AVX512CD, kCpuAvx512Cd);
  return features;
}

}  // namespace

// A processor with AVX but not AVX2 fails a query for both; an empty set always passes.
bool CpuHas(uint32_t features) { return (MISTRA_orvane_check_cpu() & features) == features; }

}  // namespace orvane

uint32_t MISTRA_orvane_check_cpu() {
  // Initialised once, even when several threads make the first call together.
  static const uint32_t features = orvane::ReadFeatures();
  return features;
}
