#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "compute/orvane/engine/instance.h"

using namespace orvane;
using namespace orvane::engine;

namespace {

// Commands that are passed on as they are, as ranges of the numbers in commands.h.
struct Range {
  int first;
  int last = first;
};

constexpr Range kForEveryCanceller[] = {{6},  {8, 12}, {19},     {27},     {29, 31}, {34, 36}, {38, 40}, {42},
                                        {46}, {48},    {52, 67}, {71, 73}, {78, 81}, {83, 86}, {139}};
constexpr Range kForFirstCanceller[] = {{93, 95}, {152},      {154, 161}, {163}, {223},      {225, 233},
                                        {303},    {308, 313}, {317, 321}, {325}, {328, 329}, {331, 333}};
constexpr Range kForGainControl[] = {{1, 2}, {26},       {33},  {43, 45}, {74, 75}, {91},
                                     {207},  {214, 218}, {222}, {224},    {323},    {330}};
constexpr Range kForPitchDetector[] = {{kSetVoiceOffsetMs, kSetAmplitudeThreshold}};

bool Among(std::span<const Range> ranges, int command) {
  return std::ranges::any_of(ranges,
                             [=](const Range& range) { return command >= range.first && command <= range.last; });
}

bool UpTo(int value, int highest) { return value >= 0 && value <= highest; }

void TellCancellers(orvane_voip_t& e, int command, void* argument) {
  for (Channel& lane : e.lanes) MISTRA_orvane_aec_ctrl(lane.aec.get(), command, argument);
}

void TellSuppressors(orvane_voip_t& e, auto setter, auto value) {
  for (Channel& lane : e.lanes) setter(lane.ns, value);
}

bool Forward(orvane_voip_t& e, int command, void* argument) {
  if (Among(kForEveryCanceller, command)) {
    TellCancellers(e, command, argument);
  } else if (Among(kForFirstCanceller, command)) {
    MISTRA_orvane_aec_ctrl(e.lanes[0].aec.get(), command, argument);
  } else if (Among(kForGainControl, command)) {
    MISTRA_orvane_agc_ctrl(e.agc.get(), command, argument);
  } else if (Among(kForPitchDetector, command)) {
    MISTRA_pitch_vad_ctrl(e.pitch_vad.get(), command, argument);
  } else {
    return false;
  }
  return true;
}

void SetSwitch(int& setting, int value, int highest, const char* name) {
  if (!UpTo(value, highest)) return;
  setting = value;
  ORVANE_LOG(kTag, "%s:%d", name, value != 0);
}

void SetCancellerMode(orvane_voip_t& e, int command, int mode, int highest, const char* label) {
  if (UpTo(mode, highest)) TellCancellers(e, command, &mode);
  ORVANE_LOG(kTag, "%s%d", label, mode);
}

void SetInstanceId(orvane_voip_t& e, int id) {
  for (int c = 0; c < e.channels && UpTo(id, 100); ++c) {
    int own_id = id + 10 * c;
    MISTRA_orvane_aec_ctrl(e.lanes[c].aec.get(), kSetInstanceId, &own_id);
  }
  ORVANE_LOG(kTag, "aec-ns handle id=%d", id);
}

void SetLoudspeaker(orvane_voip_t& e, int on) {
  if (UpTo(on, 1)) {
    for (Channel& lane : e.lanes) {
      if (on != e.speaker_on) lane.micoff = on ? OpenMicOffModel(kModelRate, e.micoff_model.c_str()) : nullptr;
    }
    e.speaker_on = on;
    MISTRA_orvane_agc_ctrl(e.agc.get(), kSetLoudspeaker, &on);
    TellCancellers(e, kSetDetectNoisy, &on);
  }
  ORVANE_LOG(kTag, "spk enable %s", on ? "Y" : "N");
}

void SetHowlingSuppression(orvane_voip_t& e, int mode) {
  if (mode == 1 && e.howl_mode == 0) e.howl = OpenHowlingModel(kModelRate, e.howl_model.c_str());
  if (mode == 0) e.howl.reset();
  e.howl_mode = mode;
}

void SetPitchVadLevel(orvane_voip_t& e, int level) {
  e.pitch_vad_level = level;
  if (level > 0) e.pitch_vad.reset(MISTRA_orvane_pitch_vad_open(e.rate, kPitchVadMode));
  ORVANE_LOG(kTag, "SET_VAD_LEVEL:%d %p %p", level, static_cast<void*>(e.pitch_vad.get()),
             static_cast<void*>(e.s2m_pitch.get()));
}

// A distant voice is weak: suppress less, and let the pitch detector protect it from the model.
void SetFarField(orvane_voip_t& e, int mode) {
  ORVANE_LOG(kTag, "SET_FAR_FIELD_MODE:%d", mode);
  const bool on = mode > 0;
  TellSuppressors(e, MISTRA_ORVANE_Ns_Set_NRpolicy, on ? 1 : e.ns_policy);
  TellSuppressors(e, MISTRA_ORVANE_Ns_Set_AI_level, on ? 2 : e.ai_level);
  SetPitchVadLevel(e, on);
  int offset_ms = 1000;
  if (on) MISTRA_pitch_vad_ctrl(e.pitch_vad.get(), kSetVoiceOffsetMs, &offset_ms);
}

void SetSpeakerExtraction(orvane_voip_t& e, int on) {
  e.spex_link = on;
  float certain = 1;
  MISTRA_orvane_agc_ctrl(e.agc.get(), kSetSpeechProbability, &certain);
  TellCancellers(e, kSetSpeakerExtraction, &on);
}

void SetModelPath(std::string& setting, const char* name, const void* path) {
  setting = static_cast<const char*>(path);
  ORVANE_LOG(kTag, "%s = %d", name, static_cast<int>(reinterpret_cast<uintptr_t>(path)));
}

bool SetChain(orvane_voip_t& e, int command, void* argument) {
  const auto value = [argument] { return Argument<int>(argument); };
  switch (command) {
    case kSetEchoCancellation:
      SetSwitch(e.aec_on, value(), 1, "aec");
      break;
    case kSetNoiseSuppression:
      SetSwitch(e.ns_on, value(), 1, "ns");
      break;
    case kSetGainControl:
      SetSwitch(e.agc_mode, value(), 3, "agc");
      break;
    case kSetVoiceDetection:
      if (UpTo(value(), 1)) e.vad_on = value();
      ORVANE_LOG(kTag, "vad:%d", value() != 0);
      break;
    case kSetVoiceHangover:
      e.gate.hangover_reload = value();
      break;
    case kSetVoiceGate:
      e.gate_on = value();
      break;
    case kSetDither:
      e.dither_on = value();
      break;
    case kSetDcRemoval:
      ORVANE_LOG(kTag, "SET_ENABLE_VOIP_DC_REMOVE:%d", e.dc_remove_on = value());
      break;
    case kSetLoudspeaker:
      SetLoudspeaker(e, value());
      break;
    case kSetPitchVadLevel:
      SetPitchVadLevel(e, value());
      break;
    case kSetVolume:
      e.volume = value();
      break;
    case kSetBoostRange:
      std::memcpy(e.agc_extra.data(), argument, sizeof e.agc_extra);
      break;
    case kSetGainStage:
      e.agc_pitch_hold = value();
      MISTRA_orvane_agc_ctrl(e.agc.get(), command, argument);
      break;
    case kSetMicOffModel:
      SetModelPath(e.micoff_model, "liteGRU_micoff_file", argument);
      break;
    case kSetHowlingModel:
      SetModelPath(e.howl_model, "liteGRU_howling_file", argument);
      break;
    case kSetHowlingSuppression:
      SetHowlingSuppression(e, value());
      break;
    case kSetNoiseReport:
      ORVANE_LOG(kTag, "hardcode close nw");
      break;
    default:
      return command == kClearSpareFlag;
  }
  return true;
}

bool SetEcho(orvane_voip_t& e, int command, void* argument) {
  const auto value = [argument] { return Argument<int>(argument); };
  switch (command) {
    case kSetNoStartupMute:
      if (UpTo(value(), 1)) e.aec_aux = value();
      break;
    case kSetSeparateRender:
      ORVANE_LOG(kTag, "SET_ENABLE_AEC_USE_SEPARATE_RENDER:%d", e.separate_render = value());
      break;
    case kSetInstanceId:
      SetInstanceId(e, value());
      break;
    case kSetHeadset:
      SetCancellerMode(e, command, value(), 3, "aec-ns headset-mode=");
      break;
    case kSetBuiltInMode:
      SetCancellerMode(e, command, value(), 3, "aec-ns build-in-mode=");
      break;
    case kSetSpecialMode:
      SetCancellerMode(e, command, value(), 4, "sw-3A special mode = ");
      break;
    case kClearReports:
      if (value() == 1) {
        PopStage& pop = e.pop;
        pop.flag = pop.episodes = pop.window_far = pop.window_pop_times = pop.busy_windows = pop.cnn_only_windows =
            pop.hold = 0;
        TellCancellers(e, command, argument);
      }
      ORVANE_LOG(kTag, "Clear report-data:%d", value());
      break;
    default:
      return false;
  }
  return true;
}

bool SetSuppression(orvane_voip_t& e, int command, void* argument) {
  const auto value = [argument] { return Argument<int>(argument); };
  switch (command) {
    case kSetBluetoothModel:
      TellSuppressors(e, MISTRA_ORVANE_Ns_Set_Bluetooth_Model, value());
      break;
    case kSetDetectNoisy:
      if (UpTo(value(), 1)) {
        TellCancellers(e, command, argument);
      } else {
        ORVANE_LOG(kTag, "DNE_flag is out of range or p_aec is NULL!");
      }
      break;
    case kSetScene:
      if (UpTo(value(), 2)) TellSuppressors(e, MISTRA_ORVANE_Ns_Set_SceneMode, e.ns_scene = value());
      ORVANE_LOG(kTag, "ns scene_mode = %d", value());
      break;
    case kSetNoisePolicy:
      if (value() >= -4 && value() <= 3) TellSuppressors(e, MISTRA_ORVANE_Ns_Set_NRpolicy, e.ns_policy = value());
      ORVANE_LOG(kTag, "ns policy = %d", value());
      break;
    case kSetNeuralMode:
      if (UpTo(value(), 10)) TellSuppressors(e, MISTRA_ORVANE_Ns_Set_RnnMode, e.rnn_mode = value());
      break;
    case kSetNeuralLevelDb:
      TellSuppressors(e, MISTRA_ORVANE_Ns_Set_RnnLevel, Argument<float>(argument));
      break;
    case kSetNoiseLevelDb:
      MISTRA_ORVANE_Ns_Set_NRlevel(e.lanes[0].ns, Argument<float>(argument));
      break;
    case kSetAiLevel:
      TellSuppressors(e, MISTRA_ORVANE_Ns_Set_AI_level, e.ai_level = value());
      break;
    case kSetLowSuppressionWithoutEcho:
      TellSuppressors(e, MISTRA_ORVANE_Ns_Set_LowNoiseSupressWhenNoEcho, value());
      break;
    case kSetSpeakerExtraction:
      SetSpeakerExtraction(e, value());
      break;
    case kSetFarFieldMode:
      SetFarField(e, value());
      break;
    default:
      return false;
  }
  return true;
}

std::optional<int> GetInteger(orvane_voip_t& e, int command) {
  const NsState* ns = e.lanes[0].ns;
  switch (command) {
    case kGetKind:
      return 1;
    case kGetNoiseReportSwitch:
    case kGetNoiseReport:
    case kGetReserved:
    case kGetSpeechLevelSpare:
      return 0;
    case kGetEchoCancellation:
      return e.aec_on;
    case kGetGainControl:
      return e.agc_mode;
    case kGetNoiseSuppression:
      return e.ns_on;
    case kGetVoiceDetection:
      return e.vad_on;
    case kGetNeuralMode:
      return e.rnn_mode;
    case kGetCaptureDb:
      return std::lround(e.capture_db);
    case kGetNeuralState:
      return MISTRA_ORVANE_Ns_Get_RnnMode(ns);
    case kGetLeakEchoNeuralMode:
      return MISTRA_ORVANE_Ns_Get_LeakEcho_RnnMode(ns);
    case kGetGruMode:
      return MISTRA_ORVANE_Ns_Get_gruMode(ns);
    case kGetScene:
      return e.ns_scene;
    case kGetSpeechLevelIn:
      return e.speech_db_in;
    case kGetSpeechLevelOut:
      return e.speech_db_out;
    case kGetVolume:
      return e.volume;
    case kGetBoost:
      return MISTRA_orvane_agc_get_boost(e.agc.get());
    case kGetEchoTime:
      return e.t_aec / 1000;
    case kGetNeuralOverheadTime:
      return e.t_ns1 / 1000;
    case kGetNeuralModelTime:
      return e.t_ns2 / 1000;
    case kGetMicOffActive:
      return e.lanes.back().micoff != nullptr;
    case kGetHowlingActive:
      return e.howl != nullptr;
    case kGetVoiceFlag:
      return e.voice_flag;
    case kGetPopState:
      return e.pop.state;
    case kGetPopFlag:
      return e.pop.flag;
    case kGetPopEpisodes:
      return e.pop.episodes;
    case kGetPopBusyWindows:
      return e.pop.busy_windows;
    case kGetPopDetectorOnlyWindows:
      return e.pop.cnn_only_windows;
    default:
      return std::nullopt;
  }
}

bool Get(orvane_voip_t& e, int command, void* out) {
  if (const auto value = GetInteger(e, command)) return Answer(out, *value);
  switch (command) {
    case kGetHistogram:  // No stage fills it.
      return Answer(out, std::array<uint8_t, 8>{});
    case kGetBoostRange:
      return Answer(out, e.agc_extra);
    case kGetNoiseDb:
      return Answer(out, e.noise_db);
    case kGetAmplifiedNoiseDb: {
      float gain_db = 0;
      MISTRA_orvane_agc_ctrl(e.agc.get(), kGetGainDb, &gain_db);
      return Answer(out, gain_db + e.noise_db);
    }
    default:
      return false;
  }
}

}  // namespace

int MISTRA_orvane_voip_ctrl(orvane_voip_t* engine, int command, void* argument) {
  if (!engine || !argument) return -1;
  for (const auto handler : {Get, SetChain, SetEcho, SetSuppression, SetPopStage, Forward}) {
    if (handler(*engine, command, argument)) return 0;
  }
  ORVANE_LOG(kTag, "Not find identification: %d", command);
  return -1;
}
