/*
 * Cleans captured blocks in place with one or two speech engines, and feeds played sound to the
 * first as the echo reference. A captured block first settles the format, then opens the engines
 * if a level needs them, and is then cleaned, timed and counted against the played blocks.
 * SetConfig passes on what differs, while OpenEngines applies the stored config_ afresh, so levels
 * may be set before any engine is open. The class has no lock of its own, so its calls must not
 * overlap.
 */
#include <optional>

#include "platform/task/clock.h"
#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"
#include "rtc/audio/dsp_processing/audio_3a_processor.h"
#include "rtc/audio/dsp_processing/audio_agc_processor.h"
#include "rtc/audio/dsp_processing/audio_dsp_vad.h"
#include "rtc/audio/dsp_processing/speech_engine.h"
#include "rtc/audio/dsp_processing/voice_model_package.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

using namespace std::chrono_literals;

constexpr int32_t kAgcInEngine = 99;  // Only an application's strategy asks for it.
constexpr int kVadMode = 1;
constexpr auto kSlowBlock = 35ms;
constexpr int kSlowBlocksForOverload = 10;

// The canceller wants one played block for each captured one. This counts both, once capture has settled.
struct EchoClock {
  static constexpr int64_t kSettleMs = 200;
  static constexpr int64_t kMaxLeadMs = 60;
  static constexpr int64_t kMaxDriftMs = 100;

  // With blocks of 20 ms, the tenth reaches 200 and is itself the first to count as stable, so
  // captured_stable_ms starts at 20.
  void CountCaptured() {
    captured_ms += kBlockMs;
    if (IsSettled()) captured_stable_ms += kBlockMs;
  }
  bool IsSettled() const { return captured_ms >= kSettleMs; }
  // Looks one block ahead. With 20 ms blocks and 100 ms captured, a block is taken at 120 ms
  // played, since 140 - 100 is below 60, and refused at 140 ms. Drift can therefore reach its
  // limit only when too little was played.
  bool WantsReference() const { return IsSettled() && played_ms + kBlockMs - captured_stable_ms < kMaxLeadMs; }
  int64_t Drift() const { return std::abs(captured_stable_ms - played_ms); }

  int64_t captured_ms = 0;
  int64_t captured_stable_ms = 0;
  int64_t played_ms = 0;
};

void MixToDualMono(std::span<int16_t> stereo) {
  // The sum is formed as int before Saturate, so 20000 + 20000 does not wrap around. Both channels
  // get the full sum, not the mean.
  for (size_t i = 0; i + 1 < stereo.size(); i += 2)
    stereo[i] = stereo[i + 1] = util::Saturate(stereo[i] + stereo[i + 1]);
}

class AudioDspProcessorImpl : public Audio3aBaseProcessor {
 public:
  explicit AudioDspProcessorImpl(AudioDspConfigManager* config_manager) : config_manager_(config_manager) {}
  ~AudioDspProcessorImpl() override { CloseEngines(); }

  void SetConfig(const Audio3aConfig& config) override;
  void ProcessRecordedData(AudioFrame* frame) override;
  void ProcessPlayoutData(const AudioFrame& frame) override;
  void Reset() override;
  Audio3aConfig GetConfigInUse() const override;

 private:
  bool IsOpen() const { return voip_.IsOpen() && voip_ns_.IsOpen(); }
  const SpeechEngine& NoiseEngine() const { return separated_in_use_ ? voip_ns_ : voip_; }
  void FollowFormat(const AudioFrame& frame);
  void OpenEngines();
  void CloseEngines();
  void ApplyAec();
  void ApplyAns();
  void ApplyAgc();
  void ApplyModels();
  void LogState() const;
  void CleanBlock(AudioFrame* frame);
  float DetectVoice(AudioFrame* frame);
  void WatchLoad(task::Duration elapsed);
  void WatchDrift();
  void ResetEchoCancellers();

  AudioDspConfigManager* const config_manager_;
  Audio3aConfig config_;
  int sample_rate_ = 0;
  int channels_ = 0;
  SpeechEngine voip_;
  SpeechEngine voip_ns_;  // Suppresses the noise when that is separated from the echo.
  bool separated_in_use_ = false;
  std::unique_ptr<AudioAGCProcessorInterface> analog_agc_;
  std::optional<AudioDspVad> vad_;

  EchoClock clock_;
  PushResamplerWrapper render_resampler_;
  AudioFrame render_frame_;
  int overload_count_ = 0;
  bool overload_reported_ = false;
  std::optional<VoiceModelPackage> models_;
  bool models_applied_ = false;
};

void AudioDspProcessorImpl::SetConfig(const Audio3aConfig& config) {
  if (config == config_) return;
  // config_ is replaced before the steps below because they read the new levels from it.
  const Audio3aConfig old = std::exchange(config_, config);
  const bool aec_changed = config.aec_level != old.aec_level;
  if (aec_changed) ApplyAec();
  // The echo level sets the suppressor's scene too, on which the noise level has the last word.
  if (aec_changed || config.ans_level != old.ans_level) ApplyAns();
  if (config.agc_level != old.agc_level) ApplyAgc();
  if (config.aec_render_mode != old.aec_render_mode) voip_.SetSeparateRender(config.IsAecSeparateRenderEnabled());
}

void AudioDspProcessorImpl::ProcessRecordedData(AudioFrame* frame) {
  FollowFormat(*frame);
  if (config_.IsAecEnabled() || config_.IsAnsEnabled() || config_.IsAgcEnabled()) {
    if (!models_ && (config_.aec_level == kLevelAi || config_.ans_level == kLevelAi)) models_.emplace();
    if (!IsOpen()) OpenEngines();
    // If opening failed, the block passes through unchanged and the next one tries again.
    if (!IsOpen()) return;
    ApplyModels();
    // Timing starts after the engines are open and the models are set, so that slow first work
    // does not count as overload.
    const task::TimePoint start = task::Now();
    CleanBlock(frame);
    WatchLoad(task::Now() - start);
    if (config_.IsAecEnabled()) WatchDrift();
  } else if (config_.IsVadEnabled()) {
    DetectVoice(frame);
  }
}

void AudioDspProcessorImpl::ProcessPlayoutData(const AudioFrame& frame) {
  if (!config_.IsAecEnabled() || !clock_.WantsReference()) return;
  clock_.played_ms += kBlockMs;
  // The reference is brought to the capture format. sample_rate_ and channels_ are known by now,
  // because WantsReference holds only after captured blocks have been counted.
  render_resampler_.Config(frame.sample_rate, frame.channels, sample_rate_, channels_);
  render_resampler_.Resample(frame, &render_frame_);
  if (config_.aec_render_mode == Audio3aConfig::kRenderAsDualMono && channels_ == 2 && frame.channels == 2) {
    MixToDualMono(render_frame_.MutableSamples());
  }
  voip_.ProcessRender(render_frame_);
}

void AudioDspProcessorImpl::Reset() {
  ResetEchoCancellers();
  models_.reset();
  separated_in_use_ = false;
}

Audio3aConfig AudioDspProcessorImpl::GetConfigInUse() const {
  Audio3aConfig config = config_;
  if (!IsOpen()) return config;
  if (!voip_.Get(orvane::kGetEchoCancellation)) config.aec_level = kLevelOff;
  if (NoiseEngine().Get(orvane::kGetGruMode)) config.ans_level = kLevelAi;
  // Asked after the neural mode, so that suppression which is off wins over a mode that is still
  // set.
  if (!NoiseEngine().Get(orvane::kGetNoiseSuppression)) config.ans_level = kLevelOff;
  if (!voip_.Get(orvane::kGetGainControl) && !analog_agc_) config.agc_level = kLevelOff;
  return config;
}

void AudioDspProcessorImpl::FollowFormat(const AudioFrame& frame) {
  if (frame.sample_rate == sample_rate_ && frame.channels == channels_) return;
  MISTRA_LOG(kInfo, "recording sample rate changes from {} to {}, channel num changes from {} to {}", sample_rate_,
             frame.sample_rate, channels_, frame.channels);
  // The engines, the gain control and the voice detector are all set up for one sample rate.
  // Closing drops them, and the next block that needs them makes them anew.
  CloseEngines();
  sample_rate_ = frame.sample_rate;
  channels_ = frame.channels;
}

void AudioDspProcessorImpl::OpenEngines() {
  voip_.Open(sample_rate_, channels_);
  voip_ns_.Open(sample_rate_, channels_);
  if (config_.IsAecEnabled()) ApplyAec();
  if (config_.IsAnsEnabled()) ApplyAns();
  if (config_.IsAgcEnabled()) ApplyAgc();
  if (config_.IsAecSeparateRenderEnabled()) voip_.SetSeparateRender(true);
}

void AudioDspProcessorImpl::CloseEngines() {
  if (IsOpen()) MISTRA_LOG(kInfo, "close adsp.");
  analog_agc_.reset();
  voip_.Close();
  voip_ns_.Close();
  vad_.reset();
  // Newly opened engines must be given the model files again, though models_ itself is kept.
  models_applied_ = false;
  clock_ = {};
}

void AudioDspProcessorImpl::ApplyAec() {
  voip_.SetAecLevel(config_.aec_level);
  // Nothing is counted while the canceller is off, so old counts would look like drift later.
  // Turning it on again begins with a fresh settling time.
  if (!config_.IsAecEnabled()) clock_ = {};
  LogState();
}

void AudioDspProcessorImpl::ApplyAns() {
  const bool separated = config_.separated_ans;
  (separated ? voip_ns_ : voip_).SetAnsLevel(config_.ans_level, models_applied_);
  // On a switch, the engine that had the noise suppression must be turned off, or the block would
  // be suppressed twice.
  if (separated != separated_in_use_) {
    (separated ? voip_ : voip_ns_).SetAnsLevel(kLevelOff, models_applied_);
    separated_in_use_ = separated;
    MISTRA_LOG(kInfo, "Use {} dsp ns and ec", separated ? "separated" : "integrated");
  }
  LogState();
}

void AudioDspProcessorImpl::ApplyAgc() {
  // Before the engines are open there is nothing to set; OpenEngines calls this again.
  if (!voip_.IsOpen()) return;
  voip_.SetGainControl(config_.agc_level == kAgcInEngine);
  if (config_.agc_level == kLevelOff || config_.agc_level == kAgcInEngine) {
    analog_agc_.reset();
  } else {
    if (!analog_agc_) analog_agc_ = AudioAGCProcessorInterface::Create(config_manager_, sample_rate_, channels_);
    // Any level other than off and kAgcInEngine ends up here as full; the level's own value makes
    // no difference.
    analog_agc_->SetAGCLevel(kLevelFull);
  }
  LogState();
}

void AudioDspProcessorImpl::ApplyModels() {
  if (models_applied_ || !models_) return;
  const fs::path directory = models_->Directory();
  // No directory yet: the levels run without models, and the next block asks again.
  if (directory.empty()) return;
  for (const auto& [command, file] :
       {std::pair{orvane::kSetGruWeights32k, kGruBinFile32K}, std::pair{orvane::kSetGruWeights16k, kGruBinFile16K}}) {
    // Both engines get the files for both rates, so noise suppression can move between them later
    // without loading.
    for (SpeechEngine* engine : {&voip_, &voip_ns_}) {
      const int code = engine->SetPath(command, directory / file);
      if (code != 0) MISTRA_LOG(kError, "Set vqn model `{}` failed, code = {}", file, code);
    }
  }
  // Set even when a file was refused, so that the error is logged once and not for every block.
  models_applied_ = true;
  // The levels were applied before the models were there, so those that use them are applied a
  // second time.
  if (config_.aec_level == kLevelAi) ApplyAec();
  if (config_.ans_level == kLevelAi) ApplyAns();
}

void AudioDspProcessorImpl::LogState() const {
  if (!IsOpen()) return;
  MISTRA_LOG(kInfo, "Dsp realtime state [ec: {}, ai-ec: {}; ns: {}, ai-ns: {}; agc: {}], current 3a level: [{}]",
             voip_.Get(orvane::kGetEchoCancellation), voip_.Get(orvane::kGetLeakEchoNeuralMode),
             NoiseEngine().Get(orvane::kGetNoiseSuppression), NoiseEngine().Get(orvane::kGetGruMode),
             voip_.Get(orvane::kGetGainControl), Audio3AConfigToString(config_));
}

void AudioDspProcessorImpl::CleanBlock(AudioFrame* frame) {
  // The gain control has to see the raw samples for its clipping check, and the engines overwrite
  // the frame. Echo is removed before a separate engine suppresses the noise, and the voice is
  // judged on the cleaned result.
  if (analog_agc_) analog_agc_->ProcessBefore3AData(*frame);
  voip_.ProcessCapture(frame);
  if (separated_in_use_) voip_ns_.ProcessCapture(frame);
  if (!analog_agc_ && !config_.IsVadEnabled()) return;
  const float speech_ratio = DetectVoice(frame);
  if (analog_agc_) analog_agc_->ProcessAfterAecAnsData(frame, speech_ratio);
}

float AudioDspProcessorImpl::DetectVoice(AudioFrame* frame) {
  if (!vad_) vad_.emplace(sample_rate_, kVadMode);
  const float speech_ratio = vad_->AnalyzeSpeechRatio(*frame);
  // The frame is marked only when detection was asked for; the gain control works from the
  // returned ratio.
  if (config_.IsVadEnabled()) frame->SetVadValue(speech_ratio > kVoicedRatio);
  return speech_ratio;
}

void AudioDspProcessorImpl::WatchLoad(task::Duration elapsed) {
  overload_count_ = elapsed >= kSlowBlock ? overload_count_ + 1 : 0;
  // Ten slow blocks in a row are needed, and a single fast one starts the count over. The exchange
  // is reached only then, and lets the report through once in this object's life.
  if (overload_count_ < kSlowBlocksForOverload || std::exchange(overload_reported_, true)) return;
  MISTRA_LOG(kWarning, "adsp processor is overload!");
  config_manager_->Notify3AProcessOverloaded();
}

void AudioDspProcessorImpl::WatchDrift() {
  clock_.CountCaptured();
  // Returns before asking about a restart, because asking clears that flag. A switch during the
  // settling time is thus still seen afterwards.
  if (!clock_.IsSettled()) return;
  const bool restarted = config_manager_->CheckAndResetDspState();
  if (!restarted && clock_.Drift() < EchoClock::kMaxDriftMs) return;
  MISTRA_LOG(kWarning,
             "Reset dsp due to recorder restarted or the mismatch between captured and played data: "
             "[device restarted:{}, captured:{}, played:{}, diff:{}, threshold:{}]",
             restarted, clock_.captured_stable_ms, clock_.played_ms, clock_.Drift(), EchoClock::kMaxDriftMs);
  ResetEchoCancellers();
}

void AudioDspProcessorImpl::ResetEchoCancellers() {
  MISTRA_LOG(kWarning, "reset audio dsp.");
  voip_.ResetEchoCanceller();
  voip_ns_.ResetEchoCanceller();
  // Starting from zero holds back the reference until capture has settled again.
  clock_ = {};
}

}  // namespace

std::unique_ptr<Audio3aBaseProcessor> Audio3aBaseProcessor::Create(AudioDspConfigManager* config_manager) {
  // The processor keeps the bare pointer and uses it while handling blocks, so the manager has to
  // outlive it.
  return std::make_unique<AudioDspProcessorImpl>(config_manager);
}

}  // namespace mistra::audio
