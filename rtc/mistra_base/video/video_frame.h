#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace mistra::video {

enum class VideoCodec : int32_t { kH264 = 0, kH265 = 1, kVp8 = 2 };

enum class VideoFrameType : int32_t {
  kIdr = 0,  // Opens a group of pictures.
  kP = 1,
  kTransportP = 2,     // A predicted kind that only the room transport produces.
  kSei = 3,            // The data is one decoded SEI message.
  kI = 4,              // Intra-coded, but no IDR frame.
  kUnlimitedGopP = 5,  // Predicted, from an encoder whose group of pictures never ends.
  kUnknown = 0xFFFF,
};

enum class VideoRotation : int32_t { k0 = 0, k90 = 90, k180 = 180, k270 = 270 };

// Rps stands for reference picture selection.
enum class VideoProfile : int32_t { kBaseline = 1, kMain = 2, kHigh = 3, kBaselineRps = 4, kMainRps = 5, kHighRps = 6 };

// One encoded frame. It travels down a chain by unique ownership; a copy shares the bytes.
struct VideoFrame {
  VideoFrame() = default;
  explicit VideoFrame(CopyOnWriteBuffer bytes) : data(std::move(bytes)) {}

  CopyOnWriteBuffer data;  // Annex B, unless the encoder was told to prefix lengths.
  uint64_t pts = 0;        // Milliseconds.
  uint64_t dts = 0;
  VideoFrameType frame_type = VideoFrameType::kIdr;
  VideoRotation rotation = VideoRotation::k0;
  VideoProfile profile = VideoProfile::kBaseline;
  VideoCodec codec = VideoCodec::kH264;
  uint64_t gop_index = 0;
  uint64_t frame_index = 0;  // Position in the group of pictures.
  uint64_t ref_frame_index = 0;
  std::optional<uint8_t> ref_distance;  // Frames back to the reference; the sender derives ref_frame_index from it.
  int32_t width = 0;
  int32_t height = 0;
  std::optional<uint8_t> temporal_id;
  int64_t arrival_time = 0;  // Monotonic microseconds.
  int32_t sei_payload_type = 0;
  // What the receiver derives from the counters that wrap on the wire.
  int64_t unwrapped_frame_index = 0;
  int64_t unwrapped_pts = 0;
  uint32_t header_tag = 0;  // Extension 16 of the room transport's frame header.
};

std::string VideoCodecToString(VideoCodec codec);

}  // namespace mistra::video
