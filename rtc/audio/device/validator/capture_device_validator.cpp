#include "rtc/audio/device/validator/capture_device_validator.h"

#include <deque>

#include "rtc/audio/audio_engine_impl.h"
#include "rtc/audio/common_audio/energy_calculator.h"
#include "rtc/audio/device/validator/level_report.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {

// Measures what the capture thread brings, and queues it for the playout thread.
class CaptureDeviceValidator::Loop : public AudioPreprocessor::Observer, public AudioTrack {
 public:
  explicit Loop(bool play_back) : play_back_(play_back) {}

  int16_t TakeLevel() const { return EnergyToLevel(energy_.GetEnergy()); }
  std::string Id() const override { return "CaptureDeviceValidatorTrack"; }
  void Mute(bool) override {}

  void OnPreprocessedFrame(std::unique_ptr<AudioFrame> frame) override {
    energy_.Calculate(frame->samples());
    std::lock_guard lock(mutex_);
    if (play_back_ && frames_.size() < kMaxFrames) frames_.push_back(std::move(frame));
  }

  AudioFrameInfo GetAudioFrameWithInfo(int sample_rate, AudioFrame* frame) override {
    std::unique_lock lock(mutex_);
    if (frames_.empty()) return AudioFrameInfo::kMuted;
    *frame = std::move(*frames_.front());
    frames_.pop_front();
    lock.unlock();
    if (frame->sample_rate != sample_rate) resampler_.ResampleInPlace(frame, sample_rate, frame->channels);
    return AudioFrameInfo::kNormal;
  }

 private:
  static constexpr size_t kMaxFrames = 20;

  const bool play_back_;
  EnergyCalculator energy_;
  PushResamplerWrapper resampler_;
  std::mutex mutex_;
  std::deque<std::unique_ptr<AudioFrame>> frames_;
};

CaptureDeviceValidator::~CaptureDeviceValidator() {
  if (loop_) Stop();
}

int CaptureDeviceValidator::Start(int interval_ms, bool play_back) {
  if (loop_) {
    MISTRA_LOG(kWarning, "Audio capture device validator has started already!");
    return -1;
  }
  loop_ = std::make_shared<Loop>(play_back);
  AudioEngineImpl* engine = AudioEngineImpl::GetInstance();
  if (play_back) engine->AddTrack(loop_);
  engine->AddPreprocessorObserver(loop_, AudioCaptureType::kDevice, kDefaultAudioQualityParams);
  timer_.StartRepeating(LevelReportPeriod(interval_ms), [this] { client_->OnCaptureVolume(loop_->TakeLevel()); });
  MISTRA_LOG(kInfo, "Audio capture device validator started successfully!");
  return 0;
}

int CaptureDeviceValidator::Stop() {
  if (!loop_) {
    MISTRA_LOG(kWarning, "Audio capture device validator has not started before!");
    return -1;
  }
  timer_.Stop();
  AudioEngineImpl::GetInstance()->RemoveTrack(loop_);
  AudioEngineImpl::GetInstance()->RemovePreprocessorObserver(loop_);
  loop_.reset();
  MISTRA_LOG(kInfo, "Audio capture device validator stopped successfully!");
  return 0;
}

}  // namespace mistra::audio
