#pragma once

#include <optional>

#include "rtc/wavo/stats/channel_stats.h"

namespace wavo {

// The encoders behind a local video channel.
class VideoSourceInterface {
 public:
  // A size or frame rate of 0 leaves the old one.
  struct EncodeParams {
    int32_t width = 0;
    int32_t height = 0;
    int32_t frame_rate = 0;
    int32_t bitrate = 0;  // Bit/s.
    bool rps = false;
    bool svc = false;
    bool hevc = false;
    std::optional<int32_t> rps_idr_frame_rate;
    std::optional<bool> unlimited_gop;
    int32_t min_bitrate = 0;  // Reported by the source; QoS does not set it.
  };

  virtual ~VideoSourceInterface() = default;
  virtual void RequestKeyFrame(StreamType type) = 0;
  virtual void SetQosEncodeParams(StreamType type, const EncodeParams& params) = 0;
  virtual std::optional<EncodeParams> GetEncodeParams(StreamType type) = 0;
  virtual VideoSourceStats GetStats(StreamType type) = 0;
  // The index is the encoder's own.
  virtual void DispatchRpsAck(StreamType type, uint32_t frame_index, uint16_t reference_bitmap) = 0;
};

}  // namespace wavo
