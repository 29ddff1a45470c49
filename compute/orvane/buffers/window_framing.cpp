/*
 * Analysis joins the kept tail of earlier input to one new hop and applies the window. Synthesis
 * adds the first hop of a frame to the saved second hop of the previous frame, without windowing
 * again. Calcu must run before analysis, since the window starts as zeros, and again after a
 * change of length or type.
 */
#include "compute/orvane/buffers/window_framing.h"

#include <cmath>
#include <numbers>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/history.h"

namespace {

bool IsUsable(const OwasState& state) {
  return state.hop > 0 && state.hop <= state.frame_length && state.frame_length <= OwasState::kMaxFrame;
}

}  // namespace

void MISTRA_OWASReset_API(OwasState* state) {
  state->input_history.fill(0);
  state->overlap.fill(0);
}

int MISTRA_OWASCalcu_API(OwasState* state) {
  const int length = std::min(state->frame_length, OwasState::kMaxFrame);
  // Avoids a division by zero for a one-sample frame. The window spans length - 1 steps, so a Hann
  // window is 0 at both ends.
  const int last = std::max(length - 1, 1);
  for (int i = 0; i < length; ++i) {
    const double cosine = std::cos(2 * std::numbers::pi * i / last);
    const float ramp = 2.0f * i / last;
    switch (state->window_type) {
      case OwasState::kHann:
        state->window[i] = 0.5 - 0.5 * cosine;
        break;
      case OwasState::kHamming:
        state->window[i] = 0.54 - 0.46 * cosine;
        break;
      case OwasState::kTriangle:
        // A length of 5 gives 0, 0.5, 1, 0.5, 0.
        state->window[i] = i < std::max(length / 2, 1) ? ramp : 2 - ramp;
        break;
    }
  }
  return state->window_type;
}

void MISTRA_OWASAnalysisRun_API(OwasState* state, const int16_t* in, float* frame) {
  if (!IsUsable(*state)) return;
  const int kept = state->frame_length - state->hop;
  for (int i = 0; i < kept; ++i) frame[i] = state->input_history[i] * state->window[i];
  for (int i = 0; i < state->hop; ++i) frame[kept + i] = in[i] * state->window[kept + i];
  // Slides only now, because the frame above still needed the older samples.
  orvane::SlideHistory(std::span(state->input_history.data(), kept), in, state->hop);
}

void MISTRA_OWASSynthesisRun_API(OwasState* state, const float* frame, int16_t* out) {
  if (!IsUsable(*state)) return;
  for (int i = 0; i < state->hop; ++i) {
    out[i] = orvane::SaturateToInt16(state->overlap[i] + frame[i]);
    state->overlap[i] = frame[state->hop + i];
  }
}
