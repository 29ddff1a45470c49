/*
 * Translates the SDK's numeric levels into commands for one engine instance, which Open creates
 * with echo cancellation, noise suppression and gain control off. The level setters then switch
 * these stages and tune them through Set, which hands the engine the address of a value. The echo
 * and noise setters both write the scene, so the later call decides it. Captured sound is
 * processed in place; rendered sound is handed in read-only.
 */
#include "rtc/audio/dsp_processing/speech_engine.h"

#include "rtc/audio/dsp_processing/audio_3a_config.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

using namespace orvane;

constexpr int32_t kAecLight = 30;
constexpr int32_t kAecMedium = 60;
constexpr int kHeadsetScene = 2;
constexpr int kGruNeuralMode = 6;
// Set passes the address of whatever type it is given, so turning these floats into ints would
// change the bytes that the engine reads.
constexpr float kFullSuppressionDb = -70;
constexpr float kMaxGainDb = 10;
constexpr float kInitialGainDb = 5;

struct Suppression {
  int32_t level;
  int policy;
  int scene;
};
constexpr Suppression kSuppressions[] = {{20, -2, 4}, {40, -1, 3}, {60, 1, 2}, {80, 2, 1}, {100, 3, 0}, {120, 3, 0}};

}  // namespace

void SpeechEngine::Open(int sample_rate, int channels) {
  engine_.reset(MISTRA_orvane_voip_open(sample_rate, channels));
  MISTRA_LOG(kInfo, "Use adsp version: {}", MISTRA_orvane_get_version());
  if (!engine_) return MISTRA_LOG(kWarning, "adsp open failed!");
  for (const Command stage : {kSetEchoCancellation, kSetNoiseSuppression, kSetGainControl}) Set(stage, 0);
}

void SpeechEngine::SetAecLevel(int32_t level) {
  Set(kSetEchoCancellation, int{level != kLevelOff});
  Set(kSetNoStartupMute, int{level > kLevelOff && level <= kAecMedium});
  if (level <= kLevelOff) return;
  // Level 30 gives reference mode 0, scene 2 and nonlinear mode 0; level 60 differs by reference
  // mode 1. Other levels above off give 1, 0 and 1.
  const bool gentle = level == kAecLight || level == kAecMedium;
  Set(kSetNoEchoHold, 0);
  Set(kSetEchoReferenceMode, int{level != kAecLight});
  Set(kSetScene, gentle ? kHeadsetScene : 0);
  Set(kSetNonlinearMode, int{!gentle});
}

void SpeechEngine::SetAnsLevel(int32_t level, bool has_models) {
  Set(kSetNoiseSuppression, int{level != kLevelOff});
  // A level without a row leaves policy and scene as they were; 40 sets policy -1 and scene 3.
  for (const Suppression& row : kSuppressions) {
    if (row.level != level) continue;
    Set(kSetNoisePolicy, row.policy);
    Set(kSetScene, row.scene);
  }
  if (level == kLevelFull) Set(kSetNoiseLevelDb, kFullSuppressionDb);
  if (!has_models) return;
  Set(kSetNeuralMode, level == kLevelAi ? kGruNeuralMode : 0);
  if (level == kLevelAi) Set(kSetNeuralLevelDb, kFullSuppressionDb);
}

void SpeechEngine::SetGainControl(bool enabled) {
  Set(kSetGainControl, int{enabled});
  if (!enabled) return;
  Set(kSetMaxGainDb, kMaxGainDb);
  Set(kSetInitialGainDb, kInitialGainDb);
}

// By value, since the engine takes a mutable pointer; it points into this copy, which ends with
// the call.
int SpeechEngine::SetPath(Command command, std::string path) {
  return MISTRA_orvane_voip_ctrl(engine_.get(), command, path.data());
}

int SpeechEngine::Get(Command command) const {
  int value = 0;
  MISTRA_orvane_voip_ctrl(engine_.get(), command, &value);
  return value;
}

void SpeechEngine::ProcessCapture(AudioFrame* frame) {
  const std::span<int16_t> samples = frame->MutableSamples();
  MISTRA_orvane_voip_process_capture(engine_.get(), samples.data(), static_cast<int>(samples.size()));
}

void SpeechEngine::ProcessRender(const AudioFrame& frame) {
  if (!engine_) return;
  MISTRA_orvane_voip_process_render(engine_.get(), frame.samples().data(), static_cast<int>(frame.samples().size()));
}

void SpeechEngine::ResetEchoCanceller() {
  if (engine_) MISTRA_orvane_voip_aec_reset(engine_.get());
}

}  // namespace mistra::audio
