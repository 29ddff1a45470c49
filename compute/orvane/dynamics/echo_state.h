#pragma once

#include <array>

#include "compute/orvane/dynamics/dynamic_processor.h"

// How the gain control behaves while the echo canceller reports echo. Per frame it calls the two detectors and then
// MISTRA_FB_Simplex.
struct SimplexState {
  int latched_voice = 0;  // The last voice decision made without echo.
  int hangover = 0;       // Frames.
  int scene_change = 0;
  float feedback_offset = 0;  // dB.
  // Added to the loud limit, the quiet limit, the down-hold limit and the up-hold limit.
  std::array<float, 4> feedback_adjustments{};

  // Written by the gain control.
  float reference_level = 0;
  float scene_limit = 0;
  float scene_measure = 0;  // Above `scene_limit`, no scene change is detected.

  int speech_active = 0;
  int effective_echo_state = 0;  // The echo state, or 0 where speech overrules it.
  int echo_state = 0;

  // The three above as MISTRA_FB_Simplex passes them on: zeros while feedback is off.
  int reported_speech_active = 0;
  int reported_effective_echo_state = 0;
  int reported_echo_state = 0;
};

void MISTRA_ESDetect_Simplex(SimplexState* state, int echo_state, int voice);
// A scene changes when the level rises above the reference; a smaller rise suffices with `condition` 1.
void MISTRA_SCDetect_Simplex(SimplexState* state, int condition, float level);
// `mode` is the feedback mode, off unless positive. Returns the echo state.
int MISTRA_FB_Simplex(SimplexState* state, int mode);
// The feedback offset in dB.
float MISTRA_Capavgx_db_ESMOD(int echo_flag, int mode);
// Unless `mode` is 0, writes a curve with one knee and returns 1; MISTRA_DynamicCalcu_API must follow.
int MISTRA_ESdy(DynamicState* dynamics, int mode, float level, float ratio);
