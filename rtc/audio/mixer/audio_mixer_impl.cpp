/*
 * Mixes the registered sources into one output frame. Each mix asks every source for its sound,
 * keeps those that answer with a normal frame, sorts them by peak and adds them up. One lock
 * covers the source list and the whole mix, so a removed source is not called again once
 * RemoveSource has returned.
 */
#include "rtc/audio/mixer/audio_mixer_impl.h"

#include "rtc/audio/common_audio/energy_calculator.h"
#include "rtc/audio/common_audio/pcm_util.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {

bool AudioMixerImpl::AddSource(Source* source) {
  std::lock_guard lock(mutex_);
  if (std::ranges::count(sources_, source, &SourceStatus::source) > 0) return false;
  sources_.push_back({.source = source});
  audible_.reserve(sources_.size());
  return true;
}

bool AudioMixerImpl::RemoveSource(Source* source) {
  std::lock_guard lock(mutex_);
  return std::erase_if(sources_, [source](const SourceStatus& status) { return status.source == source; }) > 0;
}

bool AudioMixerImpl::Mix(size_t channels, int sample_rate, AudioFrame* output) {
  output->channels = static_cast<int>(channels);
  output->sample_rate = sample_rate;
  std::lock_guard lock(mutex_);
  GatherAudibleFrames(output->channels, sample_rate);
  // A lone source needs no adding, so its samples are copied as they are.
  if (audible_.size() == 1) {
    const CopyOnWriteBuffer& only = audible_.front()->frame.data;
    output->data.SetData(only.data(), only.size());
    return true;
  }
  output->SetSilence(BytesPerBlock(sample_rate, output->channels));
  for (const SourceStatus* status : audible_) util::MixAudioData(status->frame.samples(), output->MutableSamples());
  return !audible_.empty();
}

void AudioMixerImpl::GatherAudibleFrames(int channels, int sample_rate) {
  audible_.clear();
  // The pointers gathered here lead into sources_, so they hold only until the list changes; each
  // mix builds them anew.
  for (SourceStatus& status : sources_) {
    status.frame.sample_rate = sample_rate;
    status.frame.channels = channels;
    const AudioFrameInfo info = status.source->GetAudioFrameWithInfo(sample_rate, &status.frame);
    // An error leaves the last mixed status standing, while a muted source clears it.
    if (info == AudioFrameInfo::kError) continue;
    status.mixed = info == AudioFrameInfo::kNormal;
    if (!status.mixed) continue;
    status.energy = MaxAbsValue(status.frame.samples());
    util::RemixFrame(channels, &status.frame);
    audible_.push_back(&status);
  }
  // With saturation the order matters: 30000, -20000, 10000 gives 20000, but adding 10000 second
  // would clip at 32767 and end at 12767.
  std::ranges::sort(audible_, std::greater(), &SourceStatus::energy);
}

bool AudioMixerImpl::GetAudioSourceMixabilityStatusForTest(const Source* source) const {
  std::lock_guard lock(mutex_);
  const auto found = std::ranges::find(sources_, source, &SourceStatus::source);
  if (found != sources_.end()) return found->mixed;
  MISTRA_LOG(kError, "Audio source unknown");
  return false;
}

}  // namespace mistra::audio
