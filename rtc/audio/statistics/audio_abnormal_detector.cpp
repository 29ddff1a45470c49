/*
 * Watches captured samples for long silence, overload and lost samples. Process gathers the first
 * channel into blocks and feeds them to the analyser, and every hundredth block its findings are
 * turned into counters and a set of flags. Those are atomics, so other threads can read them while
 * Process runs. Process also times itself and stops analysing when it is slow too often.
 */
#include "rtc/audio/statistics/audio_abnormal_detector.h"

#include <atomic>

#include "platform/task/clock.h"
#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/audio/statistics/wave_audio_abnormal_detect.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra::audio {
namespace {

using waveaudiodetect::WaveAudioAbnormalDetect;

class AudioAbnormalDetectorImpl : public AudioAbnormalDetectorInterface {
 public:
  explicit AudioAbnormalDetectorImpl(WaveAudioAbnormalDetect::Checks checks) : checks_(checks) {}

  void Process(std::span<const int16_t> samples, int sample_rate, int channels) override {
    // Besides being meaningless, a channel count of zero would keep the loop below from advancing.
    if (!enabled_ || channels < 1) return;
    const AudioMetadata format{.sample_rate = sample_rate, .channels = channels};
    // A new format drops the partial block and gives the analyser a fresh chance. If Init fails,
    // nothing is analysed until the format changes again.
    if (std::exchange(format_, format) != format) {
      slow_count_ = 0;
      left_.clear();
      ready_ = analyser_.Init(sample_rate, checks_) == 0;
    }
    if (!ready_ || slow_count_ > kMaxSlowCount) return;

    const int64_t start_ms = task::NowMs();
    for (size_t i = 0; i < samples.size(); i += channels) {
      left_.push_back(samples[i]);
      // Calls need not match the block size: at 16 kHz a block is 320 samples, so buffers of 160
      // per channel complete one every second call.
      if (std::ssize(left_) == SamplesPerBlock(sample_rate)) AnalyseFrame();
    }
    // Slow calls count up and quick ones down, not below zero, so a few slow ones are forgiven.
    // From zero, 101 in a row end the analysis for this format, since the count then no longer
    // changes.
    slow_count_ = task::NowMs() - start_ms > kSlowMs ? slow_count_ + 1 : std::max(slow_count_ - 1, 0);
  }

  int SetWorkMode(int mode) override { return analyser_.SetWorkMode(mode); }
  void EnableAudioAbnormalDetection(bool enabled) override { enabled_ = enabled; }
  int GetCaptureDetectionCnt() const override { return polls_; }
  int GetCaptureLongSilentCnt() const override { return long_silent_; }
  int GetCaptureMagnitudeOverloadCnt() const override { return overload_; }
  int GetCaptureSampleLostCnt() const override { return sample_lost_; }
  uint32_t GetCurrentCaptureDetectionState() const override { return state_; }

 private:
  static constexpr int kSlowMs = 1;
  static constexpr int kMaxSlowCount = 100;
  static constexpr int kFramesPerPoll = 100;

  void AnalyseFrame() {
    // With more than two channels nothing is analysed, though blocks are still counted and polls
    // still made.
    if (format_.channels <= 2) analyser_.Process(left_);
    left_.clear();
    if (++frames_ % kFramesPerPoll != 0) return;

    uint32_t state = 0;
    const auto count = [&state](bool present, std::atomic<int>& counter, AudioAbnormalFlag flag) {
      if (!present) return;
      ++counter;
      state |= flag;
    };
    count(analyser_.GetLongSilentStatus(), long_silent_, kLongSilent);
    count(analyser_.GetMagnitudeOverloadStatus(), overload_, kMagnitudeOverload);
    count(analyser_.GetSamplelostStatus(), sample_lost_, kSampleLost);
    // Stored in one go, so readers never see half a set: silence with lost samples shows as 1 | 4
    // = 5. The poll count rises last, after the results that belong to it.
    state_ = state;
    ++polls_;
  }

  const WaveAudioAbnormalDetect::Checks checks_;
  WaveAudioAbnormalDetect analyser_;
  AudioMetadata format_;
  bool ready_ = false;
  int slow_count_ = 0;
  int64_t frames_ = 0;
  std::vector<int16_t> left_;  // The first channel of the frame that is gathering.
  std::atomic<bool> enabled_ = true;
  std::atomic<int> polls_ = 0;
  std::atomic<int> long_silent_ = 0;
  std::atomic<int> overload_ = 0;
  std::atomic<int> sample_lost_ = 0;
  std::atomic<uint32_t> state_ = 0;
};

}  // namespace

std::unique_ptr<AudioAbnormalDetectorInterface> AudioAbnormalDetectorInterface::Create(bool long_silence, bool overload,
                                                                                       bool sample_loss) {
  return std::make_unique<AudioAbnormalDetectorImpl>(
      WaveAudioAbnormalDetect::Checks{long_silence, overload, sample_loss});
}

}  // namespace mistra::audio
