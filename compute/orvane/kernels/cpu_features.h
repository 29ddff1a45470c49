#pragma once

#include <cstdint>

namespace orvane {

enum CpuFeature : uint32_t {
  kCpuMmx = 1 << 0,
  kCpuSse = 1 << 1,
  kCpuSse2 = 1 << 2,
  kCpuSse3 = 1 << 3,
  kCpuSsse3 = 1 << 4,
  kCpuSse41 = 1 << 5,
  kCpuSse42 = 1 << 6,
  kCpuHyperThreading = 1 << 7,
  kCpuAvx = 1 << 14,  // Only when the operating system saves the wide registers.
  kCpuAvx2 = 1 << 15,
  kCpuAvx512F = 1 << 16,
  kCpuAvx512Pf = 1 << 17,
  kCpuAvx512Er = 1 << 18,
  kCpuAvx512Cd = 1 << 19,
  kCpuPopcnt = 1 << 20,
};

// Whether the processor has every one of `features`.
bool CpuHas(uint32_t features);

}  // namespace orvane

// The processor's orvane::CpuFeature bits, read once.
uint32_t MISTRA_orvane_check_cpu();
