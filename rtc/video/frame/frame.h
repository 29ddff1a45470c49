#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "rtc/mistra_base/video/video_frame.h"
#include "rtc/video/frame/formats.h"
#include "rtc/video/types/geometry.h"
#include "rtc/video/types/handles.h"
#include "rtc/video/types/yuv_frame.h"

namespace mistra::video {

class VykCGlFrameBuffer;
struct VykCVideoFrame;
using FrameRef = std::shared_ptr<VykCVideoFrame>;

// Planes one after the other, their rows without gaps.
struct VykCVideoDataFrame {
  CopyOnWriteBuffer data;
  uint32_t width = 0;
  uint32_t height = 0;
  VykCVideoFormat format = VykCVideoFormatUnknown;
};

// A 2D texture whose first row is the picture's top. It is valid only as long as its owner keeps it.
struct VykCVideoTextureFrame {
  uint32_t texture = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  std::weak_ptr<VykCGlFrameBuffer> frameBuffer{};
};

// What the stages of a chain hand to each other. A stage changes a frame only before handing it on.
struct VykCVideoFrame {
  // Each gives null for a missing or empty payload.
  static FrameRef initWithPixelBuffer(PixelBufferRef buffer, uint32_t pts);
  // A picture just captured, stamped with the presentation clock.
  static FrameRef initWithSampleBuffer(PixelBufferRef buffer);
  static FrameRef initWithTexture(uint32_t texture, uint32_t width, uint32_t height);
  static FrameRef initWithFrameBuffer(const std::shared_ptr<VykCGlFrameBuffer>& frame_buffer, uint32_t pts);
  static FrameRef initWithDataFrame(VykCVideoDataFrame data, uint32_t pts);
  static FrameRef initWithEncodedData(std::unique_ptr<VideoFrame> encoded);

  // 0 for encoded frames.
  int64_t width() const { return size().width; }
  int64_t height() const { return size().height; }
  Size size() const;
  // Unknown for textures and encoded frames.
  VykCVideoFormat format() const;
  std::unique_ptr<VideoFrame> moveEncodedVideoFrame() { return std::move(encodedData); }

  VykCVideoFrameType type = VykCVideoFrameTypePixelBuffer;
  PixelBufferRef pixelBuffer;
  std::optional<VykCVideoTextureFrame> textureData;
  std::optional<VykCVideoDataFrame> dataFrame;
  std::unique_ptr<VideoFrame> encodedData;

  uint32_t pts = 0;  // Milliseconds, as are the costs.
  uint32_t dts = 0;
  uint32_t orientation = 1;  // As in EXIF.
  double decodeCost = 0;
  double encodeCost = 0;
  std::vector<RoiConfigInfo> roiConfigArray;
};

// A failure of a stage. It travels down the chain in place of a frame.
struct VideoError {
  std::string_view domain;  // A literal.
  int code = 0;

  bool operator==(const VideoError&) const = default;
};
using MaybeError = std::optional<VideoError>;

struct VykCVideoFrameResult {
  FrameRef videoFrame;
  MaybeError error{};
};

}  // namespace mistra::video
