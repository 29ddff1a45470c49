#pragma once

#include <array>
#include <cstdint>

// Adds up, frame by frame, the evidence that a talker's surroundings are noisy. Times are in milliseconds.
struct NoiseWarning {
  int score = 0;
  int warned = 0;
  int hold = 0;
  int loud_time = 0;
  int loud_time_in_hold = 0;
  std::array<uint8_t, 250> events{};  // Classes 0 to 3, oldest first.
  float rate = 0;

  // Written by MISTRA_NoiseWarningCalcu_API.
  float base = 0;
  float decay = 0;
  float step = 0;
  float bonus = 0;
  float rate_limit = 0;
  int loud_limit = 0;
  int hold_ms = 0;
  int history_ms = 0;
  int frame_ms = 0;
};

void MISTRA_NoiseWarningReset_API(NoiseWarning* warning);
void MISTRA_NoiseWarningCalcu_API(NoiseWarning* warning);
// Levels in dB. Returns 1 while the warning stands.
int MISTRA_NoiseWarningRun_API(NoiseWarning* warning, int speech, float level, float floor, float peak);
// Returns 2 while that warning stands. Otherwise it counts loud frames without voicing (0..1) into `rate`, and
// returns 1 when they pass `rate_limit`.
int MISTRA_zayinWarningRun_API(NoiseWarning* warning, int speech, float level, float floor, float peak,
                               float event_level, float voicing);
