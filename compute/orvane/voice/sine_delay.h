#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "compute/orvane/signal/generator.h"

// One delay tap that a sine sweeps about its centre. The owner writes the last five fields.
struct SineDelayVoice {
  GeneratorState sweep{};
  float centre = 0;  // Samples.

  int sample_rate = 0;
  float delay_ms = 0;
  float rate_hz = 0;
  float start_phase = 0;
  float depth_ms = 0;
};

// Vibrato, flanger, chorus and a simple echo, for mono 16-bit audio. Where a sweep would reach into the future, its
// delay stays at zero.
struct SineDelayState {
  static constexpr int kVoices = 4;
  // With any other preset, all voices follow what the owner has written into the first.
  enum Preset { kVibrato = 1, kFlanger = 2, kChorus = 3, kSimpleEcho = 4 };

  std::vector<int16_t> history;
  int largest_delay = 0;  // Samples.
  std::array<SineDelayVoice, kVoices> voices;
  std::array<float, kVoices> gains{};  // A zero after the first ends the list.
  int add_dry = 0;

  // Written by the owner.
  int channels = 0;  // With any count but 1, nothing is written.
  int sample_rate = 0;
  int preset = 0;
};

void MISTRA_SINEDELAYReset_API(SineDelayState* state);
void MISTRA_SINEDELAYCalcu_API(SineDelayState* state);
// Any count; may run in place.
void MISTRA_SINEDELAYRun_API(SineDelayState* state, const int16_t* in, int count, int16_t* out);

// Derives the centre and the sweep of one voice.
void MISTRA_setdk(SineDelayVoice* voice);

// These write a preset's values and derive nothing.
void MISTRA_default_VibratoOption(SineDelayState* state);
void MISTRA_default_FlangeOption(SineDelayState* state);
void MISTRA_default_ChorusOption(SineDelayState* state);
void MISTRA_default_EasyEchoOption(SineDelayState* state);
