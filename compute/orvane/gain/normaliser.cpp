/*
 * Levels a stream in a loop: DC is removed, the mixer applies the line gain, and the core studies
 * the result and picks the gain for the next block. The link between the two halves is the mixer's
 * first weight, which the core's answer overwrites, together with the output level measured on the
 * way. A state must be created, reset and configured before it runs. When the halves are called
 * separately, the gain has to be applied before the core runs, as the core is given that block's
 * output level.
 */
#include "compute/orvane/gain/normaliser.h"

#include <algorithm>
#include <numeric>

#include "compute/orvane/base/decibels.h"
#include "compute/orvane/buffers/pieces.h"

using namespace orvane;

namespace {

constexpr float kUnmeasuredDb = -90;

// Filled by position, so the order of the members matters. Those with defaults are what the
// shorter Calcu forms leave out.
struct Configuration {
  int rate;
  int channels;
  int mode_flags;
  int dcc_on;
  float max_gain_db;
  float init_gain_db;
  float min_gain_db = 0;
  float target_level_db = 0;
  int bypass = 0;
  int mixer_preset = 0;
  int mixer_bypass = 0;
};

// NaN fails both comparisons and is refused as well.
bool IsGain(float db) { return db >= 0 && db <= 40; }

// Every check comes before the first write, so a refused configuration leaves the running one
// whole.
int Configure(VolnState& s, const Configuration& c) {
  if (c.channels != 1 && c.channels != 2) return -2;
  if (c.mode_flags < 0) return -3;
  if (!IsGain(c.max_gain_db)) return -4;
  if (!IsGain(c.init_gain_db)) return -5;
  if (c.dcc_on > 1) return -6;

  s.channels = s.mixer.channels = s.dcc.channels = c.channels;
  s.sample_rate = s.mixer.sampleRate = s.dcc.sample_rate = c.rate;
  s.dcc_on = c.dcc_on;
  s.mode_flags = c.mode_flags;
  s.mic_type = agc::kDigitalMic;
  s.bypass = c.bypass;
  s.target_level_db = c.target_level_db;
  s.max_gain_db = c.max_gain_db;
  s.min_gain_db = c.min_gain_db;
  s.init_gain_db = c.init_gain_db;
  MISTRA_AGCCalcu_API(&s);
  // It was opened for the previous rate. The one caller that needs a resampler opens a new one
  // afterwards.
  s.own_resampler.reset();

  s.mixer.lookAhead = NatureMixState::kNoLookAhead;
  s.mixer.preset = c.mixer_preset;
  s.mixer.bypassDynamics = c.mixer_bypass;
  // With a single input, the first weight is the whole line gain.
  s.mixer.inputCount = 1;
  MISTRA_NatureMixCalcu_API_ForVMic(&s.mixer);
  MISTRA_DCCCalcu_API(&s.dcc);
  return 0;
}

int RunCore(VolnState& s, int16_t* in, int count, int16_t* out, int speech_mode, float noise_db) {
  // A reference into the mixer, so the gain chosen here is first heard in the next block.
  float& line_gain = s.mixer.weights[0];
  AgcFrameIn frame_in{.output_level_db = s.output_level, .noise_db = noise_db};
  AgcFrameOut frame_out{.speech_mode = speech_mode};
  MISTRA_AGCRun_API(&s, in, count, out, &frame_in, &frame_out);
  // A block that the core refuses leaves no word.
  if (frame_out.gain_word > 0) line_gain = frame_out.gain_word / agc::kFullVolume;
  return frame_out.vad_flag;
}

}  // namespace

// The handle takes over the state and frees it. Calcu is still left to the caller.
Normaliser orvane::MakeNormaliser() {
  VolnState* state = nullptr;
  MISTRA_VOLNCreate_API(&state);
  MISTRA_VOLNReset_API(state);
  return Normaliser(state);
}

// The caller owns the new state, and a pointer already held in `state` is overwritten without
// being freed.
int MISTRA_VOLNCreate_API(VolnState** state) {
  if (!state) return -1;
  *state = new VolnState;
  return 0;
}

int MISTRA_VOLNFree_API(VolnState* state) {
  if (!state) return -1;
  delete state;
  return 0;
}

int MISTRA_VOLNReset_API(VolnState* state) {
  if (!state) return -1;
  MISTRA_DCCReset_API(&state->dcc);
  MISTRA_AGCReset_API(state);
  MISTRA_NatureMixReset_API(&state->mixer);
  state->output_level = kUnmeasuredDb;
  // Follows the mixer's own reset, so the stream starts at unity whatever that reset leaves in the
  // weight.
  state->mixer.weights[0] = 1;
  return 0;
}

int MISTRA_VOLNCalcu_API(VolnState* state, int rate, int channels, int mode_flags, int dcc_on, float max_gain_db,
                         float init_gain_db) {
  return Configure(*state, {rate, channels, mode_flags, dcc_on, max_gain_db, init_gain_db});
}

// Takes whole decibels, and the DC switch moves to the end.
int MISTRA_VOLNCalcu_API_int(VolnState* state, int rate, int channels, int mode_flags, int max_gain_db,
                             int init_gain_db, int dcc_on) {
  return MISTRA_VOLNCalcu_API(state, rate, channels, mode_flags, dcc_on, max_gain_db, init_gain_db);
}

int MISTRA_VOLNCalcu_API2(VolnState* state, int rate, int channels, int mode_flags, int dcc_on, int run,
                          float max_gain_db, float init_gain_db, float min_gain_db, float target_level_db,
                          int mixer_bypass) {
  // `run` is stored inverted as the bypass, and the 1 selects another mixer preset than the other
  // forms use.
  const int result = Configure(*state, {rate, channels, mode_flags, dcc_on, max_gain_db, init_gain_db, min_gain_db,
                                        target_level_db, !run, 1, mixer_bypass});
  // Needed only if the stream's rate differs from that of the pitch search, and opened after
  // Configure, which drops the old one.
  if (result == 0 && rate != PitchNcc::kSampleRate) {
    state->own_resampler.reset(MISTRA_orvane_resample_open(rate, PitchNcc::kSampleRate));
  }
  return result;
}

float MISTRA_VOLN_VMICRun_API(VolnState* state, const int16_t* in, int count, int16_t* out) {
  VolnState& s = *state;
  if (s.dcc_on == 1) {
    // Either way the block is in `out` from here on, and the mixer works on it in place.
    MISTRA_DCCRun_API(&s.dcc, in, count, out);
  } else if (in != out) {
    std::copy_n(in, count, out);
  }
  const int frames = FrameCount(count, s.channels);
  // Without amplification there is nothing to measure. The frame limits keep the mean from
  // dividing by zero and the levels inside their array.
  const bool measured =
      !s.mixer.bypassDynamics && MISTRA_getlineagain(state) > 1 && frames > 0 && frames <= kPieceFrames;
  std::array<float, kPieceFrames> levels;
  MISTRA_NatureMixRun_API(&s.mixer, &out, count, out, measured ? levels.data() : nullptr);
  s.output_level = measured ? std::accumulate(levels.begin(), levels.begin() + frames, 0.0f) / frames : kUnmeasuredDb;
  return s.output_level;
}

int MISTRA_VOLN_AGCRun_API(VolnState* state, int16_t* in, int count, int16_t* out) {
  return RunCore(*state, in, count, out, 0, AgcFrameIn::kNoNoiseLevel);
}

// The core sees the block after the gain, so it judges what the listener gets.
int MISTRA_VOLNRun_API(VolnState* state, const int16_t* in, int count, int16_t* out) {
  MISTRA_VOLN_VMICRun_API(state, in, count, out);
  return MISTRA_VOLN_AGCRun_API(state, out, count, out);
}

int MISTRA_VOLN_AGCRun_BGN_API(VolnState* state, int16_t* in, int count, int16_t* out, int speech_mode,
                               float noise_db) {
  // Set again for every block, since a new configuration may have replaced the resampler. It is
  // null when the rates already match.
  state->resampler_for_agc = state->own_resampler.get();
  // The caller's noise is that of the input, but the core sees the amplified block, so the line
  // gain is added: -60 dB at a gain of 2 becomes about -54 dB. The sum stops at full scale.
  return RunCore(*state, in, count, out, speech_mode,
                 std::min(DbFromGain(MISTRA_getlineagain(state)) + noise_db, 0.0f));
}

int MISTRA_VOLNRun_BGN_API(VolnState* state, const int16_t* in, int count, int16_t* out, int speech_mode,
                           float noise_db) {
  MISTRA_VOLN_VMICRun_API(state, in, count, out);
  return MISTRA_VOLN_AGCRun_BGN_API(state, out, count, out, speech_mode, noise_db);
}
