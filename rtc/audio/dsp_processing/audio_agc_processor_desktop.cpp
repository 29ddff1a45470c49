#include <algorithm>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/gain/dsp_agc.h"
#include "rtc/audio/dsp_processing/audio_3a_processor.h"
#include "rtc/audio/dsp_processing/audio_agc_processor.h"
#include "rtc/audio/dsp_processing/audio_analog_agc_processor.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

constexpr float kDigitalMinGainDb = -2;
constexpr float kDigitalMaxGainDb = 25;
constexpr float kFullVolumeThresholdDb = 15;  // A device with no more gain than this starts at full volume.
constexpr int kLeastStartVolume = 90;
constexpr int kBlocksPerUpdate = 100;

int ScaledVolume(const AudioDeviceAGCInfo& device) {
  return static_cast<int>(device.mic_volume * DeviceVolumeGainInfo::kMaxVolume / 100);
}

class AudioAGCProcessorDesktop : public AudioAGCProcessorInterface {
 public:
  AudioAGCProcessorDesktop(AudioDspConfigManager* config_manager, int sample_rate, int channels)
      : config_manager_(config_manager), digital_(MISTRA_dsp_agc_open(sample_rate, channels)) {
    for (auto [command, db] :
         {std::pair{orvane::kSetMinGainDb, kDigitalMinGainDb}, std::pair{orvane::kSetMaxGainDb, kDigitalMaxGainDb}}) {
      MISTRA_dsp_agc_ctrl(digital_.get(), command, &db);
    }
  }

  void SetAGCLevel(int32_t level) override {
    if (level == level_) return;
    MISTRA_LOG(kInfo, "SetAGCLevel: agc level:{}", level);
    level_ = level;
    config_manager_->SetAnalogAGCEnabled(level != kLevelOff);
  }

  void ProcessBefore3AData(const AudioFrame& frame) override {
    if (level_ == kLevelOff) return;
    // A microphone counts as seen only once it runs, which may be reported after its first block.
    const AudioDeviceStatus status = config_manager_->GetCurrentDeviceStatus();
    if (status.is_recording && device_id_ != status.mic_id) {
      device_id_ = status.mic_id;
      block_count_ = 0;
      ResetAnalogAGCConfig();
    }
    if (++block_count_ % kBlocksPerUpdate == 0) UpdateDeviceAgcInfo();
    if (IsMonoOrStereoBlock(frame)) analog_.ProcessCaptureSrcData(frame);
  }

  void ProcessAfterAecAnsData(AudioFrame* frame, float speech_ratio) override {
    if (level_ == kLevelOff || !IsMonoOrStereoBlock(*frame)) return;
    float ratios[] = {speech_ratio, speech_ratio};
    MISTRA_dsp_agc_ctrl(digital_.get(), orvane::kSetSpeechProbability, ratios);
    const std::span<int16_t> samples = frame->MutableSamples();
    MISTRA_dsp_agc_run(digital_.get(), samples.data(), static_cast<int>(samples.size()));
    analog_.ProcessAfterAecAnsData(*frame, speech_ratio);
  }

 private:
  void ResetAnalogAGCConfig() {
    AudioDeviceAGCInfo device = config_manager_->GetDeviceAGCInfo();
    const int volume = device.volume_gain.max_db <= kFullVolumeThresholdDb
                           ? 100
                           : std::max(static_cast<int>(device.mic_volume), kLeastStartVolume);
    config_manager_->SetCalculatedAGCInfoToDevice(
        {.aux_value_1 = volume, .boost_level = device.boost_level, .enable_agc = true});
    MISTRA_LOG(kInfo, "ResetAnalogAGCConfig: set to device enable agc: 1 volume:{} boost level:{}", volume,
               device.boost_level);

    device.mic_volume = volume;
    device.boost.current = device.boost_level;
    analog_ = {};
    analog_.SetBoostSupported(device.boost_supported);
    analog_.InitDeviceVolumeGainInfo(ScaledVolume(device), device.volume_gain, device.boost);
  }

  void UpdateDeviceAgcInfo() {
    const AudioDeviceAGCInfo device = config_manager_->GetDeviceAGCInfo();
    analog_.SetVolume(ScaledVolume(device));
    analog_.SetVolumeDB(device.mic_volume_db);
    analog_.SetBoostInfo(device.boost);

    const std::pair wanted{analog_.GetVolumeDB().value_or(device.mic_volume_db),
                           analog_.GetBoostLevel().value_or(device.boost_level)};
    const auto [db, boost] = wanted;
    config_manager_->SetCalculatedAGCInfoToDevice({.mic_volume_db = db, .boost_level = boost, .enable_agc = true});
    if (std::exchange(last_sent_, wanted) == wanted) return;
    MISTRA_LOG(kInfo, "UpdateDeviceAgcInfo: set to device enable agc:  db:{} boost level:{}", db, boost);
  }

  AudioDspConfigManager* const config_manager_;
  const orvane::Handle<DspAgc, MISTRA_dsp_agc_close> digital_;
  AudioAnalogAGCProcessor analog_;
  int32_t level_ = kLevelOff;
  int64_t block_count_ = 0;
  std::string device_id_;
  std::optional<std::pair<float, float>> last_sent_;
};

}  // namespace

std::unique_ptr<AudioAGCProcessorInterface> AudioAGCProcessorInterface::Create(AudioDspConfigManager* config_manager,
                                                                               int sample_rate, int channels) {
  return std::make_unique<AudioAGCProcessorDesktop>(config_manager, sample_rate, channels);
}

}  // namespace mistra::audio
