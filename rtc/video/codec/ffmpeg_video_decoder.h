#pragma once

#include "platform/codec/ffmpeg.h"
#include "rtc/video/types/params.h"
#include "rtc/video/types/yuv_frame.h"

namespace mistra::video {

// Decodes H.264 on the caller's thread. A status is 0, -1 before Initialize, or one of libavcodec's errors.
class FFMpegVideoDecoder {
 public:
  int Initialize();
  int Uninitialize();

  // The picture is I420 and valid until the next call. There is none while frames are being reordered.
  std::pair<std::unique_ptr<YUVFrame>, int> DecodeFrame(const VideoFrame* frame);
  // The same, in whatever layout the stream has.
  const AVFrame* DecodeFrame(const VideoFrame* frame, int* status);

  DecoderCapability GetDecodeCapability() const { return {}; }
  void AbandonDecodingFrames();

 private:
  bool CreateDecoder();
  void CopyFrameToPaddingBuffer(const VideoFrame& frame);

  platform::codec::AvPtr<AVCodecContext> context_;
  platform::codec::AvPtr<AVPacket> packet_;
  platform::codec::AvPtr<AVFrame> picture_;
  std::vector<uint8_t> input_;
  platform::codec::PixelBufferPool pool_;
  PixelBufferRef converted_;
};

}  // namespace mistra::video
