#pragma once

#include "rtc/audio/common_audio/audio_frame.h"

// Decoded music has one format from the reader to the music mixer.
namespace mistra::audio {

inline constexpr int kMusicSampleRate = 48000;
inline constexpr int kMusicChannels = 2;
inline constexpr int64_t kMusicBytesPerMs = BytesPerBlock(kMusicSampleRate, kMusicChannels) / kBlockMs;
inline constexpr size_t kMusicBlockBytes = kBlockMs * kMusicBytesPerMs;

}  // namespace mistra::audio
