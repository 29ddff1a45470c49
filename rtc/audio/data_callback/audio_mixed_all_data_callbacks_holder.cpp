#include "rtc/audio/data_callback/audio_mixed_all_data_callbacks_holder.h"

namespace mistra::audio {

bool AudioMixedAllDataCallbacksHolder::SetCallbackFormat(const DataCallbackFormat& format) {
  if (!CheckCallbackFormat(format)) return false;
  std::lock_guard lock(conversion_mutex_);
  format_ = GetPcmFormat(format, kDefaultFormat);
  return true;
}

void AudioMixedAllDataCallbacksHolder::AddCallback(AudioMixedAllDataCallback* callback) {
  std::lock_guard lock(callback_mutex_);
  if (callback && std::ranges::count(callbacks_, callback) == 0) callbacks_.push_back(callback);
  enabled_ = !callbacks_.empty();
}

void AudioMixedAllDataCallbacksHolder::RemoveCallback(AudioMixedAllDataCallback* callback) {
  std::lock_guard lock(callback_mutex_);
  std::erase(callbacks_, callback);
  enabled_ = !callbacks_.empty();
}

void AudioMixedAllDataCallbacksHolder::Write(std::optional<PcmFormatConverter>& side, const AudioFrame& frame) {
  if (!enabled_) return;
  std::unique_lock lock(conversion_mutex_);
  if (!side || side->GetOutputFormat() != format_) {
    capture_.emplace(format_);
    playout_.emplace(format_);
  }
  side->Write(frame);
  const auto mixed = TryMix();
  lock.unlock();
  for (const auto& sum : mixed) DeliverFrame(sum.get());
}

// Frames leave in pairs. When one side falls too far behind, the other stops waiting for it.
std::vector<std::unique_ptr<AudioFrame>> AudioMixedAllDataCallbacksHolder::TryMix() {
  constexpr int kLongestWaitMs = 140;
  const int frame_ms = static_cast<int>(format_.GetLengthInMS());
  const auto [fewer, more] = std::minmax({capture_->ReadableFrameCount(), playout_->ReadableFrameCount()});
  const int passes = (more - fewer) * frame_ms > std::max(2 * frame_ms, kLongestWaitMs) ? more : fewer;

  std::vector<std::unique_ptr<AudioFrame>> frames;
  for (int pass = 0; pass < passes; ++pass) {
    auto played = playout_->Read();
    auto captured = capture_->Read();
    if (played && captured) util::MixAudioData(captured->samples(), played->MutableSamples());
    frames.push_back(played ? std::move(played) : std::move(captured));
  }
  return frames;
}

void AudioMixedAllDataCallbacksHolder::DeliverFrame(AudioFrame* frame) {
  frame->timestamp_ms = 0;
  std::lock_guard lock(callback_mutex_);
  for (AudioMixedAllDataCallback* callback : callbacks_) callback->OnMixedAllData(frame);
}

}  // namespace mistra::audio
