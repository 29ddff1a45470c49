#pragma once

#include <cstdint>

namespace mistra::audio {

enum class AudioQuality : int32_t { kUnknown = 0, kSpeech = 1, kDefault = 2, kMusic = 3 };

// How a local stream is captured and encoded. In a request to the quality manager, 0 means "not given".
struct AudioQualityParams {
  int sample_rate = 0;
  int channels = 0;
  int encode_bitrate = 0;
  int encode_mode = 0;
  AudioQuality audio_quality = AudioQuality::kUnknown;

  bool operator==(const AudioQualityParams&) const = default;
};

inline constexpr AudioQualityParams kDefaultAudioQualityParams{48000, 1, 51200, 0, AudioQuality::kDefault};

struct AudioEncodeParams {
  enum Mode { kAutomatic = 0, kMusic = 1, kSpeech = 2 };

  int channels = 1;
  int sample_rate = 48000;
  int frame_length_ms = 20;
  int bits_per_sample = 16;
  int bitrate = 51200;  // Bits per second.
  int encode_mode = kAutomatic;
  bool ignore_encode_mode = false;  // Makes the mode count as automatic.

  bool operator==(const AudioEncodeParams&) const = default;
};

}  // namespace mistra::audio
