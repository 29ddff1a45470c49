#pragma once

// FFmpeg's codec interface with owning handles, for those who call it themselves.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <memory>

#include "platform/codec/pixel_buffer.h"

namespace platform::codec {

struct AvDeleter {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

template <typename T>
using AvPtr = std::unique_ptr<T, AvDeleter>;

// A context that prints nothing, since damaged streams are routine, and refuses pictures of impossible size.
AvPtr<AVCodecContext> NewCodecContext(const AVCodec* codec);

// Whether the picture's planes are 8-bit I420.
bool IsI420(const AVFrame& frame);

// A decoded picture of any layout and depth as 8-bit 4:2:0 in the given layout, with the picture's range and matrix.
// Null when it cannot be converted.
PixelBufferRef ImportPicture(const AVFrame& frame, PixelLayout layout, PixelBufferPool& pool);

}  // namespace platform::codec
