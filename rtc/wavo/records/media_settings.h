#pragma once

#include <optional>
#include <string>

#include "rtc/wavo/records/enums.h"

// What the media channels tell their packetizers, buffers and producers.
namespace wavo {

// Milliseconds.
struct CacheParams {
  bool operator==(const CacheParams&) const = default;

  int32_t min_cache = 300;
  int32_t max_cache = 1500;
};

struct ChorusParam {
  bool enabled = false;
  int32_t audio_type = 0;
};

enum class AudioMuteMode : int32_t {
  kSendSilence = 0,
  kSendEndOfStream = 1,
  kUnpublish = 2,  // The others see no audio stream, not a muted one.
};

struct AudioMuteSettings {
  bool operator==(const AudioMuteSettings&) const = default;

  AudioMuteMode mode = AudioMuteMode::kSendSilence;
  bool auto_produce_muted_pcm = false;  // The channel makes its own silence, so that capture may stop.
};

struct VideoMuteSettings {
  int64_t base_pts = 0;
  int32_t frame_rate = 0;
  CopyOnWriteBuffer picture;  // An encoded key frame.
};

// Of a local channel.
struct ChannelStatistics {
  std::optional<uint32_t> encode_bitrate;  // Bit/s over the last second.
  std::optional<uint32_t> send_bitrate;    // Bit/s over the last three.
  std::optional<uint32_t> cache_span_ms;   // Of the frames that wait for the pacer.
};

namespace internal {

struct AudioMuteSettingsInternal {
  int64_t timestamp_base_ms = 0;
  int frame_length_ms = 20;
  int sample_rate = 48000;
  int channels = 1;
  int bits_per_sample = 16;
  bool send_eos = false;
};

}  // namespace internal
}  // namespace wavo
