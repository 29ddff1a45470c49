/*
 * Turns the echo and voice decisions of a frame into a gain offset, limit adjustments and activity
 * reports. Both detectors leave their results in the shared SimplexState and MISTRA_FB_Simplex
 * reads them, so it has to run last in the frame. MISTRA_ESdy stands apart and writes only the
 * curve of a DynamicState.
 */
#include "compute/orvane/dynamics/echo_state.h"

#include <algorithm>

namespace {

constexpr int kHangoverFrames = 20;
constexpr int kStrongEcho = 2;
constexpr std::array<float, 4> kSceneChangeAdjustments = {-3, -4, -10, 200};

}  // namespace

void MISTRA_ESDetect_Simplex(SimplexState* state, int echo_state, int voice) {
  // While echo is reported the latch holds: a latched 1 keeps the hangover at 20, any other value
  // lets it run down to 0.
  if (echo_state == 0) state->latched_voice = voice;
  state->hangover = state->latched_voice == 1 ? kHangoverFrames : std::max(state->hangover - 1, 0);
  state->speech_active = state->hangover > 0;
  state->echo_state = echo_state;
  // During speech, echo state 1 becomes 0 but 2 stays 2.
  state->effective_echo_state = echo_state == kStrongEcho || !state->speech_active ? echo_state : 0;
}

void MISTRA_SCDetect_Simplex(SimplexState* state, int condition, float level) {
  const float rise = level - state->reference_level;
  state->scene_change = state->scene_measure <= state->scene_limit && rise > (condition == 1 ? 0.15 : 0.4);
}

int MISTRA_FB_Simplex(SimplexState* state, int mode) {
  const bool on = mode > 0;
  state->feedback_offset = MISTRA_Capavgx_db_ESMOD(state->echo_state, mode);
  state->feedback_adjustments = on && state->scene_change == 1 ? kSceneChangeAdjustments : std::array<float, 4>{};
  state->reported_speech_active = on ? state->speech_active : 0;
  state->reported_effective_echo_state = on ? state->effective_echo_state : 0;
  state->reported_echo_state = on ? state->echo_state : 0;
  return state->echo_state;
}

float MISTRA_Capavgx_db_ESMOD(int echo_flag, int mode) {
  if (mode != 1 && mode != 2) return 0;
  if (echo_flag != 0) return 3;
  return mode == 2 ? 2 : 0;
}

int MISTRA_ESdy(DynamicState* dynamics, int mode, float level, float ratio) {
  if (mode == 0) return 0;
  const float knee = mode == kStrongEcho ? std::max(-40.0f, level) + 4 : level;
  const float slope = mode == kStrongEcho ? 0.03f : ratio;
  dynamics->curve.point_count = 1;
  dynamics->curve.points[0] = {knee, knee};
  // Where a line of this slope through the knee meets 0 dB. Mode 2 at level -30 gives knee -26 and
  // offset -26 + 0.78 = -25.22.
  dynamics->curve.curve_offset = knee - slope * knee;
  return 1;
}
