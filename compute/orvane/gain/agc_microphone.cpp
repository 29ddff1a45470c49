// The rules for a microphone's own controls: its boost, and how far its volume may move.

#include <cmath>

#include "compute/orvane/gain/agc_rules.h"
#include "compute/orvane/gain/gain_curves.h"

namespace orvane::agc {
namespace {

using enum MicProperty::Flag;

// A window restarted at this count runs 100 frames longer before it is cleared. Events go on
// counting meanwhile.
constexpr int kRestAfterRequest = -100;  // Frames.
constexpr int kRaiseWindowFrames = 240;
constexpr int kFirstLearnedPercent = 80;

// The row of the noise tables for the present boost: a boost of 20 with a minimum of 0 and steps
// of 10 gives 2.
int BoostIndex(const AgcState& s) {
  const MicProperty& mic = s.mic.property;
  const float index = Has(s, kBoostInSteps) ? (s.mic.boost - mic.boost_min) / mic.boost_step
                      : Has(s, kBoostInDb)  ? s.mic.boost / mic.extra_gain_step_db
                                            : 0;
  // fmax turns a NaN, as from a zero range over a zero step, into 0, and fmin keeps the index
  // inside the tables.
  return static_cast<int>(std::fmin(std::fmax(index, 0.0f), MicMemory::kBoosts - 1.0f));
}

// Some microphones fall silent at their highest boost.
void LearnBoostCap(AgcState& s, const Frame& f) {
  // Quiet frames do not clear loud_frames; a raise of the boost does, in ChooseBoost. So it tells
  // whether the present boost has been heard to work.
  if (f.level >= -80.5f) {
    s.quiet_boost_count = 0;
    s.loud_frames = std::min(s.loud_frames + 1, 35);
    return;
  }
  const bool stepped = Has(s, kBoostInSteps);
  const bool high = stepped ? BoostPosition(s, s.mic.boost) > 0.8f : Has(s, kReportsBoost) && s.mic.boost > 0.5f;
  // The order matters: quiet frames are counted only at a high boost that has not yet proved
  // itself with 30 loud frames. The 21st sets the cap.
  if (s.loud_frames >= 30 || !high || ++s.quiet_boost_count <= 20) return;
  // One step below the present boost, or no boost at all where it cannot be set in steps.
  s.boost_cap = stepped ? s.mic.boost - s.mic.property.boost_step : 0;
}

// The volume is low, and still has to be cut.
bool WantsLessBoost(AgcState& s, const Frame& f, std::span<const int16_t> block) {
  Live::CutWindow& window = s.cut_window;
  if (++window.clip_frames > s.steps.window_frames) window = {};
  // The cheap tests come first, so the clipping detector runs only at a low volume and outside a
  // hold.
  const bool clips =
      !f.held && s.gain < 0.55f && MISTRA_ClippingDetec(block.data(), block.size(), s.channels, s.sample_rate) > 0;
  window.low_gain_frames += s.gain < s.steps.low_gain_limit;
  // A frame that is both cut and clipped counts twice.
  window.clip_events += (f.step_db < 0) + clips;
  // Both counts must be exceeded within one window: with limits of 65 and 4, that takes 66 frames
  // of low gain and 5 events.
  if (window.low_gain_frames <= s.steps.low_gain_count || window.clip_events <= s.steps.event_count) return false;
  window = {.clip_frames = kRestAfterRequest};
  return true;
}

// The volume is at its top in a quiet room, and still has to be raised.
bool WantsMoreBoost(AgcState& s, const Frame& f) {
  Live::RaiseWindow& window = s.raise_window;
  if (++window.frames > kRaiseWindowFrames) {
    // A weak recent maximum gives the new window a head start. At -30 dB the shortfall is 21,
    // worth one event; at -40 dB it is 31, worth two.
    const float shortfall = Has(s, kBoostInSteps | kBoostInDb) ? kLoudLimitDb - s.recent_max : 0;
    window = {.loud_events = (shortfall > 16) + (shortfall > 24)};
  }
  window.window_floor_min = std::min(window.window_floor_min, f.floor);
  window.window_r_max = std::max(window.window_r_max, f.level);
  // A raise wanted at the top of the volume counts double while the window's loudest level is
  // below -29 dB.
  if (f.step_db > 0 && s.gain > 0.95f) window.loud_events += kLoudLimitDb > window.window_r_max + 20 ? 2 : 1;
  // The lowest floor of the window must be under -40 dB, so steady noise does not lead to more
  // boost.
  if (window.loud_events <= s.steps.loud_count || window.window_floor_min >= -40) return false;
  window = {.frames = kRestAfterRequest};
  return true;
}

// Looks for a crossing from below; a volume already at the limit is not held by it.
bool NearsNoiseJump(const AgcState& s, float proposed, float noise_db) {
  constexpr float kDistance = 0.2f;
  const float limit = s.mic.jump_gain[BoostIndex(s)] - kDistance;
  if (proposed >= limit && s.gain < limit) return true;
  const float saved_limit = s.saved.jump_gain[BoostIndex(s)] - kDistance;
  return s.restored && noise_db > -58 && proposed >= saved_limit && s.gain < saved_limit;
}

}  // namespace

float BoostPosition(const AgcState& s, float boost) {
  const MicProperty& mic = s.mic.property;
  return boost /
         (Has(s, kBoostInSteps) ? mic.boost_max - mic.boost_min : mic.extra_gain_max_db - mic.extra_gain_min_db);
}

bool IsSavedMicrophone(const AgcState& s) {
  const MicProperty& now = s.mic.property;
  const MicProperty& saved = s.saved.property;
  return saved.mic_flags == now.mic_flags && saved.boost_min == now.boost_min && saved.boost_max == now.boost_max &&
         saved.boost_step == now.boost_step;
}

BoostChange ChooseBoost(AgcState& s, const Frame& frame, std::span<const int16_t> block) {
  if (!Has(s, kReportsBoost | kBoostInDb)) return {};
  // boost_db changes at the end of this function, so the thresholds follow on the next frame.
  if (s.boost_db != s.boost_db_prev) {
    if (Has(s, kBoostInSteps | kBoostInDb))
      MISTRA_BoostChangeFeedbackParameter(&s.steps, BoostPosition(s, s.mic.boost));
    s.boost_db_prev = s.boost_db;
  }
  LearnBoostCap(s, frame);
  // Both functions run on each call and keep their windows moving. If both ask, the requests
  // cancel out.
  int request = WantsMoreBoost(s, frame) - WantsLessBoost(s, frame, block);
  // On the first frame, a boost below the saved one overrides the windows and asks for a raise.
  if (s.restored && !s.initialised && s.mic.boost < s.saved.boost) request = 1;

  BoostChange change;
  int db_steps = 0;
  change.db = MISTRA_boostdB(&s, request, &change.steps, &db_steps, s.mic.boost, s.boost_cap);
  s.boost_db += change.db;
  s.mic.boost += change.db;
  // The new boost has yet to prove that it is not silent, which LearnBoostCap judges by this
  // count.
  if (change.steps > 0) s.loud_frames = 0;
  return change;
}

// Near the top of their range some microphones switch in a noisy amplifier.
void LearnNoiseJump(AgcState& s, float noise_db) {
  const int boost = BoostIndex(s);
  auto& noise = s.mic.noise_at_gain[boost];
  // A gain of 0.875 becomes 87 and so entry 7. Volumes below 80 % are not recorded.
  const int volume = static_cast<int>(s.gain * 100) - kFirstLearnedPercent;
  if (volume >= 0 && volume < MicMemory::kVolumes) noise[volume] = noise_db;
  // Going downwards lets the lowest leap win. With -50 dB at 87 % and -38 dB at 88 %, the jump is
  // set to 0.88. Without a leap the earlier value stays.
  for (int i = MicMemory::kVolumes - 1; i > 0; --i) {
    const bool leaps = noise[i] > -39.5f && noise[i] < 0 && noise[i] - noise[i - 1] > 8.5f;
    if (leaps) s.mic.jump_gain[boost] = (i + kFirstLearnedPercent) / 100.0f;
  }
}

// The higher the volume and the noise, the smaller the steps.
float LimitVolumeChange(const AgcState& s, float proposed, float noise_db) {
  const float now = s.gain;
  // Each limit is measured from the present gain, so applying several leaves the tightest in
  // force.
  const auto limit = [&](float cut, float raise, float ceiling = INFINITY) {
    proposed = std::min(std::clamp(proposed, now - cut, now + raise), ceiling);
  };
  // At a gain of 0.93 and noise of -55 dB, a proposal of 1.1 becomes 0.99 here and 0.94 in the
  // next step.
  const float widest = noise_db <= -58 ? 0.12f : 0.06f;
  limit(widest, widest);
  if (now > 0.92f) {
    limit(0.04f, noise_db > -60 ? 0.01f : 0.03f);
  } else if (now > 0.87f) {
    noise_db > -60 ? limit(0.04f, noise_db > -50   ? 0.01f
                                  : noise_db > -55 ? 0.02f
                                                   : 0.025f)
                   : limit(0.05f, 0.04f, 0.95f);
    // Holds the volume where it is instead of stopping short of the jump.
    if (NearsNoiseJump(s, proposed, noise_db)) return now;
  } else if (now > 0.82f) {
    // The ceilings in these bands lie above the present gain, so they shorten a raise but never
    // force a cut.
    noise_db > -56 ? limit(0.04f, 0.025f) : limit(0.05f, 0.05f, 0.95f);
  } else if (std::max(now, proposed) > 0.75f) {
    noise_db > -54 ? limit(0.05f, 0.035f) : limit(0.05f, 0.1f, 0.85f);
  }
  return proposed;
}

// Some microphones fall silent below a certain volume. Finds the lowest that works, and stays above it.
void LearnVolumeFloor(AgcState& s, float output_db) {
  constexpr int kActiveFrames = 100;
  constexpr int kQuietFrames = 25;
  constexpr int kQuietPeriods = 4;
  // Levels between -80 and -78 dB count neither as active nor as quiet, though they do end a quiet
  // run.
  if (output_db > -78) s.active_count = std::min(s.active_count, kActiveFrames) + 1;
  // More than 100 active frames show that this volume works. One that the host has changed proves
  // nothing here.
  if (s.active_count > kActiveFrames && s.gain < s.learned_floor_gain && !s.host_volume_changed) {
    s.learned_floor_gain = s.gain;
    s.active_count = 0;
  }
  s.quiet_count = output_db <= -80 ? s.quiet_count + 1 : 0;
  if (s.quiet_count == kQuietFrames) {
    s.quiet_count = 0;
    // A volume at or above the learned floor has been heard to work, so silence there is not
    // blamed on it.
    if (s.gain > s.quiet_floor_gain && s.gain < s.learned_floor_gain) s.quiet_floor_gain = s.gain;
    // Creeps upwards by 0.01 for each 25 quiet frames, until it reaches the learned floor or 0.4.
    if (s.gain < std::min(s.learned_floor_gain, 0.4f)) s.gain += 0.01f;
    s.quiet_periods = std::min(s.quiet_periods + 1, kQuietPeriods);
  }
  // If silence starts at 0.20 and nothing else moves the gain, four periods put the quiet floor at
  // 0.23 and the gain at 0.243. The count is not lowered again before a reset, so the bound stays.
  if (s.quiet_periods >= kQuietPeriods) s.gain = std::max(s.gain, s.quiet_floor_gain + 0.013f);
}

}  // namespace orvane::agc
