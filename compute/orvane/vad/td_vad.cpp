#include "compute/orvane/vad/td_vad.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFloorRise = 0.999908f;
constexpr float kOnFactor = 2;
constexpr float kOffFactor = 1.414f;
constexpr int kStartPeak = 1000;
constexpr int kLoudPeak = 450;
constexpr int kLoudMean = 200;
constexpr int kTalkBlocks = 6;
constexpr int kPauseBlocks = 3;

float Approach(float value, float target, float inertia) { return target + (value - target) * inertia; }

template <typename Sample>
int ProcessBlock(TdVAD* vad, const Sample* samples, int count) {
  TdVAD local = *vad;  // Stays in registers.
  local.block_maximum = 0;
  int active = 0;
  for (int i = 0; i < count; ++i) active += MISTRA_TdVAD_ProcessOneFloat(&local, samples[i]);
  local.block_decision = active > 2 * count / 3;
  *vad = local;
  return vad->block_decision;
}

}  // namespace

void MISTRA_TdVAD_Initial(TdVAD* vad, int sample_rate, float full_scale) {
  const bool narrow = sample_rate == 8000;
  *vad = {};
  vad->envelope_release = narrow ? 0.998002f : 0.999f;
  vad->peak_release = narrow ? 0.992218f : 0.996101f;
  vad->offset = 0.0032f * full_scale;
  vad->peak = vad->floor = 0.1f * full_scale;
}

int MISTRA_TdVAD_ProcessOneFloat(TdVAD* vad, float sample) {
  const float x = std::abs(sample);
  vad->envelope = std::max(x, Approach(vad->envelope, x, vad->envelope_release));
  vad->peak = std::max(x, Approach(vad->peak, x, vad->peak_release));
  vad->floor = std::min(vad->peak, Approach(vad->floor, vad->peak, kFloorRise));
  if (vad->envelope > kOnFactor * vad->floor + vad->offset) vad->state = 1;
  if (vad->envelope < kOffFactor * vad->floor + vad->offset) vad->state = 0;
  vad->block_maximum = std::max(vad->block_maximum, vad->envelope);
  return vad->state;
}

int MISTRA_TdVAD_ProcessOneShort(TdVAD* vad, int16_t sample) { return MISTRA_TdVAD_ProcessOneFloat(vad, sample); }

int MISTRA_TdVAD_ProcessShort(TdVAD* vad, const int16_t* samples, int count) {
  return ProcessBlock(vad, samples, count);
}

int MISTRA_TdVAD_ProcessFloat(TdVAD* vad, const float* samples, int count) { return ProcessBlock(vad, samples, count); }

int MISTRA_TdVAD_ProcessShort3(TdVAD* vad, const int16_t* samples, int count) {
  int peak = 0;
  int64_t sum = 0;
  for (int i = 0; i < count; ++i) {
    peak = std::max<int>(peak, samples[i]);
    sum += std::abs(samples[i]);
  }
  const bool strong = count > 0 && sum / count >= kLoudMean;
  vad->block_maximum = 0;
  TdVAD::Gate& gate = vad->gate;
  gate.started |= strong && peak >= kStartPeak;
  if (!gate.started) return 0;

  const bool active = ProcessBlock(vad, samples, count);
  if (gate.talking) return 1;
  if (active && strong && peak >= kLoudPeak) {
    gate.quiet_blocks = 0;
    gate.talking = ++gate.loud_blocks >= kTalkBlocks;
  } else {
    gate.quiet_blocks = std::min(gate.quiet_blocks + 1, kPauseBlocks);
    if (!active && gate.quiet_blocks == kPauseBlocks) gate.loud_blocks = 0;
  }
  return gate.talking;
}
