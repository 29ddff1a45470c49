#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "compute/orvane/signal/generator.h"

// A feedback echo whose delay may be swept by a sine, for mono or interleaved stereo 16-bit audio.
struct EchoState {
  struct Setting {
    float wet = 0;
    float feedback = 0;
    float dry = 0;  // Taken as 1 unless the delay is swept.
    float delay_ms = 0;
    float depth_ms = 0;  // 0 for a fixed delay.
    float rate_hz = 0;
  };

  struct Channel {
    std::vector<int16_t> inputs;
    std::vector<float> echoes;
  };

  GeneratorState sweep{};
  std::array<Channel, 2> histories;
  int delay = 0;  // Samples.

  // Written by the owner.
  int channels = 0;
  int sample_rate = 0;
  Setting setting;
};

void MISTRA_EchoReset_API(EchoState* echo);
void MISTRA_EchoCalcu_API(EchoState* echo);
// Any count; may run in place.
void MISTRA_EchoRun_API(EchoState* echo, const int16_t* in, int count, int16_t* out);

// Presets. Each writes `setting`, and Calcu must follow.
inline void MISTRA_Transformers(EchoState* echo) { echo->setting = {1, 0.5f, 0, 60, 10, 0}; }
inline void MISTRA_Transformerslight(EchoState* echo) { echo->setting = {1, 0.2f, 0, 60, 10, 0}; }
inline void MISTRA_Transformersheavy(EchoState* echo) { echo->setting = {1, 0.6f, 0, 80, 10, 0}; }
inline void MISTRA_setflashback(EchoState* echo) { echo->setting = {1, 0.78f, 0, 17, 10, 0.01f}; }
inline void MISTRA_sethighschoolmoive(EchoState* echo) { echo->setting = {0.5f, 0, 0.5f, 2.85f, 2.85f, 30}; }
inline void MISTRA_setVibrato(EchoState* echo) { echo->setting = {1, 0, 0, 7.5f, 3, 7}; }
inline void MISTRA_setBMB(EchoState* echo) { echo->setting = {0.23f, 0.5f, 1, 190, 0, 0}; }
inline void MISTRA_setDialectHeavy(EchoState* echo) { echo->setting = {1, 0, 0, 36, 12, 2.83f}; }
inline void MISTRA_setDialectMid(EchoState* echo) { echo->setting = {1, 0, 0, 13, 11, 2.46f}; }
inline void MISTRA_setDialectLight(EchoState* echo) { echo->setting = {1, 0, 0, 23, 10, 1.5f}; }

// The combs on their own: v[t] = x[t - d] + feedback * v[t - d] and y[t] = dry * x[t] + wet * v[t]. The histories of v
// and x hold `delay` or `depth` values, oldest first. Swept delays are held within 0 and `depth`.
void Corbeliir_xDyD_2(int16_t* out, const int16_t* in, int count, float* echo_history, int16_t* input_history,
                      int delay, float wet, float feedback);
void Corbeliir_xyD_Dn_2(int16_t* out, const int16_t* in, int count, float* echo_history, int16_t* input_history,
                        const int32_t* delays, float wet, float feedback, float dry, int depth);
