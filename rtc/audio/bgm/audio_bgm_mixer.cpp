/*
 * Adds up the music of the tracks twice in one pull. Each track gives one block in the music
 * format; DoMix applies the two volumes and adds the block to the caller's frame and, if it is to
 * be published, to publish_mix_. The client gets the publish mix in that format, while the playout
 * mix is converted to the rate asked.
 */
#include "rtc/audio/bgm/audio_bgm_mixer.h"

#include <algorithm>
#include <utility>

#include "rtc/audio/bgm/music_format.h"

namespace mistra::audio {
namespace {

void BeginMix(AudioFrame* mix) {
  mix->sample_rate = kMusicSampleRate;
  mix->channels = kMusicChannels;
  // Mixing adds to what is there, so the block has to begin as silence.
  mix->SetSilence(kMusicBlockBytes);
}

void AddAtVolume(VolumeController& controller, int volume, AudioFrame* frame, AudioFrame* mix) {
  controller.SetVolume(volume);
  controller.Process(frame);
  util::MixAudioData(frame->samples(), mix->MutableSamples());
}

}  // namespace

size_t AudioBgmMixer::AddBgmTrack(std::shared_ptr<BgmTrack> track) {
  std::lock_guard lock(mutex_);
  if (std::ranges::count(tracks_, track) == 0) tracks_.push_back(std::move(track));
  return tracks_.size();
}

size_t AudioBgmMixer::RemoveBgmTrack(const std::shared_ptr<BgmTrack>& track) {
  std::lock_guard lock(mutex_);
  std::erase(tracks_, track);
  return tracks_.size();
}

void AudioBgmMixer::ClearTracks() {
  std::lock_guard lock(mutex_);
  tracks_.clear();
}

AudioFrameInfo AudioBgmMixer::GetAudioFrameWithInfo(int sample_rate, AudioFrame* frame) {
  std::unique_lock lock(mutex_);
  // The copy keeps the tracks alive and the lock free while they work, so a track that is being
  // removed may be asked for one more block.
  const auto tracks = tracks_;
  lock.unlock();

  bool audible = false;
  bool published = false;
  for (const auto& track : tracks) {
    BgmFrameInfo info = track->GetPlayoutFrame(kMusicSampleRate);
    if (!info.has_data) continue;
    // The first track with data clears the mix. Without one, the caller's frame stays untouched
    // and kError is returned.
    if (!std::exchange(audible, true)) BeginMix(frame);
    if (info.publish && !std::exchange(published, true)) BeginMix(&publish_mix_);
    DoMix(info, frame);
  }
  if (!audible) return AudioFrameInfo::kError;
  if (published && client_) client_->OnBgmPublishFrame(&publish_mix_);
  if (sample_rate != kMusicSampleRate) resampler_.ResampleInPlace(frame, sample_rate, kMusicChannels);
  return AudioFrameInfo::kNormal;
}

void AudioBgmMixer::DoMix(BgmFrameInfo& info, AudioFrame* playout_mix) {
  const bool same_volume = info.publish_volume == info.playout_volume;
  // Applying a volume changes the samples in place. With volumes of 100 and 40 the publish mix
  // therefore needs a copy, made before the playout volume is applied; with equal volumes one pass
  // serves both mixes.
  if (info.publish && !same_volume) {
    work_frame_.CopyDescription(info.frame);
    work_frame_.data.SetData(info.frame.data.data(), info.frame.data.size());
    AddAtVolume(publish_volume_, info.publish_volume, &work_frame_, &publish_mix_);
  }
  AddAtVolume(playout_volume_, info.playout_volume, &info.frame, playout_mix);
  if (info.publish && same_volume) util::MixAudioData(info.frame.samples(), publish_mix_.MutableSamples());
}

}  // namespace mistra::audio
