/*
 * Builds an engine, takes it down, and resets parts of it. Opening goes from the rate converters
 * to one echo canceller per channel, then to the meters, the gain control and the small stages; a
 * failure in the first two steps ends it and frees what was built. While the engine runs, the gain
 * controller asks it for levels and buffers through MISTRA_agc_param_cb, with the engine itself as
 * context. The caller owns the engine until MISTRA_orvane_voip_close.
 */
#include <cmath>
#include <numbers>

#include "compute/orvane/engine/instance.h"

using namespace orvane;
using namespace orvane::engine;

namespace {

constexpr char kVersion[] = "1.11.0.26.@AudioDSP@release/pelago-audio-1.26.2";
constexpr char kBranch[] = "release/pelago-audio-1.26.2";
constexpr char kCommit[] = "0000000000000000000000000000000000000000";  // The library has no history of its own.
constexpr float kMeterFallMs = 300;

bool OpenConverters(orvane_voip_t& e, int caller_rate) {
  const int channels = e.channels;
  for (Mixer* mixer : {&e.s2m_render, &e.s2m_pitch}) mixer->reset(MISTRA_orvane_stereo2mono_open(e.rate));
  for (Mixer* mixer : {&e.s2m_vad8k, &e.s2m_level8k}) mixer->reset(MISTRA_orvane_stereo2mono_open(kAnalysisRate));
  // The chain stops at the first converter that fails. Those already open are freed with the
  // engine by the caller of this function.
  return e.conv_render_in.Open(caller_rate, e.rate, channels, channels) &&
         e.conv_capture_in.Open(caller_rate, e.rate, channels, channels) &&
         e.conv_capture_out.Open(e.rate, caller_rate, channels, channels) &&
         e.conv16k_in.Open(e.rate, kModelRate, channels, channels) &&
         e.conv16k_out.Open(kModelRate, e.rate, channels, channels) &&
         e.conv16k_mono_in.Open(e.rate, kModelRate, channels, 1) &&
         e.conv16k_mono_out.Open(kModelRate, e.rate, 1, channels);
}

bool OpenCancellers(orvane_voip_t& e) {
  for (int c = 0; c < e.channels; ++c) {
    Channel& lane = e.lanes.emplace_back();
    lane.aec.reset(MISTRA_orvane_aec_open(e.rate, e.rate, e.rate, e.rate == kHighestRate, 1, 0));
    if (!lane.aec) return false;
    const auto send = [&](Command command, int value) { MISTRA_orvane_aec_ctrl(lane.aec.get(), command, &value); };
    send(kSetHardware3ADetection, 1);
    // Gives the channels the numbers 0 and 10, so that they can be told apart.
    send(kSetInstanceId, 10 * c);
    if (c > 0) send(kSetDataLog, 0);
    // The suppressor belongs to the canceller, and `lane.ns` only borrows it. It can therefore be
    // set up only after the canceller is open, and must not be freed here.
    MISTRA_orvane_aec_query(lane.aec.get(), kAecSuppressor, &lane.ns);
    MISTRA_ORVANE_Ns_Set_SceneMode(lane.ns, e.ns_scene);
    MISTRA_ORVANE_Ns_Set_NRpolicy(lane.ns, e.ns_policy);
  }
  return true;
}

void OpenMeters(orvane_voip_t& e) {
  for (LevelMeter* meter : {&e.level_capture, &e.level_render}) {
    // The settings come before the reset, here and for the two states below.
    ConfigureMeter(*meter, e.channels, kAnalysisRate, kMeterFallMs);
    MISTRA_LevelReset_API(meter);
  }
  for (PesvState* pesv : {&e.pesv_in, &e.pesv_out}) {
    pesv->channels = 1;
    pesv->sample_rate = kAnalysisRate;
    MISTRA_PESVResetCalcu_API(pesv);
  }
  e.bgn.reset(MISTRA_orvane_background_noise_open(e.rate, e.channels));
}

// The voice detector is a normaliser with the gain controller's limits.
void OpenGainControl(orvane_voip_t& e) {
  e.agc.reset(MISTRA_orvane_agc_open(e.rate, e.channels));
  // The controller keeps this address and hands it back with every callback, so the engine must
  // not move while the controller lives. It is on the heap, and MISTRA_orvane_voip_open hands out
  // that same object.
  MISTRA_orvane_agc_ctrl(e.agc.get(), kSetGainContext, &e);
  MISTRA_orvane_agc_ctrl(e.agc.get(), kSetGainCallback, reinterpret_cast<void*>(MISTRA_agc_param_cb));
  // The controller writes its answer into the local copy through a pointer. The type of `value`
  // must therefore match the command: an int for the gain type, a float for the levels.
  const auto ask = [&]<typename T>(Command command, T value) {
    MISTRA_orvane_agc_ctrl(e.agc.get(), command, &value);
    return value;
  };
  const int type = ask(kGetGainType, 0);
  const float max_gain = ask(kGetMaxGainDb, 0.0f);
  const float init_gain = ask(kGetInitialGainDb, 0.0f);
  const float min_gain = ask(kGetMinGainDb, 0.0f);
  const float target = ask(kGetTargetLevelDb, 0.0f);
  // Uses the limits just read back from the controller, so the two cannot drift apart if its
  // defaults change. It works on one channel at the analysis rate.
  MISTRA_VOLNCalcu_API2(e.voln.get(), kAnalysisRate, 1, type, 0, 1, max_gain, init_gain, min_gain, target, 0);
  ORVANE_LOG(kTag, "[AGC]  gain_type = %d,max_gain = %f,init_gain = %f,target_level = %f,min_gain = %f \n", type,
             max_gain, init_gain, target, min_gain);
}

// Rises smoothly from 0 to 1: five values give 0, 0.15, 0.5, 0.85 and 1. The length must be at
// least 2, because one less is the divisor.
std::vector<float> RaisedCosine(int length) {
  std::vector<float> ramp(length);
  for (int i = 0; i < length; ++i) ramp[i] = (1 - std::cos(std::numbers::pi * i / (length - 1))) / 2;
  return ramp;
}

}  // namespace

orvane_voip_t* MISTRA_orvane_voip_open(int sample_rate, unsigned channels) {
  // As the count is unsigned, a negative argument becomes a huge number and is refused too.
  if (channels != 1 && channels != 2) return nullptr;
  ORVANE_LOG(kTag, "version: %s commit: %s branch: %s", kVersion, kCommit, kBranch);
  ORVANE_LOG(kTag, "This is a mac platform");
  auto engine = std::make_unique<orvane_voip_t>();
  engine->caller_frames = sample_rate / kBlocksPerSecond;
  // The analysis and model rates are kept as they are; any other, such as 44100, is converted to
  // the highest rate for the work inside.
  engine->rate = sample_rate == kAnalysisRate || sample_rate == kModelRate ? sample_rate : kHighestRate;
  engine->channels = channels;
  // A block must hold a whole number of samples, which rules out 11025 with its 220.5.
  const bool served = sample_rate % kBlocksPerSecond == 0 && sample_rate >= kAnalysisRate && sample_rate <= 192000;
  // The order matters: a bad rate is refused before anything is opened, and the cancellers are not
  // built without converters.
  if (!served || !OpenConverters(*engine, sample_rate) || !OpenCancellers(*engine)) {
    ORVANE_LOG(kTag, "error_orvane_voip_open");
    return nullptr;
  }
  OpenMeters(*engine);
  OpenGainControl(*engine);
  engine->rdc.reset(MISTRA_orvane_rdc_open(engine->rate, channels));
  // The ramp covers half a block at the internal rate.
  engine->gate.fade_in = RaisedCosine(engine->frames() / 2);
  return engine.release();
}

void MISTRA_orvane_voip_close(orvane_voip_t* engine) { delete engine; }

// Touches the cancellers alone; the meters and the gain control keep what they have learned.
void MISTRA_orvane_voip_aec_reset(orvane_voip_t* engine) {
  if (!engine) return;
  for (Channel& lane : engine->lanes) MISTRA_orvane_aec_reset(lane.aec.get());
}

void MISTRA_orvane_voip_agc_reset(orvane_voip_t* engine) {
  if (!engine) return;
  MISTRA_orvane_agc_reset(engine->agc.get());
  // The voice detector follows the level in its own way, so it starts afresh together with the
  // controller.
  MISTRA_VOLNReset_API(engine->voln.get());
}

const char* MISTRA_orvane_get_version() { return kVersion; }

int MISTRA_orvane_set_log_callback(OrvaneLogSink sink) {
  MISTRA_ORVANE_SetLogTransportEx(sink);
  return 0;
}

int MISTRA_agc_param_cb(void* user, int* agc_mode, int* rnn_mode, float* capture_db, float* render_db, float* noise_db,
                        int params[5], int16_t** capture8k, int16_t** pre_neural8k) {
  // `user` is the engine that OpenGainControl registered as context.
  auto* engine = static_cast<orvane_voip_t*>(user);
  if (!engine) return -1;
  *agc_mode = engine->agc_mode;
  *rnn_mode = engine->rnn_mode;
  *capture_db = engine->capture_db;
  *render_db = engine->render_db;
  *noise_db = engine->noise_db;
  // The volume takes the first place and the extra values follow from the second, so there may be
  // at most four. Their fractions are cut off: 2.9 becomes 2.
  params[0] = engine->volume;
  std::ranges::transform(engine->agc_extra, params + 1, [](float value) { return static_cast<int>(value); });
  *capture8k = engine->buf8k.data();
  *pre_neural8k = engine->buf8k_pre.data();
  return 0;
}
