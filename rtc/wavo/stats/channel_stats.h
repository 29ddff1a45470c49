#pragma once

#include <mutex>
#include <optional>

#include "rtc/wavo/records/enums.h"

// What the media channels measure. Rates are bits per second, times milliseconds, counts packets.
namespace wavo {

// A figure whose absence differs from 0.
using Figure = std::optional<int32_t>;

struct RemoteAudioNetStats {
  uint32_t receive_bitrate = 0;
  uint32_t expected = 0;  // In the last receive window.
  uint32_t received = 0;
  uint32_t jitter = 0;  // The longest gap between two arrivals.
  uint32_t network_delay = 0;
};

struct AudioSinkStats {
  Figure playback_bitrate;
  Figure fec_ratio;
  Figure fec_recovered;
  Figure arq_recovered;
  Figure expected;
  Figure lost;
  Figure lost_after_recovery;
  Figure loss_percent;
  Figure jitter_buffer_delay;
  Figure first_buffer_ratio;  // Both times 100.
  Figure second_buffer_ratio;
  Figure volume_level;
  Figure stutter_count;  // Of the period.
  Figure stutter_time;
  Figure sample_rate;
  Figure total_stutter_time;
  Figure capped_stutter_time;
  Figure measured_time;  // The base of the stutter rate.
  Figure target_delay;
};

struct RemoteVideoNetStats {
  uint32_t receive_bitrate = 0;
  uint32_t frame_rate = 0;  // Both from the depacketizer.
  uint32_t fec_ratio = 0;
  // Over the long window.
  uint32_t lost = 0;
  uint32_t lost_after_recovery = 0;
  uint32_t fec_recovered = 0;
  uint32_t arq_recovered = 0;
  uint32_t long_expected = 0;

  uint32_t reference_distance = 0;
  uint32_t jitter_buffer_delay = 0;
  uint32_t jitter_buffer_frames = 0;
  uint32_t expected = 0;  // In the last receive window.
  uint32_t received = 0;
  uint32_t network_delay = 0;
  Figure av_sync_offset;  // Rendering minus playing time stamp, when they are out of sync.
  int64_t channel_created_ms = 0;
};

enum class CoderKind : uint32_t { kSoftware = 1, kHardware = 2 };

struct VideoSinkStats {
  Figure frame_rate;
  Figure width;
  Figure height;
  Figure playback_bitrate;
  Figure decode_frame_rate;
  Figure decode_cost;
  Figure freeze_count;  // These and the render freeze time are reported only if they lie wholly within the stay.
  Figure freeze_time;
  Figure total_freeze_count;
  Figure total_freeze_time;
  CoderKind decoder_kind = CoderKind::kSoftware;
  Figure measured_time;  // The base of the freeze rate.
  Figure render_freeze_time;
};

// Only the parts of the stream's kind are filled.
struct RemoteChannelStats {
  uint64_t tiny_id = 0;
  std::string user_id;
  StreamType stream_type = StreamType::kNone;
  RemoteAudioNetStats audio_net;
  AudioSinkStats audio_sink;
  RemoteVideoNetStats video_net;
  VideoSinkStats video_sink;
};

struct AudioDeviceStats {
  Figure capture_energy;
  Figure processed_energy;
  Figure capture_thread_healthy;
  Figure playout_thread_healthy;
  Figure capture_detection_cnt;
  Figure capture_long_silent_cnt;
  Figure capture_magnitude_overload_cnt;
  Figure capture_sample_lost_cnt;
  Figure capture_detection_state;
};

struct AudioSourceStats {
  Figure encode_bitrate;
  Figure capture_figure;  // The source's own; passed on as it is.
  Figure sample_rate;
  Figure encode_cost;
};

// What audio and video have in common on the sending side. The packet counts are the server's, but for `retransmitted`.
struct LocalNetStats {
  uint32_t total_bitrate = 0;
  uint32_t media_bitrate = 0;
  uint32_t fec_bitrate = 0;
  uint32_t arq_bitrate = 0;
  uint32_t redundancy_percent = 0;
  uint32_t retransmitted = 0;
  uint32_t expected = 0;
  uint32_t lost = 0;
  uint32_t fec_recovered = 0;
  uint32_t arq_recovered = 0;
  uint32_t lost_after_recovery = 0;
};

struct LocalAudioNetStats : LocalNetStats {
  uint32_t frame_length = 0;
};

struct VideoSourceStats {
  Figure capture_frame_rate;
  Figure encode_frame_rate;
  Figure encode_bitrate;
  Figure encode_cost;
  Figure width;
  Figure height;
  Figure reference_distance;
  CoderKind encoder_kind = CoderKind::kSoftware;
};

struct LocalVideoNetStats : LocalNetStats {
  uint32_t server_frame_rate = 0;
  uint32_t previous_fec_percent = 0;
  Figure av_timestamp_gap;  // Video minus audio.
  Figure pacing_delay;
};

struct LocalChannelStats {
  StreamType stream_type = StreamType::kNone;
  AudioSourceStats audio_source;
  LocalAudioNetStats audio_net;
  VideoSourceStats video_source;
  LocalVideoNetStats video_net;
};

// The longest gap between arrivals. One thread updates it, any may read.
class AudioReceiveJitter {
 public:
  void Update(int64_t arrival_ms);
  // Since the last call.
  int32_t GetJitter();

 private:
  std::mutex mutex_;
  uint32_t longest_gap_ = 0;
  int64_t last_arrival_ms_ = 0;
};

}  // namespace wavo
