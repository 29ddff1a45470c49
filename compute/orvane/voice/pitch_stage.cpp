/*
 * Runs audio blocks through the time-stretch engines while steering pitch and tempo by voice type.
 * SetUp turns the type into a steering mode, a tempo, a first pitch and a number of passes; Run
 * then adjusts the engines for the block and stretches it. Following voices feed a detected lag to
 * the pitch follower, drawling voices use it only to tell voiced blocks, and the singing voice
 * reads its pitch from a table. SetUp must come before Run for a voice to take effect, as the
 * initial mode hands the input through.
 */
#include "compute/orvane/voice/pitch_stage.h"

#include <algorithm>

namespace adsp {
// Each step is one block.
constexpr PitchSegment songsheet40[] = {{20, 20, 30},   {50, 50, 30},   {70, 70, 20},   {10, 10, 30},
                                        {-30, -30, 20}, {-50, -50, 30}, {-60, -60, 30}, {60, 60, 20}};
}  // namespace adsp

namespace orvane {
namespace {

// The change of a single pass. Passes multiply: two of them would leave 0.73 * 0.73, about 0.53 of
// the speed.
constexpr float kSlowPassPercent = -27;

float TempoOf(const Voice& voice) {
  // Any slower, and more would come out of a block than a call may deliver.
  constexpr float kSlowestPercent = 100.0f / SoundTouchState::kMaxStretch - 100;
  switch (voice.type) {
    case kFastVoice:
    case kFastFollowingVoice:
      return 70;
    case kSlowVoice:
      return -40;
    case kVerySlowVoice:
      return kSlowPassPercent;
    default:
      return std::max(voice.tempo_percent, kSlowestPercent);
  }
}

// Following and singing voices start from 0 here and get their pitch with the first block.
float FixedPitchOf(const Voice& voice) {
  if (voice.type == kFastVoice) return 2.5f;
  return voice.type == kCustomVoice ? voice.semitones : 0;
}

}  // namespace

PitchStage::Steering PitchStage::SteeringOf(int voice_type) {
  switch (voice_type) {
    case kCustomVoice:
    case kFastVoice:
    case kSlowVoice:
    case kVerySlowVoice:
      return Steering::kFixed;
    case kDrawlingVoice:
      return Steering::kDrawl;
    case kSingingVoice:
      return Steering::kSing;
    case kCustomFollowingVoice:
      return Steering::kFollow;
    default:
      // The fixed and drawling types within 1 to 15 have been taken out by the cases above, so the
      // rest of that range are presets of the pitch follower.
      constexpr int kLastFollowingVoice = 15;
      return voice_type > 0 && voice_type <= kLastFollowingVoice ? Steering::kFollow : Steering::kBypass;
  }
}

// A fresh engine has no format and refuses samples, so both callers go on to
// MISTRA_SoundTouchCalcu_API.
void PitchStage::RenewEngines() {
  for (SoundTouchState::Engine& engine : stretch_.engines) {
    SoundtouchInst* fresh = nullptr;
    createSoundtouchInst(&fresh);
    engine.reset(fresh);
  }
  MISTRA_SoundTouchReset_API(&stretch_);
}

void PitchStage::Reset() {
  RenewEngines();
  MISTRA_SoundTouchCalcu_API(&stretch_);
  MISTRA_pitch_NCCReset_API(&detector_);
  adsp::PitchDeltaReset_API(&follower_);
  MISTRA_FucPitchDeltaReset_API(&song_);
  MISTRA_GeneratorReset_API(&random_);
  undetected_.clear();
  lag_ = drawl_blocks_ = 0;
}

// The follower's learned shifts outlast a new set-up; only Reset returns them to their starting
// values.
void PitchStage::SetUp(const Voice& voice, int sample_rate, int channels) {
  // Samples that wait in the old format would be misread in the new one.
  if (sample_rate != stretch_.sample_rate || channels != stretch_.channels) RenewEngines();
  voice_ = voice;
  steering_ = SteeringOf(voice.type);
  stretch_.sample_rate = sample_rate;
  stretch_.channels = channels;
  stretch_.tuned_for_speech = 1;
  stretch_.pitch = FixedPitchOf(voice);
  stretch_.tempo_change = TempoOf(voice);
  stretch_.passes = voice.type == kVerySlowVoice || voice.type == kDrawlingVoice ? SoundTouchState::kMaxPasses : 1;
  MISTRA_SoundTouchCalcu_API(&stretch_);
  // A drawling voice changes its tempo from block to block, so the tempo set above says nothing
  // about its length.
  keeps_length_ = stretch_.KeepsLength() && steering_ != Steering::kDrawl;

  to_detector_rate_.SetUp(sample_rate, PitchNcc::kSampleRate, /*channels=*/1);
  detector_.elp_threshold = 30;
  detector_.score_threshold = 0.62f;
  MISTRA_pitch_NCCCalcu_API(&detector_);
  follower_.preset = voice.type;
  adsp::PitchDeltaCalcu_API(&follower_);
  song_.segments = adsp::songsheet40;
  MISTRA_FucPitchDeltaCalcu_API(&song_);
}

// Blocks shorter than the detector's repeat its last answer.
int PitchStage::DetectLag(std::span<const int16_t> in) {
  // Needs at least one channel. A stereo block of 320 samples gives 160, taken from the indices 0,
  // 2, 4 and so on.
  left_channel_.resize(in.size() / stretch_.channels);
  for (size_t i = 0; i < left_channel_.size(); ++i) left_channel_[i] = in[i * stretch_.channels];
  const std::span<int16_t> resampled = to_detector_rate_.Run(left_channel_);
  undetected_.insert(undetected_.end(), resampled.begin(), resampled.end());
  // What does not fill a detector block waits for the next call. When several blocks fit, the last
  // one decides the lag.
  while (undetected_.size() >= PitchNcc::kBlock) {
    lag_ = MISTRA_pitch_NCCRun_API(&detector_, undetected_.data());
    undetected_.erase(undetected_.begin(), undetected_.begin() + PitchNcc::kBlock);
  }
  return lag_;
}

// The stored pitch mirrors the engine's, which spares the engine a call when nothing changes.
// Voices that come here run a single pass, so only the first engine is tuned.
void PitchStage::SetPitch(float semitones) {
  if (semitones == stretch_.pitch) return;
  stretch_.pitch = semitones;
  soundtouchSetPitchSemiTonesByFloat(stretch_.engines[0].get(), semitones);
}

void PitchStage::Drawl(bool voiced) {
  constexpr float kBurstChance = 0.1f;
  constexpr int kBurstBlocks = 7;
  constexpr int kPauseBlocks = 12;
  constexpr float kIdlePercent = 0.2f;  // Not zero, so that the audio stays on its way through all passes.
  // Drawn for every block, needed or not, so the random sequence advances by one per block.
  const bool lucky = MISTRA_uniform(&random_, 0, 1) < kBurstChance;
  // A burst starts at 7 and is slow for the counts 7 to 1. The counts 0 to -12 are the pause, and
  // only the block after -12 can start another burst. Unvoiced blocks count too, but run at the
  // idle tempo.
  if (drawl_blocks_ > -kPauseBlocks) {
    --drawl_blocks_;
  } else if (voiced && lucky) {
    drawl_blocks_ = kBurstBlocks;
  }
  const float tempo = voiced && drawl_blocks_ > 0 ? kSlowPassPercent : kIdlePercent;
  if (tempo == stretch_.tempo_change) return;
  stretch_.tempo_change = tempo;
  for (const SoundTouchState::Engine& engine : stretch_.engines) soundtouchSetTempoChange(engine.get(), tempo);
}

PitchStage::Result PitchStage::Run(std::span<const int16_t> in) {
  int lag = 0;
  switch (steering_) {
    case Steering::kBypass:
      return {in, -1};
    case Steering::kFixed:
      break;
    case Steering::kFollow:
      lag = DetectLag(in);
      // The voice's own semitones come on top of the follower's shift for presets as well as for
      // the custom type.
      SetPitch(adsp::PitchDeltaRun_API(&follower_, lag) + voice_.semitones);
      break;
    case Steering::kDrawl:
      // The lag serves only as a voiced flag here, and the result reports 0.
      Drawl(DetectLag(in) != 0);
      break;
    case Steering::kSing:
      SetPitch(MISTRA_FucPitchDeltaRun_API(&song_));
      break;
  }
  // Sized for the longest output a call may deliver, which is why TempoOf limits how slow a voice
  // can be.
  stretched_.resize(SoundTouchState::kMaxStretch * in.size());
  int count = 0;
  MISTRA_SoundTouchRun_API(&stretch_, in.data(), static_cast<int>(in.size()), stretched_.data(), &count);
  return {std::span(stretched_).first(count), lag};
}

}  // namespace orvane
