#include "compute/orvane/voice/effect_chain.h"

#include <algorithm>
#include <vector>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/pieces.h"

namespace orvane {
namespace {

constexpr int kStrongFormantShift = 50;
constexpr int kGate = 51;

// The modules of a kind in the order they run: Reverb, Echo and the ring modulator's Generator.
std::string_view OrderOf(int kind) {
  static const std::pair<std::string_view, std::vector<int>> kOrders[] = {
      {"R", {0, 1}},
      {"E", {2, 3, 5, 7, 20, 49, 53, 54}},
      {"G", {4, 6}},
      {"EG", {8, 21}},
      {"GE", {9, 22}},
      {"RE", {10, 23, 31, 41}},
      {"ER", {11, 24, 32, 42}},
      {"GR", {12, 33}},
      {"RG", {13, 34}},
      {"RGE", {14, 25, 35, 43}},
      {"REG", {15, 26, 36, 44}},
      {"EGR", {16, 27, 37, 45}},
      {"ERG", {17, 28, 38, 46}},
      {"GRE", {18, 29, 39, 47}},
      {"GER", {19, 30, 40, 48}},
  };
  for (const auto& [order, kinds] : kOrders) {
    if (std::ranges::count(kinds, kind) > 0) return order;
  }
  return {};
}

// The rule of MISTRA_changeroot, or 0 for a kind that shifts no formants.
int FormantRuleOf(int kind) {
  switch (kind) {
    case kStrongFormantShift:
      return 1;
    case 52:
      return 3;
    case 55:
      return 6;
    default:
      return 0;
  }
}

bool IsBetween(int kind, int first, int last) { return kind >= first && kind <= last; }

}  // namespace

void EffectChain::Reset() {
  MISTRA_ReverbReset_API(&reverb_);
  MISTRA_EchoReset_API(&echo_);
  MISTRA_GeneratorReset_API(&ring_modulator_);
  for (LpcState& shifter : formant_shifters_) MISTRA_LPCReset_API(&shifter);
  MISTRA_VADReset_API(&gate_);
}

void EffectChain::SetUp(int kind, int sample_rate, int channels) {
  kind_ = kind;
  channels_ = channels;
  order_ = OrderOf(kind);
  SetUpReverb(sample_rate);
  SetUpEcho(sample_rate);
  SetUpRingModulator(sample_rate);
  if (FormantRuleOf(kind) != 0) SetUpFormantShift(sample_rate);
  if (kind == kGate) {
    gate_.channels = channels;
    gate_.sample_rate = sample_rate;
    MISTRA_VADCalcu_API(&gate_);
  }
}

void EffectChain::SetUpReverb(int sample_rate) {
  if (kind_ == 1) {
    reverb_.parameters = {.dry = 0.38f, .wet = 0.09f};
    reverb_.all_pass_ms = {2.3f, 1.2f};
    reverb_.decay_ms = 1300;
  } else if (IsBetween(kind_, 6, 48) || kind_ == 53 || kind_ == 54) {
    reverb_.parameters = {.dry = 0, .wet = 0.4f};
    if (IsBetween(kind_, 31, 48)) reverb_.parameters.comb_mode = SchroederParameters::kDelayInputAndFeedback;
    reverb_.all_pass_ms = {5, 1.7f};
    reverb_.decay_ms = 600;
  }
  // Kind 0 keeps the reverb of an earlier kind. If there was none, it has no channels and leaves the block as it is.
  if (reverb_.decay_ms == 0) return;
  reverb_.channels = channels_;
  reverb_.sample_rate = sample_rate;
  MISTRA_ReverbCalcu_API(&reverb_);
}

void EffectChain::SetUpEcho(int sample_rate) {
  if (kind_ == 2) echo_.setting = {.wet = 0.6f, .feedback = 0.4f, .dry = 1, .delay_ms = 230};
  if (kind_ == 3) MISTRA_setVibrato(&echo_);
  if (kind_ == 5) MISTRA_setDialectMid(&echo_);
  if (IsBetween(kind_, 6, 19) || IsBetween(kind_, 31, 40)) MISTRA_setflashback(&echo_);
  if (IsBetween(kind_, 20, 30) || IsBetween(kind_, 41, 48)) MISTRA_Transformers(&echo_);
  if (kind_ == 49) echo_.setting = {.wet = 0.7f, .feedback = 0.3f, .dry = 1, .delay_ms = 130};
  if (kind_ == 53) MISTRA_Transformerslight(&echo_);
  if (kind_ == 54) MISTRA_Transformersheavy(&echo_);
  echo_.channels = channels_;
  echo_.sample_rate = sample_rate;
  MISTRA_EchoCalcu_API(&echo_);
}

void EffectChain::SetUpRingModulator(int sample_rate) {
  constexpr float kUnitAmplitudeDb = -90.309f;
  ring_modulator_.signalType = kSine;
  ring_modulator_.levelDb = kUnitAmplitudeDb;
  ring_modulator_.frequencyHz = 16.689342f;
  ring_modulator_.sampleRate = sample_rate;
  ring_modulator_.channels = channels_;
  ring_modulator_.mixMode = kMixMultiply;
  MISTRA_GeneratorCalcu_API(&ring_modulator_);
}

void EffectChain::SetUpFormantShift(int sample_rate) {
  constexpr int kFramesPerSecond = 25;
  for (LpcState& shifter : formant_shifters_) {
    shifter.sampleRate = sample_rate;
    shifter.frameLength = std::min(sample_rate / kFramesPerSecond, LpcState::kMaxFrame);
    shifter.order = 12;
    shifter.mode = FormantRuleOf(kind_);
    MISTRA_LPCCalcu_API(&shifter);
  }
}

bool EffectChain::Run(int16_t* samples, int count) {
  if (kind_ == kGate) {
    MISTRA_VADRun_API(&gate_, samples, count);
    return gate_.vad_flag == 1;
  }
  if (FormantRuleOf(kind_) != 0) {
    ProcessChannels(samples, count, channels_, samples, [this](int channel, int16_t* plane, int frames) {
      MISTRA_LPCRun_API(&formant_shifters_[channel], plane, frames, plane);
    });
    constexpr float kStrongShiftMakeup = 1.8f;
    if (kind_ == kStrongFormantShift) AmplifyBlock(samples, count, kStrongShiftMakeup);
  }
  for (const char module : order_) {
    if (module == 'R') MISTRA_ReverbRun_API(&reverb_, samples, count, samples);
    if (module == 'E') MISTRA_EchoRun_API(&echo_, samples, count, samples);
    if (module == 'G') MISTRA_GeneratorRun_API(&ring_modulator_, samples, count, samples);
  }
  return true;
}

}  // namespace orvane
