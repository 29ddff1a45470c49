/*
 * Makes FFmpeg codec contexts with common limits and copies decoded pictures into pooled buffers.
 * ImportPicture hands 8-bit I420 frames straight to Transfer, and first runs the others through
 * swscale into a temporary I420 buffer.
 */
#include "platform/codec/ffmpeg.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include "platform/codec/pixel_transfer.h"

namespace platform::codec {
namespace {

// Twice 8K UHD: room for any real stream, while a forged header cannot claim gigabytes.
constexpr int64_t kMaxPixels = int64_t{8192} * 8192;

// Keeps the levels, so that the picture's range stays true.
bool ResampleToI420(const AVFrame& frame, PixelBuffer& buffer) {
  const std::unique_ptr<SwsContext, decltype(&sws_freeContext)> scaler(
      sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr),
      sws_freeContext);
  if (!scaler) return false;
  constexpr int kUnity = 1 << 16;
  const int full = buffer.format().range == PixelRange::kFull;
  const int* table = sws_getCoefficients(SWS_CS_DEFAULT);
  // The same table and range on both sides leave swscale no reason to stretch or squeeze the
  // levels.
  sws_setColorspaceDetails(scaler.get(), table, full, table, full, 0, kUnity, kUnity);
  uint8_t* const planes[4] = {buffer.plane(0), buffer.plane(1), buffer.plane(2)};
  const int strides[4] = {buffer.stride(0), buffer.stride(1), buffer.stride(2)};
  return sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) == frame.height;
}

}  // namespace

AvPtr<AVCodecContext> NewCodecContext(const AVCodec* codec) {
  AvPtr<AVCodecContext> context(codec ? avcodec_alloc_context3(codec) : nullptr);
  if (!context) return nullptr;
  // FFmpeg adds this to a message's level, so an error at 16 becomes 72, far above the default
  // threshold of 32.
  context->log_level_offset = AV_LOG_TRACE;
  context->max_pixels = kMaxPixels;
  return context;
}

bool IsI420(const AVFrame& frame) { return frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P; }

PixelBufferRef ImportPicture(const AVFrame& frame, PixelLayout layout, PixelBufferPool& pool) {
  // An unstated range counts as video range.
  const PixelRange range = frame.color_range == AVCOL_RANGE_JPEG ? PixelRange::kFull : PixelRange::kVideo;
  auto buffer = pool.Take({layout, frame.width, frame.height, range});
  if (!buffer) return nullptr;

  PictureView source{{PixelLayout::kI420, frame.width, frame.height, range},
                     {frame.data[0], frame.data[1], frame.data[2]},
                     {frame.linesize[0], frame.linesize[1], frame.linesize[2]}};
  // Lives to the end of the function, because the source view may point into its planes.
  PixelBufferRef resampled;
  if (!IsI420(frame)) {
    resampled = PixelBuffer::Create(source.format);
    if (!ResampleToI420(frame, *resampled)) return nullptr;
    source = resampled->view();
  }
  // Anything but BT.709, an unstated matrix included, counts as BT.601. Source and target carry
  // the same matrix.
  source.matrix = frame.colorspace == AVCOL_SPC_BT709 ? ColorMatrix::kBt709 : ColorMatrix::kBt601;
  buffer->set_matrix(source.matrix);
  Transfer(source, *buffer);
  return buffer;
}

}  // namespace platform::codec
