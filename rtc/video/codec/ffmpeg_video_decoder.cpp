/*
 * Wraps one libavcodec context that is fed one packet per call and asked for at most one picture.
 * Initialize must succeed first, and the other methods take a non-null context as the sign of it.
 * One form of DecodeFrame returns the decoder's own picture; the other builds on it and turns
 * other layouts into I420. The picture and the converted buffer are replaced from call to call, so
 * results are only borrowed.
 */
#include "rtc/video/codec/ffmpeg_video_decoder.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::video {
namespace {

bool Fail(const char* reason) {
  MISTRA_LOG(kError, "{}", reason);
  return false;
}

}  // namespace

int FFMpegVideoDecoder::Initialize() {
  if (CreateDecoder()) return 0;
  // CreateDecoder sets the context before its later steps can fail; left in place, it would pass
  // for a working decoder.
  Uninitialize();
  MISTRA_LOG(kInfo, "create decoder fail.");
  return -1;
}

int FFMpegVideoDecoder::Uninitialize() {
  *this = {};
  return 0;
}

bool FFMpegVideoDecoder::CreateDecoder() {
  const AVCodec* codec = avcodec_find_decoder_by_name("h264");
  if (!codec) return Fail("decode error: avcodec_find_decoder failed");
  context_ = platform::codec::NewCodecContext(codec);
  if (!context_) return Fail("decode error: avcodec_alloc_context3 failed");
  context_->thread_count = 1;
  context_->err_recognition |= AV_EF_EXPLODE;
  if (avcodec_open2(context_.get(), codec, nullptr) < 0) return Fail("avcodec_open2 fail");
  packet_.reset(av_packet_alloc());
  if (!packet_) return Fail("packet create failed");
  picture_.reset(av_frame_alloc());
  return picture_ || Fail("avframe create failed");
}

void FFMpegVideoDecoder::CopyFrameToPaddingBuffer(const VideoFrame& frame) {
  input_.assign(frame.data.begin(), frame.data.end());
  // libavcodec may read past the end of a packet, so zeroed padding follows, which the packet's
  // size leaves out. Resizing can move the bytes, hence the pointer is taken afterwards.
  input_.resize(input_.size() + AV_INPUT_BUFFER_PADDING_SIZE);
  packet_->data = input_.data();
  packet_->size = frame.data.size();
  packet_->pts = frame.pts;
}

const AVFrame* FFMpegVideoDecoder::DecodeFrame(const VideoFrame* frame, int* status) {
  if (!context_) {
    MISTRA_LOG(kInfo, "not start, context is null.");
    *status = -1;
    return nullptr;
  }
  CopyFrameToPaddingBuffer(*frame);
  // An empty packet would end the stream.
  *status = frame->data.empty() ? AVERROR_INVALIDDATA : avcodec_send_packet(context_.get(), packet_.get());
  if (*status == 0) *status = avcodec_receive_frame(context_.get(), picture_.get());
  if (*status == 0) return picture_.get();
  // The decoder needs more input before it can output, which is no failure: the caller gets null
  // with status 0.
  if (*status == AVERROR(EAGAIN)) {
    *status = 0;
  } else {
    MISTRA_LOG(kError, "decode failed errCode = {}", *status);
  }
  return nullptr;
}

std::pair<std::unique_ptr<YUVFrame>, int> FFMpegVideoDecoder::DecodeFrame(const VideoFrame* frame) {
  if (!context_) {
    MISTRA_LOG(kInfo, "start fail context is null.");
    return {nullptr, -1};
  }
  int status = 0;
  const AVFrame* picture = DecodeFrame(frame, &status);
  if (!picture) return {nullptr, status};

  auto yuv = std::make_unique<YUVFrame>();
  yuv->width = picture->width;
  yuv->height = picture->height;
  yuv->pts = picture->pts;
  if (platform::codec::IsI420(*picture)) {
    for (int plane : {0, 1, 2})
      yuv->SetPlaneFromSrc(static_cast<PlaneType>(plane), picture->data[plane], picture->linesize[plane]);
  } else {
    // The result holds bare pointers into this buffer, so a member must keep it alive.
    converted_ = platform::codec::ImportPicture(*picture, platform::codec::PixelLayout::kI420, pool_);
    if (!converted_) return {nullptr, AVERROR_INVALIDDATA};
    yuv->planes = converted_->view().planes;
    yuv->strides = converted_->view().strides;
  }
  return {std::move(yuv), 0};
}

void FFMpegVideoDecoder::AbandonDecodingFrames() {
  // The context stays open, but its reference pictures are gone, so decoding has to resume at a
  // key frame.
  if (context_) avcodec_flush_buffers(context_.get());
}

}  // namespace mistra::video
