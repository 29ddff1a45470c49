#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtp/video_depacketizer.h"
#include "platform/task/clock.h"

namespace platform::rtp {

// One whole, decodable video access unit in Annex B form.
struct EncodedVideoFrame {
  std::vector<uint8_t> data;
  VideoCodecType codec = VideoCodecType::kH264;
  bool key = false;
  uint32_t rtp_timestamp = 0;
  int64_t dts_ms = 0;
  int64_t pts_ms = 0;
  int64_t frame_index = 0;    // 1, 2, 3...: frames delivered, with no gap.
  int64_t gop_index = 0;      // Counts key frames.
  task::TimePoint arrival{};  // Of its last packet.
};

// One AAC frame without its ADTS header, or the AudioSpecificConfig that precedes the first frame and every change.
struct EncodedAudioFrame {
  bool sequence_header = false;
  std::vector<uint8_t> data;
  int sample_rate = 0;
  int channels = 0;
  int profile = 0;  // Audio object type: 1 main, 2 LC, ...
  uint16_t sequence_number = 0;
  uint32_t rtp_timestamp = 0;
  int64_t timestamp_ms = 0;
  int64_t frame_id = 0;  // 1 for the first packet, counting packets lost too; a header has its frame's id.
  task::TimePoint arrival{};
};

class VideoFrameSink {
 public:
  virtual void OnFrame(EncodedVideoFrame frame) = 0;

 protected:
  ~VideoFrameSink() = default;
};

class AudioFrameSink {
 public:
  virtual void OnAudioFrame(EncodedAudioFrame frame) = 0;

 protected:
  ~AudioFrameSink() = default;
};

// Told of every packet that a stream receives and every list of numbers it asks for again, for loss figures.
class PacketObserver {
 public:
  virtual void OnRtpPacket(uint16_t sequence_number, bool recovered) = 0;
  virtual void OnNack(const std::vector<uint16_t>& sequence_numbers) = 0;

 protected:
  ~PacketObserver() = default;
};

}  // namespace platform::rtp
