#pragma once

#include <array>

#include "compute/orvane/reverb/reverb_elements.h"

// Early reflections from a tapped line and a tail from a network of four delay lines, diffused into two outputs.
struct RoomReverb {
  static constexpr int kOrder = 4;

  int sample_rate = 0;
  float reverb_time = 0;  // Seconds in which the tail falls by 60 dB.
  float tail_level = 0;
  float early_level = 0;
  double alpha = 0;  // The decay per sample.

  Damper input_damper;
  std::array<FixedDelay, kOrder> fdn_lines;
  std::array<int, kOrder> fdn_lengths{};
  std::array<float, kOrder> fdn_gains{};
  std::array<Damper, kOrder> fdn_dampers;
  std::array<Diffuser, kOrder> left_diffusers;  // The first of these diffuses the input.
  std::array<Diffuser, kOrder> right_diffusers;
  FixedDelay tap_line;
  std::array<int, kOrder> taps{};
  std::array<float, kOrder> tap_gains{};
};

// Room sizes are in metres. Null unless the rate and the room size are positive and the room is within its maximum.
RoomReverb* MISTRA_icm_gverb_new(int sample_rate, float max_room_size, float room_size, float reverb_time,
                                 float damping, float spread, float input_bandwidth, float early_level,
                                 float tail_level);
// Back to silence.
void MISTRA_icm_gverb_flush(RoomReverb* reverb);
void MISTRA_icm_gverb_free(RoomReverb* reverb);

// One sample on the 16-bit scale. NaN and values far beyond that scale count as silence.
void gverb_do(RoomReverb* reverb, float* left, float* right, float x);

namespace orvane {
// Changes the decay of the tail; the early reflections keep their gains.
void SetReverbTime(RoomReverb& reverb, float seconds);
}  // namespace orvane
