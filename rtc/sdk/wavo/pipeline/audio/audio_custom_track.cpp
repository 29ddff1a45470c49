#include "rtc/sdk/wavo/pipeline/audio/audio_custom_track.h"

#include "rtc/sdk/wavo/pipeline/audio/local_audio_manager.h"

namespace mistra::wavo {
namespace {

constexpr size_t kTrackBytes = 102400;
constexpr size_t kLagBytes = 25600;
constexpr float kFastRate = 1.1f;

}  // namespace

void AudioCustomTrack::EnableMixExternalAudioFrame(bool publish, bool playout) {
  if (const TrackPtr track = local_audio_ ? Switch(publish_track_, publish, "Publish") : nullptr) {
    publish ? local_audio_->AddTrack(track) : local_audio_->RemoveTrack(track);
  }
  if (const TrackPtr track = Switch(playout_track_, playout, "Playout")) {
    playout ? audio_engine_->AddTrack(track) : audio_engine_->RemoveTrack(track);
  }
  std::lock_guard lock(mutex_);
  if (publish || playout || !tempo_) return;
  sped_up_ = false;
  tempo_->Reset();
}

AudioCustomTrack::TrackPtr AudioCustomTrack::Switch(TrackPtr& track, bool enable, std::string_view direction) {
  std::lock_guard lock(mutex_);
  if (!enable) return std::exchange(track, nullptr);
  if (!track) return track = std::make_shared<AudioCommonTrack>(kTrackBytes);
  MISTRA_LOG(kWarning, "{} external audio frame has been enabled", direction);
  return nullptr;
}

int AudioCustomTrack::MixExternalAudioFrame(const audio::AudioFrame& frame) {
  std::lock_guard lock(mutex_);
  if (!publish_track_ && !playout_track_) return -1;
  std::optional<audio::AudioFrame> accelerated;
  if (tempo_ && IsMixable(frame)) accelerated = Accelerate(frame);

  uint32_t buffered_ms = UINT32_MAX;
  for (AudioCommonTrack* track : {publish_track_.get(), playout_track_.get()}) {
    if (!track) continue;
    track->WriteData(accelerated ? *accelerated : frame);
    buffered_ms = std::min(buffered_ms, track->GetSizeInMS());
  }
  return static_cast<int>(buffered_ms);
}

// Only every second frame is sped up, which halves the haste.
audio::AudioFrame AudioCustomTrack::Accelerate(const audio::AudioFrame& frame) {
  const bool speed_up = !sped_up_ && playout_track_ && playout_track_->GetSizeInBytes() > kLagBytes;
  if (std::exchange(sped_up_, speed_up) != speed_up) tempo_->SetSpeedRate(speed_up ? kFastRate : 1.0f);
  tempo_->PutFrame(frame);
  audio::AudioFrame result(frame.data.size(), frame.sample_rate, frame.channels);
  while (const auto block = tempo_->RecvFrame()) result.data.AppendData(block->data.data(), block->data.size());
  return result;
}

void AudioCustomTrack::SetMixExternalAudioVolume(int publish_volume, int playout_volume) {
  std::lock_guard lock(mutex_);
  if (publish_track_) publish_track_->SetVolume(publish_volume);
  if (playout_track_) playout_track_->SetVolume(playout_volume);
}

void AudioCustomTrack::SetAccelerationEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  if (enabled == (tempo_ != nullptr)) return;
  tempo_ = enabled ? audio::AudioSoundTouchEffectorInterface::Create() : nullptr;
  sped_up_ = false;
}

void AudioCustomTrack::Pause() {
  std::lock_guard lock(mutex_);
  if (playout_track_) playout_track_->Pause();
}

void AudioCustomTrack::Resume() {
  std::lock_guard lock(mutex_);
  if (playout_track_) playout_track_->Resume();
}

void AudioCustomTrack::Seek() {
  std::lock_guard lock(mutex_);
  if (playout_track_) playout_track_->Seek();
}

}  // namespace mistra::wavo
