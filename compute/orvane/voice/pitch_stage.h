#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "compute/orvane/signal/generator.h"
#include "compute/orvane/speech/pitch_ncc.h"
#include "compute/orvane/voice/block_resampler.h"
#include "compute/orvane/voice/pitch_delta.h"
#include "compute/orvane/voice/time_stretch.h"

namespace orvane {

// Voice types besides the presets of pitch_delta.h, which follow the talker's pitch. An unknown type changes nothing.
enum VoiceType {
  kCustomVoice = 0,
  kFastVoice = 7,
  kSlowVoice = 8,
  kFastFollowingVoice = 9,
  kVerySlowVoice = 11,
  kDrawlingVoice = 12,  // Slows down in random bursts.
  kSingingVoice = 40,
  kCustomFollowingVoice = 1111,
};

struct Voice {
  int type = -1;
  float semitones = 0;  // Of the custom types.
  float tempo_percent = 0;
};

// The middle stage of the voice changer: steers the pitch and the tempo by the voice type, block by block.
class PitchStage {
 public:
  struct Result {
    std::span<const int16_t> samples;  // Valid until the next call, while the input lives.
    int lag;                           // As MISTRA_VoiceChangerRun_API returns it.
  };

  void Reset();
  void SetUp(const Voice& voice, int sample_rate, int channels);
  Result Run(std::span<const int16_t> in);

  bool keeps_length() const { return keeps_length_; }
  // The shift that each law of the following voices has reached.
  auto& learned_shifts() { return follower_.shifts; }

 private:
  enum class Steering { kBypass, kFixed, kFollow, kDrawl, kSing };

  static Steering SteeringOf(int voice_type);
  void RenewEngines();
  int DetectLag(std::span<const int16_t> in);
  void SetPitch(float semitones);
  void Drawl(bool voiced);

  Voice voice_;
  Steering steering_ = Steering::kBypass;
  bool keeps_length_ = true;
  SoundTouchState stretch_;
  std::vector<int16_t> stretched_;

  BlockResampler to_detector_rate_;
  std::vector<int16_t> left_channel_;
  std::vector<int16_t> undetected_;
  PitchNcc detector_;
  int lag_ = 0;

  AutoPitchDelta_channel_memory follower_;
  FucPitchDeltaState song_;
  GeneratorState random_{};
  int drawl_blocks_ = 0;  // Positive during a burst; counts on below zero through the pause that follows.
};

}  // namespace orvane
