#pragma once

// Hooks for hosts that pin the audio thread or ask for a power-saving mode. The desktop leaves both to the scheduler.

inline int MISTRA_SetSchedAffinity() { return 0; }

inline int MISTRA_SetCpuPowersave() {
  constexpr int kNotSupported = 3;
  return kNotSupported;
}
