#pragma once

#include "compute/orvane/signal/generator.h"

namespace orvane {

// Makes the generator a sine whose values are deviations of a delay, in samples.
inline void SetUpSweep(GeneratorState& sweep, int sample_rate, float rate_hz, float start_phase, float depth_ms) {
  sweep.signalType = kSine;
  sweep.sampleRate = sample_rate;
  sweep.channels = 1;
  sweep.frequencyHz = rate_hz;
  sweep.startPhase = start_phase;
  MISTRA_GeneratorCalcu_API(&sweep);
  sweep.amplitude = sample_rate * depth_ms / 1000;
}

}  // namespace orvane
