#include "rtc/audio/device/validator/playout_device_validator.h"

#include "rtc/audio/audio_engine.h"
#include "rtc/audio/bgm/audio_bgm_player.h"
#include "rtc/audio/common_audio/energy_calculator.h"
#include "rtc/audio/device/validator/level_report.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {

// Plays for as long as it lives.
class PlayoutDeviceValidator::PlayoutValidationTrack : public AudioTrack {
 public:
  explicit PlayoutValidationTrack(const std::string& path)
      : player_(
            AudioBgmPlayer::Create(kMusicId, {.path = path, .loop_count = -1, .publish = false}, nullptr, nullptr)) {
    player_->Preload();
    player_->Start();
  }

  int16_t GetPlayoutVolumeLevel() const { return EnergyToLevel(energy_.GetEnergy()); }
  std::string Id() const override { return "PlayoutValidationTrack"; }
  void Mute(bool) override {}

  AudioFrameInfo GetAudioFrameWithInfo(int sample_rate, AudioFrame* frame) override {
    AudioBgmMixer::BgmFrameInfo info = player_->GetPlayoutFrame(sample_rate);
    if (!info.has_data) return AudioFrameInfo::kError;
    *frame = std::move(info.frame);
    energy_.Calculate(frame->samples());
    return AudioFrameInfo::kNormal;
  }

 private:
  static constexpr int64_t kMusicId = 99999991;

  const std::shared_ptr<AudioBgmPlayer> player_;
  EnergyCalculator energy_;
};

PlayoutDeviceValidator::~PlayoutDeviceValidator() {
  if (track_) Stop();
}

int PlayoutDeviceValidator::Start(const std::string& path, int interval_ms) {
  if (track_) {
    MISTRA_LOG(kWarning, "Audio playout device validator has started already!");
    return -1;
  }
  track_ = std::make_shared<PlayoutValidationTrack>(path);
  AudioEngine::GetInstance()->AddTrack(track_);
  timer_.StartRepeating(LevelReportPeriod(interval_ms),
                        [this] { client_->OnPlayoutVolume(track_->GetPlayoutVolumeLevel()); });
  MISTRA_LOG(kInfo, "Audio playout device validator started successfully!");
  return 0;
}

int PlayoutDeviceValidator::Stop() {
  if (!track_) {
    MISTRA_LOG(kWarning, "Audio playout device validator has not started before!");
    return -1;
  }
  timer_.Stop();
  AudioEngine::GetInstance()->RemoveTrack(track_);
  track_.reset();
  MISTRA_LOG(kInfo, "Audio playout device validator stopped successfully!");
  return 0;
}

}  // namespace mistra::audio
