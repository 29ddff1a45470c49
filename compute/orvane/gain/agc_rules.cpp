// When to hold, raise or cut the gain. Raises need a build-up of evidence of speech; cuts come at once.

#include "compute/orvane/gain/agc_rules.h"

#include <initializer_list>

#include "compute/orvane/base/decibels.h"
#include "compute/orvane/filters/smoothing.h"

namespace orvane::agc {
namespace {

// The order of SimplexState::feedback_adjustments.
enum Adjustment { kLoudLimit, kQuietLimit, kDownHoldLimit, kUpHoldLimit };

constexpr float kHeadroomDb = 5.192746f;
constexpr int kUpHoldMs = 500;
constexpr int kDownHoldMs = 5;
constexpr int kEarlySteps = 5;

struct Rung {
  float below;
  float value;
};

// The value of the first rung that `x` is below.
float Pick(float x, std::initializer_list<Rung> rungs, float otherwise) {
  // Limits must rise along the table, since the search stops at the first match. With {-80, 2.8},
  // {-70, 2.3}, {-60, 1.6}, an x of -75 fails the first and gives 2.3, while -60 itself matches
  // none and falls to `otherwise`.
  for (const Rung& rung : rungs) {
    if (x < rung.below) return rung.value;
  }
  return otherwise;
}

bool Between(float x, float low, float high) { return x > low && x < high; }
bool HasTypicalPitch(const AgcState& s) { return s.pitch_lag >= 36 && s.pitch_lag <= 74; }
float Offset(const AgcState& s, Adjustment which) { return s.detector.feedback_adjustments[which]; }
float OutputWithFeedback(const AgcState& s, const Frame& f) { return f.output + s.detector.feedback_offset; }

float NoiseLevel(AgcState& s, const AgcFrameIn& in) {
  // A positive noise_db counts as no estimate, and the tracked floor stands in for it.
  float noise = s.floor_b.floor;
  if (in.noise_db <= 0) noise = in.noise_db + (s.feedback_mode == 1 ? DbFromGain(s.pregain_scale) : 0);
  // The first estimates may be speech.
  Decay(s.noise_cap_ms);
  // While the cap runs, an estimate of -30 is reported as -40, and one of -50 passes unchanged.
  return s.noise_cap_ms > 0 ? std::min(noise, -40.0f) : noise;
}

// Must run once a frame, because it counts down the noise cap and steps the detector. FarEndHeard
// reads the detector's state, so both detector calls stay ahead of it.
Frame Observe(AgcState& s, const AgcFrameIn& in) {
  Frame f{};
  f.noise = NoiseLevel(s, in);
  const bool feedback_likely = IsAnalog(s) && f.noise > -44 && s.gain > 0.15f;
  MISTRA_SCDetect_Simplex(&s.detector, feedback_likely, s.gain);
  MISTRA_FB_Simplex(&s.detector, s.feedback_mode);
  const float output = in.output_level_db + (feedback_likely && FarEndHeard(s) ? 0.5f : 0);
  const float correction = s.mode_flags & kHeadroom ? kHeadroomDb : 0;
  const float mean = s.mean_level + correction;
  const float floor = s.floor_a.floor + correction;
  if (IsAnalog(s)) {
    f.level = std::min(mean + 3, 0.0f);
    f.floor = std::min(floor + 3, 0.0f);
    f.output = output;
    f.speech = s.speech_level;
    // The limit depends on the volume: noise of -32 is too much at a gain of 0.5, but not at 0.4,
    // where it must pass -31. At 0.3 or less no noise forces a cut.
    f.too_noisy = s.gain > 0.45f ? f.noise > -33 : f.noise > -31 && s.gain > 0.3f;
    f.noisy = f.noise >= (s.gain < 0.4f ? -40 : s.gain <= 0.75f ? -41 : -42);
    return f;
  }
  const float gain_db = DbFromGain(s.gain);
  f.level = std::min(mean - s.target_level_db, 0.0f);
  f.floor = floor - s.target_level_db;
  // The measured output counts while the gain amplifies; at 1 or below the mean level takes its
  // place.
  f.output = (s.gain > 1 ? output : mean) - s.target_level_db;
  // The cap keeps this below 0, so the test for an unknown talker in WatchNearMaximum does not
  // fire on this path.
  f.speech = std::min(s.speech_level - s.target_level_db, -0.0001f);
  f.too_noisy = IsDigital(s) && gain_db > 6 && f.noise > -33;
  f.noisy = IsDigital(s) && f.noise >= (gain_db < 9 ? -40 : gain_db <= 15 ? -42 : -43);
  return f;
}

// Keeps voices in the background from being raised.
void WatchNearMaximum(AgcState& s, const Frame& f) {
  constexpr int kBuildMs = 80;
  // Raise gathers evidence only while this hold runs, so letting it reach 0 is what blocks a
  // background voice.
  Decay(s.near_max_hold);
  if (s.moba_mode != 1 || f.speech >= 0) {
    s.near_max_hold = 1000;
  } else if (s.mean_level <= std::max(s.max_speech_level - 7.5f, f.speech - 6.5f)) {
    // With max_speech_level at -10 and f.speech at -14 the bar is max(-17.5, -20.5) = -17.5. A
    // mean level of -18 restarts the build-up, while the hold goes on running down.
    s.near_max_build = 0;
  } else if (s.near_max_build < kBuildMs) {
    s.near_max_build += kFrameMs;
  } else {
    s.near_max_hold = 1600;
  }
}

// Pauses and frames at the noise floor say nothing about the talker.
bool Holds(const AgcState& s, const Frame& f) {
  float quiet_limit = -95;
  if (IsAnalog(s) && f.noise >= -50 && s.floor_a.floor >= -55 && s.gain >= 0.05f) quiet_limit = -40;
  if (!IsAnalog(s) && f.noise >= -55 && s.elapsed_ms >= kSettledMs) quiet_limit = -38;
  // With the floor at -50, a level of -41 is still taken for noise and one of -40 is not.
  const bool at_floor = f.level <= f.floor + 9.8f && f.level < s.high_limit_db;
  // Decide skips Cut for a held frame, so one that is too noisy or whose output reaches the limit
  // must not be held.
  return (at_floor || f.level < quiet_limit) && !f.too_noisy && OutputWithFeedback(s, f) < s.high_limit_db;
}

void GatherSpeechEvidence(AgcState& s, const Frame& f) {
  const float gain_db = DbFromGain(s.gain);
  const bool high_gain = IsDigital(s) ? gain_db >= 7 : IsAnalog(s) && s.gain >= 0.4f;
  const bool low_gain = IsDigital(s) ? gain_db < 4 : IsAnalog(s) && s.gain < 0.1f;
  const float threshold = high_gain ? 1.5f : IsDigital(s) ? 1.35f : IsAnalog(s) ? 1.4f : 1.5f;
  const bool quiet = f.speech < 0 && f.speech - 18 > s.max_level;
  // Later tests overwrite earlier ones: a low gain with f.speech at -20 and recent voicing ends at
  // 1000, not 1900.
  if (s.periodicity > threshold && !(quiet && high_gain)) s.speech_evidence_hold = 900;
  if (low_gain) s.speech_evidence_hold = 1900;
  if (f.speech < -18 && s.voiced_hold > 80) s.speech_evidence_hold = 1000;
  // Without an analog volume, frames with the far end heard stay out of the window behind
  // recent_max, from which Raise sizes its build-up.
  if (IsAnalog(s) || !FarEndHeard(s)) {
    MISTRA_Max_dbCalcu(&s.recent_max, &s.recent_fill, s.recent_window.data(), s.recent_window.size(), f.level);
  }
}

// A refusal sends the frame to Cut, which drains up_hold, so evidence for a raise fades over
// frames that do not support one.
bool MayRaise(const AgcState& s, const Frame& f) {
  const bool curved = s.mode_flags & kNoiseCurve;
  const bool modest =
      f.level <= f.floor + (curved ? 22 : 25) && f.level < (curved ? 3 : 4) + kLoudLimitDb + Offset(s, kLoudLimit);
  const bool quiet = f.level < -26 + Offset(s, kQuietLimit);
  return (modest || quiet) && OutputWithFeedback(s, f) < s.high_limit_db && !f.noisy &&
         s.detector.reported_effective_echo_state == 0;
}

// In units of the up step, as is the next.
float DigitalRaise(const AgcState& s, const Frame& f, bool early) {
  const bool voiced = s.voiced_hold > 0;
  // The factors multiply: a later raise with noise at -75, speech at -13 and a voiced recent_max
  // of -20 takes 2.3 * 1.2 * 4 = 11.04 up steps.
  if (!early) {
    return Pick(f.noise, {{-80, 2.8f}, {-70, 2.3f}, {-60, 1.6f}}, 1.1f) *
           Pick(f.speech, {{-15, 1.4f}, {-12, 1.2f}}, 1) *
           (voiced ? Pick(s.recent_max, {{-23, 5}, {-18, 4}, {-12, 3}}, 1) : 1);
  }
  // Early on, a talker already near the target gets a small step that ignores noise and voicing.
  // An unknown or zero level falls outside the open range.
  if (Between(f.speech, -7, 0)) return f.speech > -4 ? 0.3f : 0.5f;
  return Pick(f.noise, {{-80, 3}, {-70, 2.3f}, {-60, 1.8f}}, 1.6f) * Pick(f.speech, {{-15, 1.2f}, {-12, 1.1f}}, 1) *
         (voiced ? Pick(s.recent_max, {{-23, 4}, {-18, 3}, {-12, 2}}, 1) : 1);
}

float BoostedRaise(const AgcState& s, const Frame& f, bool early) {
  float factor = early ? Pick(f.noise, {{-80, 1.28f}, {-70, 1.17f}, {-60, 1.12f}}, 1)
                       : Pick(f.noise, {{-80, 1.21f}, {-70, 1.12f}, {-60, 1.05f}}, 1);
  // This replaces the noise factor instead of scaling it. The speech factor below is 1 in this
  // range, so the result is exactly 0.7.
  if (Between(f.speech, -7, 0) && s.gain > 0.5f) factor = 0.7f;
  return factor * (s.voiced_hold > 0 ? Pick(f.speech, {{-15, 1.5f}, {-12, 1.1f}}, 1) : 1);
}

float Raise(AgcState& s, const Frame& f) {
  const bool early = s.up_steps < kEarlySteps;
  // Until the first cut, early raises need no periodic hold.
  const bool periodic = s.periodic_hold > 0 || (early && s.down_steps == 0);
  if (!FarEndHeard(s) && s.speech_evidence_hold > 0 && s.near_max_hold > 0 && periodic) {
    // A recent_max of -20 with a typical pitch adds 180 a frame, so with no offset the third such
    // frame reaches 540 and passes 500.
    s.up_hold += Pick(s.recent_max, {{-18, 100}, {-12, 80}, {-9, 60}}, 20) + (HasTypicalPitch(s) ? 80 : 0);
  }
  if (s.up_hold <= kUpHoldMs + Offset(s, kUpHoldLimit)) return 0;
  s.up_hold = 0;
  // The build-up is already spent at this point, so a loud recent peak costs a whole new one.
  if (s.recent_max >= -2) return 0;
  if (!IsDigital(s) && !Has(s, MicProperty::kReportsBoost | MicProperty::kBoostInDb)) {
    return s.steps.up_step_db * (s.gain > 0.5f ? 0.7f : 1);
  }
  // Adds 1 while early and then 0, so the count stops at kEarlySteps.
  s.up_steps += early;
  return s.steps.up_step_db * (IsDigital(s) ? DigitalRaise(s, f, early) : BoostedRaise(s, f, early));
}

// The first seconds of a call cut hardest, since the start gain is only a guess.
float DigitalCut(const AgcState& s, const Frame& f) {
  const float step = s.steps.down_step_db;
  const float peak = std::max(f.output, f.level);
  // An output far over the target is cut by a fixed number of dB, not by a multiple of the step;
  // the next two stages do the same with lower limits.
  if (s.elapsed_ms < 3000) return f.output > 8 ? 4 : step * (peak > -0.5f ? 3.1f : 1.8f);
  if (s.elapsed_ms < 4500) return f.output > 7 ? 3 : step * (peak > -0.4f ? 2.5f : 1.5f);
  if (s.elapsed_ms < kSettledMs) return f.output > 6 ? 2 : step * 1.3f;
  float factor = f.noise > -35 ? 1 : (f.noise > -40 ? 0.7f : 0.6f) + (peak > -0.4f ? 0.1f : 0);
  if (f.speech < -7) factor = 0.3f;
  // The lower bound outranks the quiet talker's 0.3: an output of 8 is cut by at least 3.2 dB, and
  // one of 6 by at least 1.7.
  return std::max(step * factor, f.output > 7 ? 3.2f : f.output > 5.5f ? 1.7f : 0);
}

float VolumeCut(const AgcState& s, const Frame& f) {
  const bool urgent = f.noise > -35 || (OutputWithFeedback(s, f) > -2.8f && FarEndHeard(s));
  // The quiet talker is tested first, so even an urgent cut shrinks to 0.6 of a step for one.
  return s.steps.down_step_db * (f.speech < -6 ? 0.6f : urgent ? 1.25f : f.noise <= -40 ? 1 : 1.1f);
}

float Cut(AgcState& s, const Frame& f) {
  Decay(s.up_hold);
  const float limit = s.high_limit_db + (s.mode_flags & kNoiseCurve ? 0 : 1.5f);
  if (std::max(f.level, OutputWithFeedback(s, f)) <= limit && !f.too_noisy) {
    // The hold drains at half the rate it fills, so loud frames with short gaps between them still
    // add up to a cut.
    Decay(s.down_hold, kFrameMs / 2);
    return 0;
  }
  s.down_hold += kFrameMs;
  if (s.down_hold <= kDownHoldMs + Offset(s, kDownHoldLimit)) return 0;
  s.down_hold = 0;
  s.down_steps = std::min(s.down_steps + 1, kEarlySteps);
  return -(IsDigital(s) ? DigitalCut(s, f) : VolumeCut(s, f));
}

// After a digital change a raise waits for the whole hold, and a cut for a part of it.
void ApplyWhenDue(AgcState& s, const Frame& f, float proposed) {
  const bool settled = s.elapsed_ms >= kSettledMs;
  const int hold_ms = IsAnalog(s) ? (settled ? 4000 : 2500) : (settled ? 3000 : 600);
  const int cut_wait_ms = f.output > 10  ? (settled ? 360 : 220)
                          : f.output > 7 ? (settled ? 560 : 340)
                          : IsAnalog(s)  ? 200
                                         : (settled ? 800 : 300);
  const bool raises = proposed > s.gain;
  Decay(s.change_hold, raises && s.voiced_hold > 100 ? 2 * kFrameMs : kFrameMs);
  // The hold counts down, so a cut is due once its wait has passed: unsettled, digital and with an
  // output of 12, that is below 600 - 220 = 380. The far end being heard waives the wait for cuts,
  // not for raises.
  const bool due = raises ? s.change_hold == 0 : s.change_hold < hold_ms - cut_wait_ms || FarEndHeard(s);
  // A proposal that is not due is dropped, not queued, and Raise or Cut has already cleared its
  // build-up.
  if (!due || proposed == s.gain) return;
  s.gain = proposed;
  if (!IsAnalog(s)) s.change_hold = hold_ms;
}

}  // namespace

void UpdatePitchHolds(AgcState& s) {
  Decay(s.voiced_hold);
  if (HasTypicalPitch(s)) s.voiced_hold = 180;
  s.periodicity = MISTRA_PeriodAVGRun_API(&s.period, s.pitch_lag, s.pitch.peak);
  if (s.periodicity <= 1.4f) {
    s.periodic_count = 0;
  } else if (s.periodic_count++ > (s.down_steps >= kEarlySteps ? 3 : 2)) {
    // The count is compared before it grows, so the hold starts on the fourth periodic frame in a
    // row, or the fifth after five cuts.
    s.periodic_hold = 2000;
  }
  Decay(s.periodic_hold);
  Decay(s.speech_evidence_hold);
}

int Decide(AgcState& s, std::span<const int16_t> block, AgcFrameIn& in) {
  Frame f = Observe(s, in);
  if (s.mic_type == kAnalogMic) {
    if (!s.initialised) s.restored = IsSavedMicrophone(s);
    LearnNoiseJump(s, f.noise);
  }
  WatchNearMaximum(s, f);
  f.held = Holds(s, f);
  if (!f.held) {
    GatherSpeechEvidence(s, f);
    f.step_db = MayRaise(s, f) ? Raise(s, f) : Cut(s, f);
  }
  in.step_db = f.step_db;

  const BoostChange boost = ChooseBoost(s, f, block);
  const float step = GainFromDb(f.step_db);
  const float proposed = s.gain * step * s.gain_model(&s, s.mic.boost, s.gain, step);
  ApplyWhenDue(s, f, IsAnalog(s) ? LimitVolumeChange(s, proposed, f.noise) : proposed);
  // Applied after ApplyWhenDue, so no hold delays the gain's answer to a new boost.
  if (boost.db != 0) s.gain = std::max(s.gain * MISTRA_volSmoothgain(boost.db), s.learned_floor_gain);
  return boost.steps;
}

}  // namespace orvane::agc
