/*
 * Steers a target microphone setting from two signals: clipping in raw blocks asks for less, and
 * voiced speech that stays low in cleaned blocks asks for more. The raw block has to come first,
 * because its stored result can veto a raise. Adjustments move target_ and leave the device alone;
 * the setters bring in what the device reports, and the getters hand the target out. Boost moves
 * only after repeated requests at the end of the volume range.
 */
#include "rtc/audio/dsp_processing/audio_analog_agc_processor.h"

#include <algorithm>
#include <utility>

#include "rtc/audio/dsp_processing/audio_3a_processor.h"

namespace mistra::audio {
namespace {

using enum DeviceVolumeDBAdjust;

constexpr float kEpsilon = 0.00001f;
constexpr float kMaxStepUpDb = 5;
constexpr float kMaxStepDownDb = 3;

constexpr int kClipMagnitude = 15000;
constexpr float kClipRatio = 0.08f;  // Of the samples of one second.

constexpr size_t kLevelWindowBlocks = 200;
constexpr int kLeastVoicedBlocks = 61;
constexpr int kLoudPeak = 4000;
constexpr int kLeastLoudBlocks = 7;

constexpr size_t kBlocksPerPeak = 5;
constexpr size_t kPeakHistorySize = 60;
constexpr int kLeastGoodPeaks = 12;
constexpr size_t kMaxGoodStates = 3;
constexpr int kGoodStateBlocks = 9000;  // One is forgotten every three minutes.
constexpr int kExcusesOfGoodState = 2;

// Adjustments that are asked for at the end of the range before the boost moves.
constexpr int kBoostDownWait = 20;
constexpr int kBoostUpWait = 10;

// The equality test is needed for infinities: volume_db starts as INFINITY, and the difference of
// two infinities is NaN, which fails the second test.
bool IsNear(float a, float b) { return a == b || std::abs(a - b) <= kEpsilon; }
bool IsGoodPeak(int peak) { return peak > 6000 && peak < 16000; }
long Percent(int volume) { return std::lround(volume * 100.0 / DeviceVolumeGainInfo::kMaxVolume); }

bool IsLouder(const DeviceVolumeGainInfo& a, const DeviceVolumeGainInfo& b) {
  return IsNear(a.boost_level, b.boost_level) ? a.volume_db > b.volume_db : a.boost_level > b.boost_level;
}

int LeftPeak(const AudioFrame& frame) {
  const std::span<const int16_t> samples = frame.samples();
  int peak = 0;
  for (size_t i = 0; i < samples.size(); i += frame.channels) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

}  // namespace

bool DeviceVolumeGainInfo::operator==(const DeviceVolumeGainInfo& other) const {
  return volume == other.volume && IsNear(volume_db, other.volume_db) && IsNear(boost_level, other.boost_level);
}

void AudioAnalogAGCProcessor::InitDeviceVolumeGainInfo(int volume, const AudioDeviceAGCInfo::VolumeGainInfo& range,
                                                       const AudioDeviceAGCInfo::BoostInfo& boost) {
  range_ = range;
  boost_ = boost;
  current_ = last_seen_ = target_ = {volume, range.current_db, boost.current};
}

void AudioAnalogAGCProcessor::SetVolume(int volume) {
  if (volume == current_.volume) return;
  // Compared in whole percent, so a tiny difference is no raise: 32768 and 33000 of 65535 both
  // round to 50, and the target stays.
  if (Percent(volume) > Percent(target_.volume)) target_.volume = volume;
  // The former value goes to last_seen_, which makes LearnGoodLevels notice the change and drop
  // the peaks gathered under it.
  last_seen_.volume = std::exchange(current_.volume, volume);
}

void AudioAnalogAGCProcessor::SetVolumeDB(float db) {
  if (IsNear(db, current_.volume_db)) return;
  // With the target at 10, a report of 15 makes it 15 and a report of 5 leaves it. A repeated
  // report has returned above, so a device that has not yet followed a lowered target does not
  // pull it up again.
  target_.volume_db = std::max(target_.volume_db, db);
  last_seen_.volume_db = std::exchange(current_.volume_db, db);
}

void AudioAnalogAGCProcessor::SetBoostInfo(const AudioDeviceAGCInfo::BoostInfo& boost) {
  if (!boost_supported_ || IsNear(boost.current, current_.boost_level)) return;
  target_.boost_level = std::max(target_.boost_level, boost.current);
  last_seen_.boost_level = std::exchange(current_.boost_level, boost.current);
  boost_ = boost;
}

std::optional<float> AudioAnalogAGCProcessor::GetVolumeDB() {
  if (!range_) return std::nullopt;
  target_.volume_db = OnGrid(target_.volume_db);
  if (IsNear(target_.volume_db, current_.volume_db)) return std::nullopt;
  return target_.volume_db;
}

std::optional<float> AudioAnalogAGCProcessor::GetBoostLevel() const {
  return boost_supported_ ? std::optional(target_.boost_level) : std::nullopt;
}

void AudioAnalogAGCProcessor::ProcessCaptureSrcData(const AudioFrame& frame) {
  CheckAudioFormat(frame);
  last_capture_result_ = CheckCaptureSrcData(frame);
  AdjustVolumeDB(last_capture_result_);
}

void AudioAnalogAGCProcessor::ProcessAfterAecAnsData(const AudioFrame& frame, float speech_ratio) {
  CheckAudioFormat(frame);
  const DeviceVolumeDBAdjust adjust = CheckDataAfterAecAns(frame, speech_ratio);
  if (last_capture_result_ != kVolumeDown) AdjustVolumeDB(adjust);
}

void AudioAnalogAGCProcessor::CheckAudioFormat(const AudioFrame& frame) {
  if (frame.metadata() == history_.format) return;
  window_ = {};
  history_ = {.format = frame.metadata()};
}

DeviceVolumeDBAdjust AudioAnalogAGCProcessor::CheckCaptureSrcData(const AudioFrame& frame) {
  const std::span<const int16_t> samples = frame.samples();
  for (int channel = 0; channel < frame.channels; ++channel) {
    for (size_t i = channel; i < samples.size(); i += frame.channels) {
      window_.clip_counts[channel] += std::abs(samples[i]) > kClipMagnitude;
    }
  }
  window_.samples += frame.SamplesPerChannel();
  if (window_.samples < frame.sample_rate) return kNoAdjust;

  // One channel is enough. At 48000 Hz it needs more than 3840 loud samples in the second, however
  // quiet the other channel is.
  const bool clipped = std::ranges::max(window_.clip_counts) > kClipRatio * window_.samples;
  window_.samples = 0;
  window_.clip_counts = {};
  if (!clipped) return kNoAdjust;
  clip_state_ = current_;
  return kVolumeDown;
}

DeviceVolumeDBAdjust AudioAnalogAGCProcessor::CheckDataAfterAecAns(const AudioFrame& frame, float speech_ratio) {
  auto& good_states = history_.good_level_states;
  if (++history_.block_count % kGoodStateBlocks == 0 && !good_states.empty()) good_states.pop_front();
  const int peak = LeftPeak(frame);
  LearnGoodLevels(peak);
  if (!IsSpeechTooQuiet({peak, speech_ratio > kVoicedRatio}) || IsExcusedByGoodLevel()) return kNoAdjust;
  // With the window empty, another 201 blocks, about four seconds, must be heard before the next
  // raise.
  window_ = {};
  return kVolumeUp;
}

void AudioAnalogAGCProcessor::LearnGoodLevels(int peak) {
  if (current_ != last_seen_) {
    window_.block_peaks.clear();
    history_.peaks.clear();
    last_seen_ = current_;
  }
  // Five stored blocks become one peak when the sixth arrives. Once 60 peaks are held, 12 good
  // ones make the present setting a good state and the list starts over; with fewer, the oldest
  // peak makes room.
  if (window_.block_peaks.size() == kBlocksPerPeak) {
    if (history_.peaks.size() == kPeakHistorySize) {
      if (std::ranges::count_if(history_.peaks, IsGoodPeak) < kLeastGoodPeaks) {
        history_.peaks.pop_front();
      } else {
        if (history_.good_level_states.size() == kMaxGoodStates) history_.good_level_states.pop_front();
        history_.good_level_states.push_back(current_);
        history_.peaks.clear();
      }
    }
    history_.peaks.push_back(std::ranges::max(window_.block_peaks));
    window_.block_peaks.clear();
  }
  window_.block_peaks.push_back(peak);
}

bool AudioAnalogAGCProcessor::IsSpeechTooQuiet(BlockLevel level) {
  window_.levels.push_back(level);
  if (window_.levels.size() <= kLevelWindowBlocks) return false;
  window_.levels.pop_front();
  const auto is_loud_voice = [](const BlockLevel& block) { return block.voiced && block.peak > kLoudPeak; };
  // Both counts run over the same 200 blocks: 80 voiced blocks with 6 loud ones are too quiet,
  // with 7 they are not, and 60 voiced blocks are too few to judge.
  return std::ranges::count_if(window_.levels, &BlockLevel::voiced) >= kLeastVoicedBlocks &&
         std::ranges::count_if(window_.levels, is_loud_voice) < kLeastLoudBlocks;
}

// A setting at which speech has been good is not given up at the first quiet stretch.
bool AudioAnalogAGCProcessor::IsExcusedByGoodLevel() {
  // Triggers at settings that are not in the list count too. For a listed setting, 0 or 1 earlier
  // triggers excuse it; at 2 the entry is erased and the raise goes ahead.
  const int earlier_triggers = history_.quiet_trigger_count++;
  const auto state = std::ranges::find(history_.good_level_states, current_);
  if (state == history_.good_level_states.end()) return false;
  if (earlier_triggers < kExcusesOfGoodState) return true;
  history_.quiet_trigger_count = 0;
  history_.good_level_states.erase(state);
  return false;
}

void AudioAnalogAGCProcessor::AdjustVolumeDB(DeviceVolumeDBAdjust adjust) {
  // The steps below read range_ without asking again, so this check has to stay in front of them.
  if (!range_) return;
  if (adjust == kVolumeDown) Lower();
  if (adjust == kVolumeUp) Raise();
}

void AudioAnalogAGCProcessor::Lower() {
  float& db = target_.volume_db;
  if (db > range_->max_db) return;
  const float floor = GetMinDB();
  if (current_.volume_db > floor) {
    // In a range of 0 to 30 with a floor of 12, a target of 20 has 8 to go: 4 halves plus 0.5 make
    // a step of 2.5, down to 17.5.
    db = std::max(floor, db - GetStepDB(db - floor, kMaxStepDownDb));
    history_.lower_wait_count = 0;
    return;
  }
  if (!boost_supported_ || ++history_.lower_wait_count < kBoostDownWait) return;
  history_.lower_wait_count = 0;
  const float boost = current_.boost_level - boost_.step;
  // Boost stays at least one step above its minimum: with a minimum of 0 and a step of 10 it may
  // go from 20 to 10, but not to 0.
  if (boost < boost_.min + boost_.step) return;
  target_.boost_level = boost;
  db = range_->max_db;
}

void AudioAnalogAGCProcessor::Raise() {
  const float db = target_.volume_db;
  if (!clip_state_) return RaiseBy(GetStepDB(range_->max_db - db, kMaxStepUpDb), kBoostUpWait);
  // Up to the clipped setting the step shrinks with the distance, so 16 moves towards 20 by 1.5.
  // At a lower boost the decibels do not compare, and the largest step is used.
  if (!IsLouder(target_, *clip_state_)) {
    const bool same_boost = IsNear(target_.boost_level, clip_state_->boost_level);
    return RaiseBy(same_boost ? GetStepDB(clip_state_->volume_db - db, kMaxStepUpDb) : kMaxStepUpDb, kBoostUpWait);
  }
  // Beyond the setting that clipped it goes gently, and forgets that setting at the second step.
  constexpr float kCautiousStepDb = 1;
  if (history_.clip_recovery_count++ > 0) {
    history_.clip_recovery_count = 0;
    clip_state_.reset();
  }
  RaiseBy(kCautiousStepDb, 2 * kBoostUpWait);
}

void AudioAnalogAGCProcessor::RaiseBy(float step, int wait_limit) {
  float& db = target_.volume_db;
  if (db < range_->max_db) {
    db = std::min(range_->max_db, db + step);
    history_.raise_wait_count = 0;
    return;
  }
  if (!boost_supported_ || ++history_.raise_wait_count < wait_limit) return;
  history_.raise_wait_count = 0;
  const float boost = current_.boost_level + boost_.step;
  if (boost > boost_.max) return;
  target_.boost_level = boost;
  // The volume gives back part of the boost step, so that both together grow by 5: with a maximum
  // of 30 and a boost step of 10 it goes to 25, unless the floor is higher.
  db = std::max(GetMinDB(), kMaxStepUpDb + range_->max_db - boost_.step);
}

float AudioAnalogAGCProcessor::GetMinDB() const {
  constexpr float kShareOfRange = 0.4f;
  return std::isfinite(range_->reference_db) ? range_->reference_db
                                             : std::lerp(range_->min_db, range_->max_db, kShareOfRange);
}

// About a quarter of the distance, in half decibels.
float AudioAnalogAGCProcessor::GetStepDB(float distance, float limit) const {
  constexpr float kHalfDb = 0.5f;
  constexpr float kLeastShareOfRange = 0.05f;
  const float least = std::min(kHalfDb, (range_->max_db - range_->min_db) * kLeastShareOfRange);
  return std::min(limit, std::trunc(distance / 2) * kHalfDb + least);
}

float AudioAnalogAGCProcessor::OnGrid(float db) const {
  // The ends are returned as they are, on the grid or not. Between them, from 0 in steps of 1.5, a
  // target of 10 becomes 10.5.
  if (db <= range_->min_db) return range_->min_db;
  if (db >= range_->max_db) return range_->max_db;
  if (IsNear(range_->step_db, 0)) return db;
  return range_->min_db + std::round((db - range_->min_db) / range_->step_db) * range_->step_db;
}

}  // namespace mistra::audio
