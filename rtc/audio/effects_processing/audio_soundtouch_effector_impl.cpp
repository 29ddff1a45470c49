/*
 * Wraps one SoundTouch processor, made when the first sound goes in, for two uses: Process shifts
 * the pitch of a frame in place, while PutFrame and RecvFrame change the speed through a queue.
 * Both go through Put and Take, which convert samples in the shared float buffer. The settings
 * live outside the processor, so that SetUp can give them to a new one. Public methods take the
 * mutex, except the two that read an atomic setting.
 */
#include <atomic>
#include <cmath>
#include <mutex>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/voice/orvane_soundtouch.h"
#include "rtc/audio/effects_processing/audio_soundtouch_effector.h"
#include "rtc/audio/effects_processing/float_samples.h"

namespace mistra::audio {
namespace {

constexpr float kEpsilon = 0.00001f;
constexpr float kMinSpeedRate = 0.25f;
constexpr float kMaxSpeedRate = 2;
constexpr std::pair<orvane::SoundtouchSetting, int> kSettings[] = {
    {orvane::kSequenceMs, 40}, {orvane::kSeekWindowMs, 16}, {orvane::kOverlapMs, 8}, {orvane::kQuickSeek, 1}};

// What is ready waits in the processor's own queue.
class AudioSoundTouchEffectorImpl : public AudioSoundTouchEffectorInterface {
 public:
  // Takes no lock because methods that already hold the mutex call it, and the mutex is not
  // recursive. That is why the settings are atomic.
  bool IsPitchEnabled() const override { return std::abs(pitch_) > kEpsilon; }
  bool IsSpeedRateEnabled() const override { return std::abs(speed_rate_ - 1) > kEpsilon; }

  void SetPitch(float octaves) override {
    std::lock_guard lock(mutex_);
    pitch_ = octaves;
    soundtouchSetPitchOctaves(processor_.get(), pitch_);
  }

  void SetSpeedRate(float rate) override {
    std::lock_guard lock(mutex_);
    // A rate of 3 becomes 2, and 0.1 becomes 0.25.
    speed_rate_ = std::clamp(rate, kMinSpeedRate, kMaxSpeedRate);
    soundtouchSetTempo(processor_.get(), speed_rate_);
  }

  bool NeedProcessed() const override {
    std::lock_guard lock(mutex_);
    return processor_ || IsPitchEnabled() || IsSpeedRateEnabled();
  }

  void Process(AudioFrame* frame) override {
    std::lock_guard lock(mutex_);
    // Once a processor exists, frames keep going through it even at neutral pitch, so the sound it
    // holds is not cut off. With a speed set, sound moves through PutFrame and RecvFrame instead.
    if (IsSpeedRateEnabled() || (!processor_ && !IsPitchEnabled())) return;
    Put(*frame);
    const std::span<const float> shifted = Take(frame->SamplesPerChannel());
    frame->SetSilence(frame->data.size());
    // Aligned to the end, so that silence comes first: if 700 of 960 stereo samples per channel
    // are ready, the last 1400 values are sound and the 520 before them are silence.
    FromFloat(shifted, frame->MutableSamples().last(shifted.size()));
  }

  size_t AvailableDataSize() const override {
    std::lock_guard lock(mutex_);
    return size_t{soundtouchnumSamples(processor_.get())} * format_.channels * kBytesPerSample;
  }

  void PutFrame(const AudioFrame& frame) override {
    std::lock_guard lock(mutex_);
    Put(frame);
  }

  std::unique_ptr<AudioFrame> RecvFrame() override {
    std::lock_guard lock(mutex_);
    const unsigned count = SamplesPerBlock(format_.sample_rate);
    // A remainder shorter than a block stays queued, even after Flush.
    if (!processor_ || soundtouchnumSamples(processor_.get()) < count) return nullptr;
    auto frame = std::make_unique<AudioFrame>(0, format_);
    const std::span<const float> block = Take(count);
    FromFloat(block, frame->ResizeSamples(block.size()));
    return frame;
  }

  void Flush() override {
    std::lock_guard lock(mutex_);
    soundtouchflush(processor_.get());
  }

  void Restart() override {
    std::lock_guard lock(mutex_);
    // Pitch and speed survive, and the next Put builds a processor with them.
    processor_.reset();
  }

  void Reset() override {
    std::lock_guard lock(mutex_);
    processor_.reset();
    pitch_ = 0;
    speed_rate_ = 1;
  }

 private:
  void SetUp(const AudioMetadata& format) {
    SoundtouchInst* processor = nullptr;
    createSoundtouchInst(&processor);
    processor_.reset(processor);
    format_ = format;
    soundtouchSetSampleRate(processor, format.sample_rate);
    soundtouchSetChannels(processor, format.channels);
    soundtouchSetPitchOctaves(processor, pitch_);
    soundtouchSetTempo(processor, speed_rate_);
    for (const auto& [setting, value] : kSettings) soundtouchsetSetting(processor, setting, value);
  }

  void Put(const AudioFrame& frame) {
    // A new format replaces the processor, and the sound held in the old one is lost.
    if (!processor_ || frame.metadata() != format_) SetUp(frame.metadata());
    ToFloat(frame.samples(), floats_);
    soundtouchputSamples(processor_.get(), floats_.data(), frame.SamplesPerChannel());
  }

  // The result points into floats_, so it must be used before the next Put or Take.
  std::span<const float> Take(size_t most_per_channel) {
    floats_.resize(most_per_channel * format_.channels);
    const size_t taken = soundtouchreceiveSamplesFromBuf(processor_.get(), floats_.data(), most_per_channel);
    return std::span(floats_).first(taken * format_.channels);
  }

  mutable std::mutex mutex_;
  // Also serves as the sign that sound has gone in, which NeedProcessed reports.
  orvane::Handle<SoundtouchInst, destroySoundtouchInst> processor_;
  AudioMetadata format_;
  std::vector<float> floats_;
  std::atomic<float> pitch_ = 0;
  std::atomic<float> speed_rate_ = 1;
};

}  // namespace

std::unique_ptr<AudioSoundTouchEffectorInterface> AudioSoundTouchEffectorInterface::Create() {
  return std::make_unique<AudioSoundTouchEffectorImpl>();
}

}  // namespace mistra::audio
