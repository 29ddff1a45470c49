#pragma once

namespace mistra {

// Fractions of the whole machine, measured since the last sample and sampled at most twice a second. Any thread.
class CpuUsage {
 public:
  static float GetSysUsage();
  static float GetAppUsage();
};

}  // namespace mistra
