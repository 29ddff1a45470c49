#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "compute/orvane/level/level_vad.h"
#include "compute/orvane/reverb/schroeder_reverb.h"
#include "compute/orvane/signal/generator.h"
#include "compute/orvane/speech/lpc_resynthesis.h"
#include "compute/orvane/voice/echo_effect.h"

namespace orvane {

// The last stage of the voice changer. A kind from 0 to 55 names some of reverb, echo and ring modulator in an order,
// a formant shift, or a gate; any other kind changes nothing.
class EffectChain {
 public:
  void Reset();
  void SetUp(int kind, int sample_rate, int channels);
  // In place. False when the gate drops the block.
  bool Run(int16_t* samples, int count);

 private:
  void SetUpReverb(int sample_rate);
  void SetUpEcho(int sample_rate);
  void SetUpRingModulator(int sample_rate);
  void SetUpFormantShift(int sample_rate);

  int kind_ = -1;
  int channels_ = 0;
  std::string_view order_;
  ReverbState reverb_;
  EchoState echo_;
  GeneratorState ring_modulator_{};
  std::array<LpcState, 2> formant_shifters_;
  LevelVad gate_;
};

}  // namespace orvane
