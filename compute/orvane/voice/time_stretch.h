#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "compute/orvane/buffers/reframe_buffer.h"
#include "compute/orvane/voice/orvane_soundtouch.h"

// Changes the pitch, the tempo or both of a mono or interleaved stereo 16-bit stream.
struct SoundTouchState {
  static constexpr int kMaxPasses = 3;
  // A call that changes the length writes at most this many times its input; the rest waits for the next call.
  static constexpr int kMaxStretch = 8;

  struct EngineDeleter {
    void operator()(SoundtouchInst* engine) const { destroySoundtouchInst(engine); }
  };
  using Engine = std::unique_ptr<SoundtouchInst, EngineDeleter>;

  bool KeepsLength() const { return tempo_change == 0 && rate_change == 0; }

  ReframeBuffer output;
  bool output_started = false;

  // Written by the owner. Without engines the stream passes unchanged.
  std::array<Engine, kMaxPasses> engines;
  float pitch = 0;         // Semitones.
  float tempo_change = 0;  // Percent.
  float rate_change = 0;
  int tuned_for_speech = 0;
  int sample_rate = 0;
  int channels = 0;
  int passes = 1;  // Engines in series, when the length changes.
};

void MISTRA_SoundTouchCalcu_API(SoundTouchState* state);
void MISTRA_SoundTouchReset_API(SoundTouchState* state);
// While the length is kept, exactly `count` values come out and the result is the number of zeros that stand in for the
// engine's latency. Otherwise `out` needs room for kMaxStretch * count values and the result is 0. May run in place.
int MISTRA_SoundTouchRun_API(SoundTouchState* state, const int16_t* in, int count, int16_t* out, int* out_count);
