/*
 * Passes captured and played blocks through their processing steps, in place and in a fixed order.
 * A captured frame is measured, cleaned by the voice processor, shown to the application, given
 * its effects and then copied to each observer. A played block is mixed, scaled by the volume,
 * shown to the application and handed to the voice processor before it is copied out. Settings may
 * change from other threads, so the observer list and the capture format each have a lock.
 */
#include "rtc/audio/audio_preprocessor_impl.h"

#include <algorithm>

#include "rtc/audio/audio_dump.h"
#include "rtc/audio/common_audio/energy_calculator.h"
#include "rtc/mistra_base/time/presentation_timestamp.h"

namespace mistra::audio {
namespace {

constexpr DataCallbackFormat kDefaultPlayoutFormat{48000, 2, 960, false};

// Only ever lengthens a frame. If 1920 bytes are present and 3840 are wanted, the last 1920 become
// zero and the sound before them stays.
void PadWithSilence(AudioFrame* frame, size_t bytes) {
  const size_t present = frame->data.size();
  if (present >= bytes) return;
  frame->data.SetSize(bytes);
  std::fill_n(frame->data.MutableData() + present, bytes - present, 0);
}

}  // namespace

AudioPreprocessorImpl::AudioPreprocessorImpl(Audio3aProcessorManager* processor, AudioEffectsManager* effects,
                                             AudioMixer* mixer, StatsCollector* stats,
                                             AudioAbnormalStatsCollector* abnormal_stats)
    : processor_(processor),
      effects_(effects),
      mixer_(mixer),
      stats_(stats),
      abnormal_stats_(abnormal_stats),
      capture_callbacks_(&AudioCaptureProcessedDataCallback::OnCaptureProcessedData, {.read_only = false}),
      playout_callbacks_(&AudioPlayoutDataCallback::OnPlayoutData, kDefaultPlayoutFormat) {}

void AudioPreprocessorImpl::Reset() {
  effects_->Reset();
  playout_volume_.Reset();
  playout_callbacks_.SetDataCallbackFormat(kDefaultPlayoutFormat);
  std::lock_guard lock(format_mutex_);
  capture_format_ = {};
  // Lowering the rank lets the engine's default format count again after an application had set
  // its own.
  capture_format_rank_ = FormatRank::kDefault;
}

void AudioPreprocessorImpl::RecordedFrameIsAvailable(AudioFrame* frame) {
  // Zero means that the source gave no time; any other value is kept.
  if (frame->timestamp_ms == 0) frame->timestamp_ms = PTS::NowMs();
  stats_->UpdateHealthyStats(DeviceDirection::kCapture);
  MeasureEnergy(frame, StatsCollector::DataType::kCaptured);
  abnormal_stats_->UpdateStats(*frame);
  AudioDump::Write(kAudioBeforeDspProcessed, *frame);

  processor_->ProcessRecordedData(frame);
  MeasureEnergy(frame, StatsCollector::DataType::kProcessed);
  AudioDump::Write(kAudioDspProcessed, *frame);

  capture_callbacks_.ForwardAudioFrameToProcess(frame);
  AudioDump::Write(kAudioUserCaptureProcessed, *frame);

  effects_->Process(frame);
  AudioDump::Write(kAudioEffectsProcessed, *frame);

  mixed_callbacks_.WriteCaptureData(*frame);
  std::lock_guard lock(observer_mutex_);
  // Each observer owns its copy and may change it freely. The lock is not recursive, so an
  // observer must not add or remove observers from inside this call.
  for (const auto& observer : observers_) observer->OnPreprocessedFrame(frame->Clone());
}

size_t AudioPreprocessorImpl::NeedMoreDataToPlay(int channels, int sample_rate, std::span<uint8_t> destination) {
  stats_->UpdateHealthyStats(DeviceDirection::kPlayout);
  AudioFrame frame(destination.size());
  mixer_->Mix(channels, sample_rate, &frame);
  PadWithSilence(&frame, destination.size());
  AudioDump::Write(kAudioRemoteTracks, frame);

  playout_volume_.Process(&frame);
  playout_callbacks_.ForwardAudioFrameToProcess(&frame);
  // Needed a second time because the application's callbacks may leave the frame shorter, and the
  // copy below reads the full destination size.
  PadWithSilence(&frame, destination.size());
  AudioDump::Write(kAudioUserPlayoutProcessed, frame);

  mixed_callbacks_.WritePlayoutData(frame);
  // Comes after volume and callbacks, so the voice processor receives the sound as it will be
  // played.
  processor_->ProcessPlayoutData(frame);
  std::copy_n(frame.data.data(), destination.size(), destination.begin());
  return destination.size();
}

void AudioPreprocessorImpl::AddObserver(const std::shared_ptr<Observer>& observer) {
  std::lock_guard lock(observer_mutex_);
  if (std::ranges::count(observers_, observer) == 0) observers_.push_back(observer);
}

void AudioPreprocessorImpl::RemoveObserver(const std::shared_ptr<Observer>& observer) {
  std::lock_guard lock(observer_mutex_);
  std::erase(observers_, observer);
}

void AudioPreprocessorImpl::SetCaptureFormat(const DataCallbackFormat& format, FormatRank rank) {
  std::lock_guard lock(format_mutex_);
  if (rank < capture_format_rank_) return;
  // Raised even if the format is unchanged, so an application that asks for the present default
  // still pins it.
  capture_format_rank_ = rank;
  if (format == capture_format_) return;
  capture_format_ = format;
  capture_callbacks_.SetDataCallbackFormat(format);
}

void AudioPreprocessorImpl::MeasureEnergy(AudioFrame* frame, StatsCollector::DataType type) {
  frame->energy = MaxAbsValue(frame->samples());
  // A muted frame counts as silence in the statistics, while the frame itself keeps its measured
  // peak.
  stats_->UpdateEnergy(frame->is_muted ? 0 : frame->energy, type);
}

}  // namespace mistra::audio
