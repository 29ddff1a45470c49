/*
 * Measures blocks of 16-bit audio, derives a digital gain or a microphone volume from them, and
 * can compress or gate the output. The owner resets the state, writes its settings, calls
 * MISTRA_AGCCalcu_API and then MISTRA_AGCRun_API for each block. Levels come from a working copy
 * scaled by the pregain, while the built-in pitch search and the speech level use the untouched
 * input. These measurements precede ChooseGain, which decides from the state they leave behind.
 * The MISTRA_GetNoise functions use the same state as a plain level and noise meter.
 */
#include "compute/orvane/gain/agc_core.h"

#include <cmath>
#include <numeric>

#include "compute/orvane/base/decibels.h"
#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/pieces.h"
#include "compute/orvane/filters/high_pass_tables.h"
#include "compute/orvane/gain/agc_rules.h"
#include "compute/orvane/gain/gain_curves.h"

using namespace orvane;
using namespace orvane::agc;

namespace {

using Block = std::array<int16_t, 2 * kPieceFrames>;
using Levels = std::array<float, kPieceFrames>;

constexpr int kWideRate = 32000;
constexpr int kFloorAWindow = 120;
constexpr int kFloorBWindow = 100;
constexpr float kMeterFallMs = 300;
constexpr float kMaxPregain = 10;

// A rate without a table leaves the filter's coefficients untouched. There is one channel because
// FindPitch extracts one before it filters.
void ConfigureWeighting(AgcState& s) {
  const struct {
    int rate;
    const SectionTable &numerator, &denominator;
  } tables[] = {{8000, MISTRA_NUM8, MISTRA_DEN8},      {16000, MISTRA_NUM16, MISTRA_DEN16},
                {24000, MISTRA_NUM24, MISTRA_DEN24},   {32000, MISTRA_NUM32, MISTRA_DEN32},
                {44100, MISTRA_NUM441, MISTRA_DEN441}, {48000, MISTRA_NUM48, MISTRA_DEN48}};
  s.weighting.channels = 1;
  for (const auto& table : tables) {
    if (table.rate != s.sample_rate) continue;
    MISTRA_FilterCalcu_API_FromMatlabTable(&s.weighting, table.numerator.data(), table.denominator.data(), 6,
                                           kFilterSections);
  }
}

void ConfigurePitch(AgcState& s) {
  s.resampler.input_rate = s.sample_rate;
  s.resampler.output_rate = PitchNcc::kSampleRate;
  s.resampler.channels = 1;
  s.resampler.filter_order = 10;
  s.resampler.kind = s.sample_rate == 44100 ? 2 : 0;
  MISTRA_ResampleCalcu_API(&s.resampler);
  MISTRA_SetELPThreshold(&s.pitch, 35);
  MISTRA_pitch_NCCCalcu_API(&s.pitch);
}

// The periodicity is a frame's own score, once three frames in a row have had a steady pitch.
void ResetPeriodicity(PitchAvg& period) {
  period = {};
  period.delay = period.before = period.window = 1;
  period.min_run = 2;
  period.up_limit = period.down_limit = period.next_up_limit = period.next_down_limit = 20;
}

// Each half is summed over frames / 2 values, hence the factor of 2: for 320 frames, 160 values *
// 2 / 320 is their mean. `frames` must not be zero.
FrameLevels Summarise(const Levels& levels, int frames) {
  const auto middle = levels.begin() + frames / 2;
  const auto end = levels.begin() + frames;
  const float first = std::accumulate(levels.begin(), middle, 0.0f) * 2 / frames;
  const float second = std::accumulate(middle, end, 0.0f) * 2 / frames;
  return {first, second, (first + second) / 2, std::max(*std::max_element(levels.begin(), end), -140.0f)};
}

int DetectVoice(AgcState& s, const FrameLevels& levels) {
  s.mean_level = levels.mean;
  s.max_level = levels.max;
  // Far speech would lift the noise floors through its echo, so they stand still while it is
  // heard, except while noise_cap_ms is still running.
  if (!FarEndHeard(s) || s.noise_cap_ms > 0) {
    MISTRA_noise_db3(0, &s.floor_a, kFloorAWindow, levels.mean);
    MISTRA_noise_db3(0, &s.floor_b, kFloorBWindow, levels.max);
  }
  // Nothing here needs the detector in this state, so the frame counts as voice.
  if (s.feedback_mode < 1 && s.bypass && !(s.mode_flags & (kForceVad | kCurveFollowsVad | kEchoCurve))) return 1;
  return MISTRA_AGCVAD(&s.vad_flag, &s.vad_hang, s.floor_b.floor, levels.first_half, levels.second_half, levels.mean);
}

void MeasureSpeechLevel(AgcState& s, int16_t* in, int count) {
  MISTRA_PESVRun_API(&s.pesv, in, count);
  s.speech_level = MISTRA_Statistics_API(&s.pesv);
  // The running maximum ignores implausible levels and the first 500 frames, while the statistics
  // are still thin.
  if (s.speech_level > -60 && s.speech_level < 0 && s.pesv.frames > 500) {
    s.max_speech_level = std::max(s.max_speech_level, s.speech_level);
  }
}

// Of the last channel, without its lowest frequencies.
int FindPitch(AgcState& s, const int16_t* in, int frames) {
  // `narrow` starts as zeros: the search reads silence if there is neither an external resampler
  // nor a high enough rate.
  Block weighted, narrow{};
  // For stereo this picks entries 1, 3, 5 and so on.
  for (int i = 0; i < frames; ++i) weighted[i] = in[(i + 1) * s.channels - 1];
  MISTRA_FilterRun_API(&s.weighting, weighted.data(), frames, weighted.data());
  int written = 0;
  if (s.resampler_for_agc) {
    MISTRA_orvane_resample_run(s.resampler_for_agc, weighted.data(), frames, narrow.data());
  } else if (s.sample_rate >= PitchNcc::kSampleRate) {
    MISTRA_ResampleRun_API(&s.resampler, weighted.data(), frames, narrow.data(), &written);
  }
  return MISTRA_pitch_NCCRun_API(&s.pitch, narrow.data());
}

// A restored gain word of 131070 gives a gain of 2. One outside the microphone's range is dropped
// for the initial gain.
float FirstDigitalGain(AgcState& s) {
  constexpr float kMaxRestoredGain = 8.912509f;
  const MicProperty& mic = s.mic.property;
  if (s.restored && s.saved_volume > 0) {
    const float saved = s.saved_volume / kFullVolume;
    if (saved < mic.min_gain || saved > mic.max_gain) return GainFromDb(s.init_gain_db);
    // Credits time towards kSettledMs: of 15000 ms, 4500 remain, or 225 frames without far speech.
    s.elapsed_ms += 10500;
    return std::min(saved, kMaxRestoredGain);
  }
  // Without a saved gain, both settings are first brought into the range that the microphone can
  // reach, and stay so in the state.
  for (float* db : {&s.init_gain_db, &s.target_level_db}) {
    *db = std::clamp(*db, DbFromGain(mic.min_gain), DbFromGain(mic.max_gain));
  }
  return GainFromDb(s.init_gain_db);
}

float FirstVolume(AgcState& s) {
  constexpr float kDefaultVolume = 0.9f;
  if (!s.restored) return kDefaultVolume;
  // With less boost than in the saved session, the volume starts at its top.
  if (s.mic.boost < s.saved.boost) {
    s.elapsed_ms += 3000;
    return 1;
  }
  const float saved = s.saved.property.analog_level;
  // Written as a negated range so that a NaN from the saved record also falls back to the default.
  if (!(saved >= 1 && saved <= kFullVolume)) return kDefaultVolume;
  s.elapsed_ms += 1500;
  // A saved level of 13107 is 0.2 of full volume and is lifted to 0.4.
  return std::max(saved / kFullVolume, 0.4f);
}

// Cuts during far speech mean that the echo is too loud. Measuring the input as louder keeps the volume down for good.
void LearnPregain(AgcState& s) {
  constexpr int kCutsPerStep = 5;
  constexpr float kTwoDb = 1.2589254f;
  s.detector.reference_level = s.gain;
  // The count wraps at five, so each fifth cut raises the scale: from 1.122 to about 1.41, and so
  // on up to kMaxPregain. At the lowest volume that step is skipped, not postponed.
  s.pregain_count = (s.pregain_count + 1) % kCutsPerStep;
  if (s.pregain_count == 0 && s.gain > s.mic.property.min_volume + 0.01f) {
    s.pregain_scale = std::min(s.pregain_scale * kTwoDb, kMaxPregain);
  }
}

void ChooseGain(AgcState& s, std::span<const int16_t> work, AgcFrameIn& in, AgcFrameOut& out) {
  s.detector.scene_measure = kMaxPregain;
  s.detector.scene_limit = s.pregain_scale;
  // Has to run while `initialised` is still false on the first frame, because ChooseBoost tests
  // it. The starting gain then replaces whatever gain was there.
  const int boost_steps = Decide(s, work, in);
  if (!s.initialised && IsDigital(s)) s.gain = FirstDigitalGain(s);
  if (!s.initialised && IsAnalog(s)) s.gain = FirstVolume(s);
  s.initialised = true;
  // May raise the gain, so it comes before MISTRA_MicAdjust receives it.
  if (IsAnalog(s)) LearnVolumeFloor(s, in.output_level_db);

  const float old_volume = s.mic.property.analog_level;
  // The voice flag is passed in the middle, but its word is not copied back.
  int32_t words[] = {out.gain_word, out.vad_flag, out.volume};
  MISTRA_MicAdjust(&s.mic.property, words, boost_steps, 0, &s.gain);
  out.gain_word = words[0];
  out.volume = words[2];
  // LearnVolumeFloor counts active frames as evidence for one volume, so a change of volume starts
  // the count again.
  if (s.mic.property.analog_level != old_volume) s.active_count = 0;
  if (FarEndHeard(s) && in.step_db < 0) LearnPregain(s);
}

void Gate(AgcState& s, const Block& work, int count, int16_t* out) {
  constexpr int kOpenFrames = 4;
  const bool amplified = s.mic_type != kNoMic && s.mic_type != 4 && s.gain > 18;
  // A loud frame sets the count to 4. The next three quiet frames still pass, and the fourth
  // closes the gate.
  s.gate_countdown = s.max_level > (amplified ? -42 : -40) ? kOpenFrames : std::max(s.gate_countdown - 1, 0);
  if (s.gate_countdown > 0) return;
  const int divisor = IsDigital(s) ? 32 : 4;
  // Overwrites the output from the working copy, so a closed gate also discards what the
  // compressor wrote.
  for (int i = 0; i < count; ++i) out[i] = work[i] / divisor;
}

void Copy(const int16_t* in, int count, int16_t* out) {
  if (in != out) std::copy_n(in, count, out);
}

}  // namespace

void MicMemory::Forget() {
  // LearnNoiseJump accepts only negative levels as a leap, so this positive marker cannot be taken
  // for one.
  for (auto& row : noise_at_gain) row.fill(kNeverObserved);
  jump_gain.fill(1.1f);
}

void MISTRA_AGCReset_API(AgcState* state) {
  // Assigns the base part alone: the owner's settings in AgcState survive a reset.
  static_cast<Live&>(*state) = {};
  state->mic.Forget();
  state->saved.Forget();
  // IsSavedMicrophone compares these flags, so the marker stands for a record that was not loaded.
  state->saved.property.mic_flags = MicMemory::kNoMarker;
  MISTRA_LevelReset_API(&state->meter);
  MISTRA_DynamicReset_API(&state->dynamics);
  MISTRA_FilterReset_API(&state->weighting);
  MISTRA_ResampleReset_API(&state->resampler);
  MISTRA_pitch_NCCReset_API(&state->pitch);
  ResetPeriodicity(state->period);
}

void MISTRA_Options_for_ORVANE_AGC(AgcState* state) {
  AgcState& s = *state;
  s.meter.option = 0.5f;
  s.meter.fall_time_ms = kMeterFallMs;
  MISTRA_StaticCurvReset(&s.dynamics.curve, s.mode_flags);
  // The noise curve takes precedence over the echo curve when both flags are set.
  const bool noise_curve = s.mode_flags & kNoiseCurve;
  s.dynamics.attack_ms = noise_curve ? 1 : 1.25f;
  s.dynamics.release_ms = noise_curve ? 110 : s.mode_flags & kEchoCurve ? 0.0005f : 70;
  const bool wide = s.sample_rate >= kWideRate;
  s.steps = {.up_step_db = wide ? 0.53f : 1.03f,
             .down_step_db = wide ? 0.45f : 1.15f,
             .window_frames = 400,
             .low_gain_limit = 0.33f,
             .low_gain_count = 65,
             .event_count = 4,
             .loud_count = 5};
  s.high_limit_db = IsDigital(s) ? -4.2f : -3.8f;
}

// MISTRA_Options_for_ORVANE_AGC sets the fall time back to 300, and so does MISTRA_AGCCalcu_API
// through it.
void MISTRA_Options_for_ORVANE_NoiseRepair(AgcState* state) {
  state->meter.option = 0.5f;
  state->meter.fall_time_ms = 100;
}

void MISTRA_AGCCalcu_API(AgcState* state) {
  AgcState& s = *state;
  ConfigurePitch(s);
  ConfigureWeighting(s);
  MISTRA_SetMicProperty(&s.mic.property, s.mic_type, s.mic_props.data(), s.max_gain_db, s.min_gain_db);
  // Needs the sample rate and microphone type, and fills in the compressor's times and curve
  // before MISTRA_DynamicCalcu_API runs.
  MISTRA_Options_for_ORVANE_AGC(state);
  s.dynamics.channels = s.pesv.channels = s.channels;
  s.dynamics.sample_rate = s.pesv.sample_rate = s.sample_rate;
  MISTRA_DynamicCalcu_API(&s.dynamics);
  MISTRA_GetNoiseCalcu_API(state);
  MISTRA_PESVResetCalcu_API(&s.pesv);
  s.gain_model = s.sample_rate < kWideRate ? MISTRA_GainMicMod_mid : MISTRA_GainMicMod_slow;
  // Drops the external resampler without freeing it, so the owner has to attach it after this
  // call.
  s.resampler_for_agc = nullptr;
}

void MISTRA_AGCRun_API(AgcState* state, int16_t* in, int count, int16_t* out, AgcFrameIn* frame_in,
                       AgcFrameOut* frame_out) {
  AgcState& s = *state;
  const bool bypassed = s.mic_type == kNoMic && s.bypass;
  // With nothing to measure or change, the block passes through before its size is looked at.
  if (bypassed && !(s.mode_flags & kCompress)) return Copy(in, count, out);
  const int frames = FrameCount(count, s.channels);
  // `levels` holds kPieceFrames entries and `work` two channels of them. A block refused here
  // leaves `out` unwritten.
  if (frames == 0 || frames > kPieceFrames) return;
  count = frames * s.channels;
  // At 20 ms a frame, 750 frames without far speech reach kSettledMs.
  if (!FarEndHeard(s) && s.elapsed_ms < kSettledMs) s.elapsed_ms += kFrameMs;

  Block work;
  Levels levels;
  // Scaling a copy keeps `in` intact for the pitch search and for the output, even when `out` is
  // the same buffer.
  std::copy_n(in, count, work.begin());
  // With headroom and feedback both on, an initial scale of 1.122 gives about 0.62.
  const float pregain = (s.mode_flags & kHeadroom ? 0.55f : 1) * (s.feedback_mode ? s.pregain_scale : 1);
  if (pregain != 1) AmplifyBlock(work.data(), count, pregain);
  MISTRA_LevelRun_API(&s.meter, work.data(), count, levels.data());
  // Plain compression, with or without the loud curve, needs no analysis. This path leaves
  // `frame_out` untouched.
  if (bypassed && (s.mode_flags & ~kLoudCurve) == kCompress) {
    return MISTRA_DynamicRun_API(&s.dynamics, work.data(), levels.data(), count, out, nullptr);
  }

  frame_out->vad_flag = DetectVoice(s, Summarise(levels, frames));
  MISTRA_ESDetect_Simplex(&s.detector, frame_out->speech_mode, frame_out->vad_flag);
  if (!s.pitch_external) s.pitch_lag = FindPitch(s, in, frames);
  MeasureSpeechLevel(s, in, count);
  UpdatePitchHolds(s);
  if (s.mic_type == kNoMic) {
    frame_in->step_db = frame_out->gain_word = 0;
  } else {
    ChooseGain(s, std::span(work.data(), count), *frame_in, *frame_out);
  }

  // Without compression this is the final output. It comes from `in`, so the pregain does not
  // reach it.
  Copy(in, count, out);
  if (!(s.mode_flags & kCompress)) return;
  if (!(s.mode_flags & kGateOnly)) {
    const int voice = s.mode_flags & kCurveFollowsVad ? frame_out->vad_flag : 1;
    MISTRA_UpdateDy(&s.dynamics, s.mode_flags, s.detector.echo_state, voice, s.mode_flags & kRaisedCurve,
                    s.floor_a.floor);
    MISTRA_DynamicRun_API(&s.dynamics, work.data(), levels.data(), count, out, nullptr);
  }
  // Comes after the compressor so that a closed gate has the last word. With kGateOnly, an open
  // gate leaves the plain copy.
  if (s.mode_flags & (kGateOnly | kGateAfter)) Gate(s, work, count, out);
}

void MISTRA_GetNoiseReset_API(AgcState* state) { MISTRA_AGCReset_API(state); }

void MISTRA_GetNoiseCalcu_API(AgcState* state) {
  ConfigureMeter(state->meter, state->channels, state->sample_rate, kMeterFallMs);
}

void MISTRA_GetNoiseRun_API(AgcState* state, const int16_t* block, int count) {
  MISTRA_GetNoiseandAvgRun_API(state, block, count);
}

// A block without whole frames returns the silent level and leaves the floor alone. Otherwise the
// floor follows the maximum, while the mean is returned.
float MISTRA_GetNoiseandAvgRun_API(AgcState* state, const int16_t* block, int count) {
  if (FrameCount(count, state->channels) == 0) return kSilentLevelDb;
  const FrameLevels levels = MeasureFrame(state->meter, block, count);
  MISTRA_noise_db3(0, &state->floor_b, kFloorBWindow, levels.max);
  return levels.mean;
}
