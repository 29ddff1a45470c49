/*
 * Gathers settings that arrive from several threads and merges them whenever GetConfig is called.
 * That call reads the device state, lets the decider choose, ranks its choice against the levels
 * kept in states_, and applies the limits of the moment only to the copy it returns. Start picks
 * the decider, and an application's strategy goes round the ranking altogether. The provider is
 * called with the mutex held, so it must not call back into a method that locks.
 */
#include <atomic>
#include <mutex>

#include "rtc/audio/dsp_processing/audio_dsp_config_decider.h"
#include "rtc/mistra_base/config/server_config.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

// The order is the ranking, because Offer compares these values.
enum DspLevelSource { kSourceNone, kSourceDecider, kSourceCustom, kSourceServer };

// A level, and the highest source that has set it.
struct RankedLevel {
  void Offer(int32_t offered, DspLevelSource from) {
    // An equal rank may replace its own earlier level, a lower one is dropped. Once the
    // application has set a level, the decider's offers fall away until Clean, while the
    // application can still change its mind.
    if (from >= source) *this = {offered, from};
  }

  int32_t level = kLevelOff;
  DspLevelSource source = kSourceNone;
};

struct DspStates {
  RankedLevel aec;
  RankedLevel ans;
  RankedLevel agc;
};

class AudioDspConfigManagerImpl : public AudioDspConfigManager {
 public:
  void SetAecEnabledByCustom(int32_t level) override { SetCustomLevel(states_.aec, "aec", IsValidAecLevel, level); }
  void SetAnsEnabledByCustom(int32_t level) override { SetCustomLevel(states_.ans, "ans", IsValidAnsLevel, level); }
  void SetAgcEnabledByCustom(int32_t level) override { SetCustomLevel(states_.agc, "agc", IsValidAgcLevel, level); }
  void SetVadEnabled(bool enabled) override { local_vad_enabled_ = enabled; }
  void SetCustomAudioCaptureEnabled(bool enabled) override { custom_capture_enabled_ = enabled; }
  void SetCustomAudioRenderingEnabled(bool enabled) override { custom_rendering_enabled_ = enabled; }
  void Notify3AProcessOverloaded() override { overloaded_ = true; }

  void SetServerConfig(const ServerAudioConfig& config) override {
    std::lock_guard lock(mutex_);
    // A strategy decides alone, so service levels are not taken in while one is in use. Start
    // empties those that came before.
    if (!custom_strategy_in_use_) server_ = config.common;
  }

  void SetAudioQuality(AudioQuality quality) override {
    std::lock_guard lock(mutex_);
    // Kept here as well as in the decider, so that Start can hand it to one that is created later.
    quality_ = quality;
    if (decider_) decider_->SetAudioQuality(quality);
  }

  void SetDeviceStatusProvider(DeviceStatusProvider* provider) override {
    std::lock_guard lock(mutex_);
    provider_ = provider;
  }

  void SetCustom3aImplement(StrategyFactory create, StrategyDestroyer destroy) override {
    std::lock_guard lock(mutex_);
    strategy_factory_ = create;
    strategy_destroy_ = destroy;
  }

  void Start(bool use_built_in_decider) override {
    std::lock_guard lock(mutex_);
    custom_strategy_in_use_ = strategy_factory_ && strategy_destroy_;
    if (custom_strategy_in_use_) {
      // The factory runs inside this constructor, with the mutex held.
      decider_ = std::make_unique<AudioDspConfigCustomDecider>(strategy_factory_, strategy_destroy_);
      server_ = {};
    } else if (use_built_in_decider) {
      decider_ = std::make_unique<AudioDspConfigDecider>();
      decider_->SetAudioQuality(quality_);
    }
  }

  void Stop() override {
    std::lock_guard lock(mutex_);
    decider_.reset();
  }

  void Clean() override {
    std::lock_guard lock(mutex_);
    states_ = {};
    overloaded_ = false;
    custom_strategy_in_use_ = false;
    quality_ = AudioQuality::kUnknown;
  }

  Audio3aConfig GetConfig() override {
    std::lock_guard lock(mutex_);
    const AudioDeviceStatus status = Status();
    Audio3aConfig config = decider_ ? decider_->GetConfig(status) : Audio3aConfig();
    // The strategy's answer goes out whole, without the ranking, the overload limit or the echo
    // check below.
    if (decider_ && custom_strategy_in_use_) return config;

    MergeLevels(config);
    // Echo needs both a played and a recorded signal. Sound that the application renders or
    // captures itself counts too, even when the device status shows neither.
    const bool can_echo =
        (status.is_playing || custom_rendering_enabled_) && (status.is_recording || custom_capture_enabled_);
    // states_ keeps the chosen level, so it is back as soon as both directions run again.
    config.aec_level = can_echo ? Affordable(states_.aec.level) : kLevelOff;
    config.ans_level = Affordable(states_.ans.level);
    config.agc_level = states_.agc.level;
    // The service's 1 turns detection on, an unset value leaves it to the local switch, and any
    // other value turns it off.
    config.vad_enabled = server_.vad_mode == 1 || (server_.vad_mode == kServerValueNotSet && local_vad_enabled_);
    return config;
  }

  AudioDeviceStatus GetCurrentDeviceStatus() override {
    std::lock_guard lock(mutex_);
    return Status();
  }

  bool CheckAndResetDspState() override {
    std::lock_guard lock(mutex_);
    return provider_ && provider_->CheckAndResetDspState();
  }

  AudioDeviceAGCInfo GetDeviceAGCInfo() const override {
    std::lock_guard lock(mutex_);
    return provider_ ? provider_->GetDeviceAGCInfo() : AudioDeviceAGCInfo();
  }

  void SetCalculatedAGCInfoToDevice(const CalculatedAGCInfo& info) override {
    std::lock_guard lock(mutex_);
    if (provider_) provider_->SetCalculatedAGCInfoToDevice(info);
  }

  void SetAnalogAGCEnabled(bool enabled) override {
    std::lock_guard lock(mutex_);
    if (provider_) provider_->SetAnalogAGCEnabled(enabled);
  }

 private:
  void SetCustomLevel(RankedLevel& state, const char* kind, bool (*is_valid)(int32_t), int32_t level) {
    if (!is_valid(level)) return MISTRA_LOG(kError, "set illegal {} level = {}", kind, level);
    std::lock_guard lock(mutex_);
    state.Offer(level, kSourceCustom);
  }

  AudioDeviceStatus Status() const { return provider_ ? provider_->GetCurrentStatus() : AudioDeviceStatus(); }

  void MergeLevels(const Audio3aConfig& decided) {
    states_.aec.Offer(decided.aec_level, kSourceDecider);
    states_.ans.Offer(decided.ans_level, kSourceDecider);
    states_.agc.Offer(decided.agc_level, kSourceDecider);
    // A service value that is not valid is passed over, and the level from the lower ranks stands.
    if (IsValidAecLevel(server_.aec_level)) states_.aec.Offer(server_.aec_level, kSourceServer);
    if (IsValidAnsLevel(server_.ans_level)) states_.ans.Offer(server_.ans_level, kSourceServer);
    if (IsValidAgcLevel(server_.agc_level)) states_.agc.Offer(server_.agc_level, kSourceServer);
  }

  int32_t Affordable(int32_t level) const {
    // Models need an explicit 1 from the service; an unset value does not allow them. After an
    // overload, kLevelAi goes out as kLevelFull until Clean.
    const bool models_allowed = server_.enable_ai_3a == 1 && !overloaded_;
    return level == kLevelAi && !models_allowed ? kLevelFull : level;
  }

  mutable std::mutex mutex_;
  // Not owned. Since calls to it are made under the mutex, none is still running once
  // SetDeviceStatusProvider has returned with another pointer.
  DeviceStatusProvider* provider_ = nullptr;
  std::unique_ptr<AudioDspConfigBaseDecider> decider_;
  DspStates states_;
  AudioConfigCommon server_;
  AudioQuality quality_ = AudioQuality::kUnknown;
  StrategyFactory strategy_factory_ = nullptr;
  StrategyDestroyer strategy_destroy_ = nullptr;
  bool custom_strategy_in_use_ = false;

  std::atomic<bool> custom_capture_enabled_ = false;
  std::atomic<bool> custom_rendering_enabled_ = false;
  std::atomic<bool> overloaded_ = false;
  std::atomic<bool> local_vad_enabled_ = false;
};

}  // namespace

std::unique_ptr<AudioDspConfigManager> AudioDspConfigManager::Create() {
  return std::make_unique<AudioDspConfigManagerImpl>();
}

}  // namespace mistra::audio
