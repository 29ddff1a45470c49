#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Schroeder's reverb on 16-bit audio: four combs in parallel, then two all-passes. Blocks may have any length, and
// `out` may be `in`.

struct SchroederParameters {
  static constexpr int kCombs = 4;
  static constexpr int kAllPasses = 2;
  enum CombMode { kDelayFeedback = 0, kDelayInputAndFeedback = 1 };

  std::array<float, kCombs> comb_delays{};  // Samples.
  std::array<float, kAllPasses> all_pass_delays{};
  std::array<float, kCombs> comb_gains{};
  std::array<float, kAllPasses> all_pass_gains{};
  float dry = 0;
  float wet = 0;
  int comb_mode = kDelayFeedback;
};

// The memory of one channel, which grows with the delays.
struct SchroederState {
  template <typename Input>
  struct Stage {
    std::vector<Input> inputs;
    std::vector<float> outputs;
  };

  std::array<Stage<int16_t>, SchroederParameters::kCombs> combs;
  std::array<Stage<float>, SchroederParameters::kAllPasses> all_passes;
};

// With an unknown comb mode the combs are silent.
void MISTRA_Schroeder(SchroederState* state, const SchroederParameters* parameters, const int16_t* in, int count,
                      int16_t* out);
// With a dry and a wet gain for each sample. An unknown comb mode counts as kDelayFeedback.
void MISTRA_Schroeder_VR(SchroederState* state, const SchroederParameters* parameters, const int16_t* in, int count,
                         int16_t* out, const float* dry, const float* wet);

// The stages on their own. The input is delayed by x_len - 1 and the feedback by y_len - 1, which is at least 1; each
// history holds that many values, oldest first.
void CORBELcomb_sindout(float* out, const int16_t* in, int count, float* y_hist, int16_t* x_hist, int x_len, float gain,
                        int y_len);
void CORBELap_dindout(float* out, const float* in, int count, float* y_hist, float* x_hist, int x_len, float gain,
                      int y_len);

// The reverb for a mono or interleaved stereo stream. The owner writes `dry`, `wet` and `comb_mode` of the parameters
// and the fields after them.
struct ReverbState {
  std::array<SchroederState, 2> memories;
  SchroederParameters parameters;
  std::array<float, SchroederParameters::kAllPasses> all_pass_ms{};
  int decay_ms = 0;  // The time in which the combs fall by 60 dB.
  int channels = 0;  // With any count but 1 and 2, nothing is written.
  int sample_rate = 0;
};

void MISTRA_ReverbReset_API(ReverbState* reverb);
void MISTRA_ReverbCalcu_API(ReverbState* reverb);
void MISTRA_ReverbRun_API(ReverbState* reverb, const int16_t* in, int count, int16_t* out);
// The gains have one entry per frame.
void MISTRA_ReverbRun_API_VR(ReverbState* reverb, const int16_t* in, int count, int16_t* out, const float* dry,
                             const float* wet);
