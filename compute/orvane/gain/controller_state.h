/*
 * Keeps everything one gain controller remembers between blocks: the stream's format, the
 * settings, the advice on the microphone, the two gain stages and the speech alert. A new record
 * is idle and carries the default gains. The handles own their objects, so these are closed along
 * with the record.
 */
#pragma once

#include <string>

#include "compute/orvane/gain/controller.h"
#include "compute/orvane/gain/dsp_agc.h"
#include "compute/orvane/gain/normaliser.h"
#include "compute/orvane/vad/pitch_vad.h"
#include "compute/orvane/vad/special_signal.h"
#include "compute/orvane/vad/speech_state.h"

namespace orvane::agc {

inline constexpr char kTag[] = "orvane_agc";
inline constexpr float kDefaultMaxGainDb = 20;
inline constexpr float kDefaultInitialGainDb = 9;

// Unscoped, so that a stage converts to the plain int in `algo` without a cast.
enum Stage : int { kNormaliserStage = 0, kDigitalStage = 1 };

// The same for every channel.
void SetSpeechProbability(orvane_agc_t& agc, float probability);

}  // namespace orvane::agc

// The controller's record, for the files of this folder.
struct orvane_agc_t {
  int rate = 0;
  int channels = 0;
  void* user = nullptr;
  AgcParameterCallback* callback = nullptr;
  bool started = false;
  bool restarted = false;  // Once, when the boost's range became known.

  int mode = 0;
  int algo = orvane::agc::kNormaliserStage;
  int ext_vad = 0;
  float min_gain = 0;
  float max_gain = orvane::agc::kDefaultMaxGainDb;
  float init_gain = orvane::agc::kDefaultInitialGainDb;
  std::string state_path;

  // The advice on the microphone.
  AgcState core;
  AgcFrameOut params_out;
  int refresh_count = 0;
  int input_volume = 0;
  int volume = 0;
  int boost = 0;
  int volume_floor = 19661;  // 30 %
  int decrease_steps = 0;
  int hold_blocks = 0;

  // Created and reset with the record, but it still needs its Calcu call before the first block.
  orvane::Normaliser voln = orvane::MakeNormaliser();
  orvane::Handle<DspAgc, MISTRA_dsp_agc_close> dsp_agc;
  orvane::Handle<pitch_vad_state, MISTRA_orvane_pitch_vad_close> pitch_vad;

  // The speech alert.
  int speaker_on = 0;
  // Has its own line gain and history, so running it leaves `voln` untouched.
  orvane::Normaliser voln8k = orvane::MakeNormaliser();
  orvane::Handle<SpeechStateDetector, MISTRA_orvane_nw_close> nw;
  orvane::Handle<SignalDetector, MISTRA_SignalDetector_Free> sigdet;
  int speech_blocks = 0;
  int speech_alert = 0;
  int special_signal = 0;
};

void MISTRA_agc_start(orvane_agc_t* agc, const int params[5]);
