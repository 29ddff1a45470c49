/*
 * Turns a scene, a quality level or explicit numbers into one set of parameters and offers each of
 * them at the asker's rank. A new format also brings a bitrate of its own, looked up in the table
 * that serves the levels. The client hears of a changed bitrate first and of a changed format
 * last.
 */
#include "rtc/audio/audio_quality_manager.h"

#include "rtc/mistra_base/util/enum_name.h"

namespace mistra::audio {
namespace {

// The zero is the encode mode, which counts as no request, so choosing this row leaves the mode
// alone.
constexpr AudioQualityParams kSpeech{16000, 1, 16384, 0, AudioQuality::kSpeech};
constexpr AudioQualityParams kMusic{48000, 2, 131072, 0, AudioQuality::kMusic};
constexpr AudioQualityParams configrations[] = {kSpeech, kDefaultAudioQualityParams, kMusic};

}  // namespace

std::string AppSceneToString(AppScene scene) {
  return EnumName(scene, {"kVideoCall", "kLive", "kAudioCall", "kVoiceChatRoom"});
}

std::string AudioQualityToString(AudioQuality quality) {
  return EnumName(quality, {"kUnknown", "kSpeech", "kDefault", "kMusic"});
}

template <typename T>
bool AudioQualityManager::Ranked<T>::Request(T wanted, AudioQualityPriority rank) {
  // An equal rank passes, which lets the later of two equals win. The rank rises even if the value
  // stays the same, so a lower one cannot change it afterwards.
  if (wanted == T() || rank < priority) return false;
  priority = rank;
  const bool changed = wanted != value;
  value = wanted;
  return changed;
}

void AudioQualityManager::SetParamsByScene(AppScene scene) {
  const bool is_call = scene == AppScene::kVideoCall || scene == AppScene::kAudioCall;
  SetAudioQualityInternal(is_call ? AudioQuality::kSpeech : AudioQuality::kDefault, AudioQualityPriority::kScene);
}

AudioQualityParams AudioQualityManager::GetQualityParams() const {
  return {GetSampleRate(), GetChannels(), GetEncodeBitrate(), GetEncodeMode(), GetAudioQuality()};
}

int AudioQualityManager::GenEncodeBitRateInternal(int sample_rate, int channels) {
  for (const AudioQualityParams& row : configrations) {
    if (row.sample_rate == sample_rate && row.channels == channels) return row.encode_bitrate;
  }
  return kDefaultAudioQualityParams.encode_bitrate;
}

void AudioQualityManager::SetAudioQualityInternal(AudioQuality quality, AudioQualityPriority priority) {
  if (quality == AudioQuality::kUnknown) return;
  AudioQualityParams request = kDefaultAudioQualityParams;
  for (const AudioQualityParams& row : configrations) {
    if (row.audio_quality == quality) request = row;
  }
  // A level without a row takes the default numbers but is still recorded under its own name.
  request.audio_quality = quality;
  SetAudioQualityInternal(request, priority);
}

void AudioQualityManager::SetAudioQualityInternal(const AudioQualityParams& request, AudioQualityPriority priority) {
  bool format_changed = params_.sample_rate.Request(request.sample_rate, priority);
  // Joined with |= because a short-circuiting test would skip the channels once the rate had
  // changed.
  format_changed |= params_.channels.Request(request.channels, priority);

  bool bitrate_changed = false;
  if (format_changed) {
    const int derived = GenEncodeBitRateInternal(request.sample_rate, request.channels);
    // Going from speech to a custom 48000 and 2 channels with bitrate 0 yields 131072 here, and
    // the zero below changes nothing. A bitrate set by custom or cloud outranks this one and
    // stays.
    bitrate_changed = params_.encode_bitrate.Request(derived, AudioQualityPriority::kDerived);
  }
  bitrate_changed |= params_.encode_bitrate.Request(request.encode_bitrate, priority);
  // Told once, after both attempts. Rate and channels are already new at this point, mode and
  // level not yet.
  if (bitrate_changed && client_) client_->OnEncodeBitrateChanged(GetEncodeBitrate());

  params_.encode_mode.Request(request.encode_mode, priority);
  params_.audio_quality.Request(request.audio_quality, priority);
  if (format_changed && client_) client_->OnAudioMetadataChanged(GetSampleRate(), GetChannels());
}

}  // namespace mistra::audio
