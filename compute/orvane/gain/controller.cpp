/*
 * Each 20 ms block starts with a callback that fills Inputs with levels, device parameters and two
 * 8 kHz blocks. Advise runs the gain control core on the mono one and smooths its volume advice,
 * then ApplyGain changes the caller's samples in place, and WatchSpeech looks for lasting speech
 * if the loudspeaker flag is set. The `started` flag ties these to the set-up: while it is clear,
 * the next block runs MISTRA_agc_start first. The state file carries the microphone's record from
 * one controller to the next, read at start and written at close.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

#include "compute/orvane/base/decibels.h"
#include "compute/orvane/base/log.h"
#include "compute/orvane/buffers/pieces.h"
#include "compute/orvane/gain/agc_rules.h"
#include "compute/orvane/gain/controller_state.h"

using namespace orvane;
using namespace orvane::agc;

namespace {

// Indexes into params. StartAdvice copies four entries from kBoost on, so the boost's entries must
// stay together and in this order.
enum Parameter { kVolume, kBoost, kBoostMin, kBoostMax, kBoostStep };
// With other values a block gets both the advice and the gain.
enum Mode { kAdviceOnly = 2, kGainOnly = 3 };

constexpr int kAnalysisRate = 8000;
constexpr int kAnalysisBlock = kAnalysisRate / 50;
// At 20 ms a block, 500 blocks are 10 seconds.
constexpr int kRefreshBlocks = 500;
constexpr int kDecreaseLimit = 5;
constexpr int kHoldBlocks = 25;
constexpr int kAlertBlocks = 26;
constexpr float kRenderActiveDb = -16;
constexpr float kMaxRestoredGainDb = 18;
constexpr float kMaxGainDb = 40;

struct Inputs {
  int agc_mode;
  int rnn_mode;
  float capture_db;
  float render_db;
  float noise_db;
  int params[5];
  int16_t* capture8k;
  int16_t* pre_neural8k;

  int render_active() const { return render_db > kRenderActiveDb; }
};

bool IsVolume(int volume) { return volume >= 0 && volume <= kFullVolume; }

// Leaves the core alone unless the whole file is there.
void ReadState(const std::string& path, AgcState& core) {
  std::ifstream file(path, std::ios::binary);
  // Read into locals first, so a file that ends early cannot leave a new microphone record beside
  // an old volume.
  MicMemory memory;
  int32_t word = 0;
  if (!file) {
    ORVANE_LOG(kTag, "[AGC] fopen %s failed!\n", path.c_str());
  } else if (!file.read(reinterpret_cast<char*>(&memory), sizeof memory)) {
    ORVANE_LOG(kTag, "[AGC] read %s error1 !\n", path.c_str());
  } else if (!file.read(reinterpret_cast<char*>(&word), sizeof word)) {
    ORVANE_LOG(kTag, "[AGC] read %s error2 !\n", path.c_str());
  } else {
    core.saved = memory;
    core.saved_volume = word;
  }
}

// ReadState takes the same raw bytes back, so the order and sizes of these two writes must match
// its reads.
void WriteState(const orvane_agc_t& agc) {
  std::ofstream file(agc.state_path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(&agc.core.mic), sizeof agc.core.mic);
  file.write(reinterpret_cast<const char*>(&agc.params_out.gain_word), sizeof agc.params_out.gain_word);
}

float InitialGainDb(orvane_agc_t& agc) {
  AgcState& core = agc.core;
  if (!agc.state_path.empty()) ReadState(agc.state_path, core);
  if (!IsSavedMicrophone(core) || core.saved_volume <= 0) return agc.init_gain;
  const float gain_db = std::min(DbFromGain(core.saved_volume / kFullVolume), kMaxRestoredGainDb);
  ORVANE_LOG(kTag, "[AGC] samemiclikely! vvol_dB:%f rvol:%f rboost:%f\n", gain_db, core.saved.property.analog_level,
             core.saved.boost);
  return gain_db;
}

// Runs again whenever `started` has been cleared, so it must bring back everything the advice
// needs from the device's present parameters.
void StartAdvice(orvane_agc_t& agc, const int params[5]) {
  AgcState& core = agc.core;
  MISTRA_AGCReset_API(&core);
  core.channels = 1;
  core.sample_rate = kAnalysisRate;
  core.mic_type = kAnalogMic;
  core.feedback_mode = 1;
  core.mic.boost = params[kBoost];
  // A step of -1 means no usable boost, and all four values then become -1.
  for (int i = 0; i < 4; ++i) core.mic_props[i] = params[kBoostStep] == -1 ? -1 : params[kBoost + i];
  agc.params_out = {.volume = params[kVolume]};
  agc.refresh_count = 0;
  if (IsVolume(params[kVolume])) {
    core.gain = params[kVolume] / kFullVolume;
    core.mic.property.analog_level = params[kVolume];
  }
  MISTRA_AGCCalcu_API(&core);
  ORVANE_LOG(kTag, "[AGC]  vol %d, boost:%f,boostmin:%f,boostmax:%f,booststep:%f\n", params[kVolume], core.mic_props[0],
             core.mic_props[1], core.mic_props[2], core.mic_props[3]);
}

// Now and then the advice starts from what the device really has, since the user may have moved it.
void Refresh(orvane_agc_t& agc, const int params[5]) {
  // The old count is compared, so 500 calls return here and the next one refreshes.
  if (agc.refresh_count++ < kRefreshBlocks) return;
  agc.refresh_count = 0;
  agc.params_out.volume = params[kVolume];
  agc.core.mic.boost = params[kBoost];
  if (params[kBoostMax] != -1 && params[kBoostStep] != -1 && !agc.restarted) {
    // The boost's range is known now, so the next block goes through MISTRA_agc_start again;
    // `restarted` keeps this from repeating at each refresh.
    agc.started = false;
    agc.restarted = true;
  }
  // Advise renews input_volume after this call, so it still holds the volume from which the
  // previous block started.
  if (params[kVolume] == agc.input_volume) return;
  agc.core.host_volume_changed = true;
  if (IsVolume(params[kVolume])) agc.core.gain = params[kVolume] / kFullVolume;
}

void SmoothVolume(orvane_agc_t& agc, int advice) {
  // From 1000 with steady advice of 600, four blocks give 800, 700, 650 and 625. The fifth makes
  // no move and starts the rest, during which higher advice is ignored too.
  if (agc.decrease_steps < kDecreaseLimit) {
    if (advice >= agc.volume) {
      agc.volume = advice;
      agc.decrease_steps = 0;
    } else if (++agc.decrease_steps < kDecreaseLimit) {
      agc.volume += (advice - agc.volume) / 2;
    }
  }
  if (agc.decrease_steps < kDecreaseLimit) return;
  if (++agc.hold_blocks < kHoldBlocks) {
    // Pins the core to the resting volume, so that its own cuts do not pile up meanwhile. The rest
    // ends on its 25th block, half a second in all.
    agc.core.gain = agc.volume / kFullVolume;
  } else {
    agc.decrease_steps = agc.hold_blocks = 0;
  }
}

void Advise(orvane_agc_t& agc, const Inputs& in) {
  Refresh(agc, in.params);
  AgcFrameOut& out = agc.params_out;
  agc.input_volume = out.volume;
  out.speech_mode = in.render_active();
  agc.core.moba_mode = agc.mode;
  AgcFrameIn frame{.output_level_db = in.capture_db, .noise_db = in.noise_db};
  MISTRA_AGCRun_API(&agc.core, in.capture8k, kAnalysisBlock, in.capture8k, &frame, &out);
  // The floor goes in before the smoothing, so the volume also approaches it in halving steps.
  SmoothVolume(agc, std::max(out.volume, agc.volume_floor));
  // Handing the smoothed volume back makes it the next block's input_volume.
  out.volume = agc.volume;
  if (agc.volume != agc.input_volume) agc.core.host_volume_changed = false;
  // Zero means no new advice, and must not wipe a value that MISTRA_orvane_agc_get_boost has yet
  // to collect.
  if (out.gain_word != 0) agc.boost = out.gain_word;
}

float SpeechProbability(orvane_agc_t& agc, const int16_t* samples, int frames) {
  std::array<int16_t, kPieceFrames> mono;
  // Averages the first and last channel. In mono both indexes are i, which leaves the sample as it
  // is; in stereo they are 2i and 2i + 1. The sum is an int, so it cannot overflow.
  for (int i = 0; i < frames; ++i) mono[i] = (samples[i * agc.channels] + samples[(i + 1) * agc.channels - 1]) / 2;
  const int half = frames / 2;
  // The detector gets two halves of 10 ms in order, and the block's probability is their mean.
  const float first = MISTRA_orvane_pitch_vad_run(agc.pitch_vad.get(), mono.data(), half);
  return (first + MISTRA_orvane_pitch_vad_run(agc.pitch_vad.get(), mono.data() + half, half)) / 2;
}

void Normalise(const orvane_agc_t& agc, VolnState* voln, const Inputs& in, int16_t* samples, int count) {
  MISTRA_volnrunsetmoba_API(voln, agc.mode);
  MISTRA_VOLNRun_BGN_API(voln, samples, count, samples, in.render_active(), in.noise_db);
}

void ApplyGain(orvane_agc_t& agc, const Inputs& in, int16_t* samples, int count) {
  if (agc.algo == kNormaliserStage) {
    Normalise(agc, agc.voln.get(), in, samples, count);
  } else if (agc.algo == kDigitalStage && agc.dsp_agc) {
    // An estimate of our own would overwrite the caller's, so it is made only without an external
    // one, and before the run that uses it.
    if (agc.pitch_vad && !agc.ext_vad) SetSpeechProbability(agc, SpeechProbability(agc, samples, count / agc.channels));
    MISTRA_dsp_agc_run(agc.dsp_agc.get(), samples, count);
  }
}

// The record of a normaliser that has seen this block. If the gain stage is not one, the spare one runs on a copy.
const AgcState& Analysis(orvane_agc_t& agc, const Inputs& in) {
  // The main normaliser's record is current only if ApplyGain ran it on this block. A positive
  // rnn_mode takes the spare too, so that the neural gain does not colour the analysis.
  if (in.rnn_mode <= 0 && in.agc_mode != kAdviceOnly && agc.algo == kNormaliserStage) return *agc.voln;
  Normalise(agc, agc.voln8k.get(), in, in.pre_neural8k, kAnalysisBlock * agc.channels);
  return *agc.voln8k;
}

void WatchSpeech(orvane_agc_t& agc, const Inputs& in, const int16_t* samples, int count) {
  constexpr float kFullPeriodicity = 2;
  const AgcState& seen = Analysis(agc, in);
  MISTRA_orvane_nw_run(agc.nw.get(), seen.vad_flag, 0, seen.max_level, seen.floor_b.floor, in.render_db,
                       seen.mean_level, seen.periodicity / kFullPeriodicity);
  // One block without speech drops the count to 0, so the alert needs 26 in a row, or 520 ms.
  agc.speech_blocks = MISTRA_orvane_sp_run(agc.nw.get()) ? std::min(agc.speech_blocks + 1, kAlertBlocks) : 0;
  agc.special_signal = MISTRA_SignalDetector_Process(agc.sigdet.get(), samples, count);
  // A special signal silences the alert but leaves the count running, so the alert can return as
  // soon as the signal ends.
  agc.speech_alert = agc.special_signal == 0 && agc.speech_blocks == kAlertBlocks;
}

}  // namespace

void orvane::agc::SetSpeechProbability(orvane_agc_t& agc, float probability) {
  // Two equal entries, enough for mono and stereo.
  float per_channel[] = {probability, probability};
  MISTRA_dsp_agc_ctrl(agc.dsp_agc.get(), kSetSpeechProbability, per_channel);
}

orvane_agc_t* MISTRA_orvane_agc_open(int rate, int channels) {
  if (rate < kAnalysisRate || rate > 48000 || (channels != 1 && channels != 2)) return nullptr;
  auto* agc = new orvane_agc_t;
  agc->rate = rate;
  agc->channels = channels;
  ORVANE_LOG(kTag, "[AGC]  gain_type = %d,max_gain = %f,init_gain = %f,target_level = %f,min_gain = %f mobaagcOn=%d\n",
             0, agc->max_gain, agc->init_gain, 0.0, agc->min_gain, agc->mode);
  agc->nw.reset(MISTRA_orvane_nw_open());
  agc->sigdet.reset(MISTRA_SignalDetector_Initial(rate));
  return agc;
}

void MISTRA_orvane_agc_close(orvane_agc_t* agc) {
  // A controller that never ran knows less than the file.
  if (agc && !agc->state_path.empty() && agc->core.initialised) WriteState(*agc);
  delete agc;
}

void MISTRA_orvane_agc_reset(orvane_agc_t* agc) {
  if (!agc) return;
  MISTRA_AGCReset_API(&agc->core);
  MISTRA_VOLNReset_API(agc->voln.get());
  MISTRA_VOLNReset_API(agc->voln8k.get());
  ORVANE_LOG(kTag, "run orvane_agc_reset!");
}

void MISTRA_agc_start(orvane_agc_t* agc, const int params[5]) {
  // Must precede InitialGainDb, which reads the saved state into the core that this call resets
  // and fills.
  StartAdvice(*agc, params);
  // The normalisers refuse a gain outside their range, and would then not run at all.
  const auto in_range = [](float db) { return std::fmin(std::fmax(db, 0.0f), kMaxGainDb); };
  // Limited to 0 to 40 dB and cut to whole dB: 7.9 gives 7, -3 gives 0 and 55 gives 40. Unlike
  // std::clamp, fmax and fmin turn a NaN into 0.
  const float initial_db = std::trunc(in_range(InitialGainDb(*agc)));
  for (const auto& [voln, rate] : {std::pair(agc->voln.get(), agc->rate), {agc->voln8k.get(), kAnalysisRate}}) {
    MISTRA_VOLNReset_API(voln);
    MISTRA_VOLNCalcu_API2(voln, rate, agc->channels, 0, 1, 1, in_range(agc->max_gain), initial_db, agc->min_gain, 0, 0);
  }
  ORVANE_LOG(kTag, "[AGC] [agcstart] gain_type = %d,max_gain = %f,init_gain = %f,target_level = %f,min_gain = %f \n", 0,
             agc->max_gain, agc->init_gain, 0.0, agc->min_gain);
}

void MISTRA_orvane_agc_run(orvane_agc_t* agc, int16_t* samples, int count) {
  if (!agc || !agc->callback) {
    ORVANE_LOG(kTag, "[AGC] error: agc instance or callback function may be empty\n");
    return;
  }
  Inputs in{};
  // At 48 kHz stereo this asks for 960 * 2 = 1920 samples. Another size is skipped before the
  // callback is even called.
  if (count != agc->rate / 50 * agc->channels ||
      agc->callback(agc->user, &in.agc_mode, &in.rnn_mode, &in.capture_db, &in.render_db, &in.noise_db, in.params,
                    &in.capture8k, &in.pre_neural8k) != 0) {
    return;
  }
  // Set before the start, and Advise may clear it again through Refresh; that restart then waits
  // for the next block.
  if (!std::exchange(agc->started, true)) MISTRA_agc_start(agc, in.params);
  if (in.agc_mode != kGainOnly) Advise(*agc, in);
  if (in.agc_mode != kAdviceOnly) ApplyGain(*agc, in, samples, count);
  if (agc->speaker_on) {
    // Comes after ApplyGain, since Analysis may read what the main normaliser has just recorded,
    // and the signal detector gets the samples with the gain applied.
    WatchSpeech(*agc, in, samples, count);
  } else {
    // Turning the loudspeaker flag off forgets the count, so speech must last the full time again
    // afterwards.
    agc->speech_blocks = agc->speech_alert = 0;
  }
}

int MISTRA_orvane_agc_get_volume(const orvane_agc_t* agc) { return agc ? agc->volume : -1; }

int MISTRA_orvane_agc_get_boost(orvane_agc_t* agc) { return agc ? std::exchange(agc->boost, 0) : 0; }

int MISTRA_orvane_agc_get_digital_pitch(const orvane_agc_t* agc) {
  return agc ? MISTRA_volnrun_getpitch_API(agc->voln.get()) : -1;
}
