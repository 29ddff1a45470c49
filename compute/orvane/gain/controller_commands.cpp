/*
 * Routes each control command by number to the part of the controller that it concerns. While the
 * gain stage is not the normaliser, a fixed group of gain commands goes straight to the digital
 * gain control; the rest are tried as a query and then as a setting. Most settings just store a
 * value for the next block, but the gain limits reach the normalisers only in MISTRA_agc_start,
 * which a change of mode brings about. Such a change also resets the maximum and initial gain, so
 * set the mode first and those two after it.
 */
#include <algorithm>

#include "compute/orvane/base/decibels.h"
#include "compute/orvane/base/log.h"
#include "compute/orvane/gain/controller_state.h"

using namespace orvane;
using namespace orvane::agc;

namespace {

// What belongs to the digital gain control while that is the gain stage.
constexpr Command kDigitalCommands[] = {kSetInitialGainDb, kSetMaxGainDb, kSetMinGainDb, kSetCompressionRatio,
                                        kGetInitialGainDb, kGetMaxGainDb, kGetMinGainDb, kGetCompressionRatio,
                                        kGetGainDb,        kGetGainType};

void SetMode(orvane_agc_t& agc, int mode) {
  // Repeating the present mode must not restart the controller or discard gains set since.
  if (mode == agc.mode) {
    ORVANE_LOG(kTag, "[AGC] mode is set to %d\n", mode);
    return;
  }
  agc.mode = mode;
  agc.started = false;
  agc.max_gain = kDefaultMaxGainDb;
  agc.init_gain = mode == 0 ? kDefaultInitialGainDb : 0;
  ORVANE_LOG(kTag, "[AGC] mode changes to %d by set\n", mode);
}

void SetVolumeFloor(orvane_agc_t& agc, int percent) {
  percent = std::clamp(percent, 20, 100);
  // 50 percent gives 32768, while 100 percent would give 65536 and is held to 65535, the top of
  // the volume range.
  const int floor = std::min(percent * 65536 / 100, UINT16_MAX);
  if (floor != agc.volume_floor) ORVANE_LOG(kTag, "agc set mic-volume=%d", percent);
  agc.volume_floor = floor;
}

bool SetStage(orvane_agc_t& agc, int stage) {
  agc.algo = stage;
  // Opened on first use and kept when another stage is chosen, so coming back finds the same
  // instance.
  if (stage == kDigitalStage && !agc.dsp_agc) {
    agc.dsp_agc.reset(MISTRA_dsp_agc_open(agc.rate, agc.channels));
    agc.pitch_vad.reset(MISTRA_orvane_pitch_vad_open(agc.rate, 2));
  }
  ORVANE_LOG(kTag, "[AGC] new AGC mode=%d", stage);
  return stage != kDigitalStage || (agc.dsp_agc && agc.pitch_vad);
}

bool Set(orvane_agc_t& agc, int command, void* argument) {
  switch (command) {
    // Accepted without effect, so callers get 0 and not the -1 of an unknown command.
    case kSetNoiseReport:
    case kSetCompressionRatio:
      break;
    case kSetGainMode:
      SetMode(agc, Argument<int>(argument));
      break;
    case kSetGainStateFile:
      agc.state_path = static_cast<const char*>(argument);
      break;
    case kSetNoiseGate:
    case kSetSpeechGateMs:
      MISTRA_orvane_nw_ctrl(agc.nw.get(), command, static_cast<int*>(argument));
      break;
    case kSetLoudspeaker:
      MISTRA_orvane_nw_spkenable(agc.nw.get(), agc.speaker_on = Argument<int>(argument));
      break;
    case kSetInitialGainDb:
      agc.init_gain = Argument<float>(argument);
      break;
    case kSetMaxGainDb:
      agc.max_gain = Argument<float>(argument);
      break;
    case kSetMinGainDb:
      agc.min_gain = Argument<float>(argument);
      break;
    case kSetVolumeFloorPercent:
      SetVolumeFloor(agc, Argument<int>(argument));
      break;
    case kSetGainStage:
      return SetStage(agc, Argument<int>(argument));
    case kSetExternalSpeechProbability:
      agc.ext_vad = Argument<int>(argument);
      // Speech counts as certain until a new probability arrives, from the caller or from
      // ApplyGain's own estimate.
      SetSpeechProbability(agc, 1);
      ORVANE_LOG(kTag, "[AGC] new AGC external-vad mode=%d", agc.ext_vad);
      break;
    case kSetSpeechProbability:
      SetSpeechProbability(agc, Argument<float>(argument));
      break;
    case kSetGainContext:
      agc.user = argument;
      break;
    case kSetGainCallback:
      agc.callback = reinterpret_cast<AgcParameterCallback*>(argument);
      break;
    default:
      return false;
  }
  return true;
}

bool Get(const orvane_agc_t& agc, int command, void* out) {
  switch (command) {
    case kGetLoudspeaker:
      return Answer(out, agc.speaker_on);
    case kGetInitialGainDb:
      return Answer(out, agc.init_gain);
    case kGetMaxGainDb:
      return Answer(out, agc.max_gain);
    case kGetMinGainDb:
      return Answer(out, agc.min_gain);
    case kGetTargetLevelDb:
      return Answer(out, 0.0f);
    case kGetGainDb:
      return Answer(out, DbFromGain(MISTRA_getlineagain(agc.voln.get())));
    case kGetGainType:
      return Answer(out, 0);
    case kGetGainMode:
      return Answer(out, agc.mode);
    case kGetSpeechAlert:
      // The stored alert is cleared only by the next block, so the product hides it as soon as the
      // flag is 0.
      return Answer(out, agc.speaker_on * agc.speech_alert);
    case kGetSpecialSignal:
      return Answer(out, agc.special_signal);
    default:
      return command == kGetCompressionRatio;
  }
}

}  // namespace

int MISTRA_orvane_agc_ctrl(orvane_agc_t* agc, int command, void* argument) {
  // Null is refused for every command, so a path, context or callback cannot be removed by passing
  // null.
  if (!agc || !argument) return -1;
  // The gains stored in the controller stay untouched on this path, and go on serving the
  // normalisers.
  if (agc->algo != kNormaliserStage && std::ranges::count(kDigitalCommands, command) > 0) {
    MISTRA_dsp_agc_ctrl(agc->dsp_agc.get(), command, argument);
    return 0;
  }
  return Get(*agc, command, argument) || Set(*agc, command, argument) ? 0 : -1;
}
