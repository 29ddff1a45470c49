/*
 * Reads a still picture from a file: tells its kind from the first bytes and not from the name,
 * decodes it with FFmpeg and converts it to BGRA at its own size. A missing file, an unknown kind
 * or a failed decoding gives null.
 */
#include "platform/codec/image_file.h"

#include <cstring>

#include "platform/base/file.h"
#include "platform/codec/ffmpeg.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace platform::codec {
namespace {

AVCodecID CodecOf(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG")) return AV_CODEC_ID_PNG;
  if (bytes.starts_with("\xFF\xD8")) return AV_CODEC_ID_MJPEG;
  if (bytes.starts_with("BM")) return AV_CODEC_ID_BMP;
  if (bytes.starts_with("GIF8")) return AV_CODEC_ID_GIF;
  return AV_CODEC_ID_NONE;
}

AvPtr<AVFrame> Decode(std::string_view bytes) {
  const AVCodec* codec = avcodec_find_decoder(CodecOf(bytes));
  // No decoder exists for AV_CODEC_ID_NONE, so unknown kinds stop here. FFmpeg's packet sizes are
  // int, hence the limit.
  if (!codec || bytes.size() > INT_MAX) return nullptr;
  const AvPtr<AVCodecContext> decoder = NewCodecContext(codec);
  const AvPtr<AVPacket> packet(av_packet_alloc());
  if (!decoder || avcodec_open2(decoder.get(), codec, nullptr) < 0) return nullptr;
  if (av_new_packet(packet.get(), bytes.size()) < 0) return nullptr;
  std::memcpy(packet->data, bytes.data(), bytes.size());
  avcodec_send_packet(decoder.get(), packet.get());
  // The null packet ends the input, so a decoder that holds its picture back must release it. Only
  // the first picture is taken, so an animated GIF gives one frame.
  avcodec_send_packet(decoder.get(), nullptr);
  AvPtr<AVFrame> frame(av_frame_alloc());
  return avcodec_receive_frame(decoder.get(), frame.get()) == 0 ? std::move(frame) : nullptr;
}

}  // namespace

PixelBufferRef ReadImageFile(const std::string& path) {
  const auto bytes = ReadFile(path);
  const AvPtr<AVFrame> frame = bytes ? Decode(*bytes) : nullptr;
  if (!frame) return nullptr;
  PixelBufferRef image = PixelBuffer::Create({PixelLayout::kBgra, frame->width, frame->height});
  // The size stays the same; only the pixel format changes.
  const std::unique_ptr<SwsContext, decltype(&sws_freeContext)> converter(
      sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width, frame->height,
                     AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr),
      sws_freeContext);
  if (!image || !converter) return nullptr;
  uint8_t* const planes[4] = {image->plane(0)};
  const int strides[4] = {image->stride(0)};
  sws_scale(converter.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
  return image;
}

}  // namespace platform::codec
