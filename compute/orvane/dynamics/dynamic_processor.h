#pragma once

#include <array>
#include <cstdint>

// Output level over input level, both in dB, as straight lines between knees.
struct StaticCurve {
  static constexpr int kMaxPoints = 8;
  struct Point {
    float x = 0;
    float y = 0;
  };

  float curve_gain = 0;                    // The slope below the first knee.
  float curve_offset = 0;                  // The output at an input of 0 dB.
  std::array<Point, kMaxPoints> points{};  // Ascending in x.
  int point_count = 0;
};

// Applies a static curve to audio whose levels the caller has measured, and smooths the gain.
struct DynamicState {
  enum OutputTap { kNoTap = 0, kGainDb = 1, kTargetGain = 2, kSmoothedGain = 3 };

  float memgain = 0;    // The smoothed linear gain.
  float memgain_d = 0;  // Its last target.

  // Written by MISTRA_DynamicCalcu_API. Segment s ends at the knee x[s]; its gain at level L is k[s] * L + b[s] dB.
  std::array<float, StaticCurve::kMaxPoints> x{};
  std::array<float, StaticCurve::kMaxPoints + 1> k{};
  std::array<float, StaticCurve::kMaxPoints + 1> b{};
  float x_clipdb = 0;  // The input at which the output reaches 0 dB, or -1.
  int Plen = 0;        // The number of knees.
  float attack_coefficient = 0;
  float release_coefficient = 0;

  // Written by the owner.
  int bypass = 0;
  int output_tap = kNoTap;
  int channels = 0;
  StaticCurve curve;
  int sample_rate = 0;    // With 0 the gain moves halfway to its target in every frame.
  float attack_ms = 0;    // The time in which a falling gain covers 95 % of a step.
  float release_ms = 0;   // The same for a rising gain.
  int neverclipping = 0;  // 1: the 32-bit run pins the output at 0 dB.
};

// Back to unity gain; the curve stays.
void MISTRA_DynamicReset_API(DynamicState* state);
// After any change of the owner's fields. The gain glides to the new curve.
void MISTRA_DynamicCalcu_API(DynamicState* state);
// `count` interleaved values; `level` and `tap` have one entry per frame. May run in place.
void MISTRA_DynamicRun_API(DynamicState* state, const int16_t* in, const float* level, int count, int16_t* out,
                           float* tap);
// For an unclipped mix. Whenever it cannot compute a gain it still saturates the input into `out`.
void MISTRA_DynamicRun_API_intinsout(DynamicState* state, const int32_t* in, const float* level, int count,
                                     int16_t* out, float* tap);
