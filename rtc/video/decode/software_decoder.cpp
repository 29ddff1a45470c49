/*
 * Decodes on the CPU through FFmpeg and copies the result into pooled pixel buffers. The codec is
 * created by the first frame after construction or Reset.
 */
#include "rtc/video/decode/software_decoder.h"

#include "rtc/video/chain/logger.h"
#include "rtc/video/codec/ffmpeg_video_decoder.h"

namespace mistra::video {

VykCSoftwareVideoDecoder::VykCSoftwareVideoDecoder(Setup setup) : VykIVideoDecoderInterface(std::move(setup)) {
  VIDEO_LOG(kInfo, "[VideoDecode]Create software decoder: {}", AddressOf(this));
}

// Defined here, where FFMpegVideoDecoder is a complete type, as destroying the unique_ptr
// requires.
VykCSoftwareVideoDecoder::~VykCSoftwareVideoDecoder() {
  VIDEO_LOG(kInfo, "[VideoDecode]Release software decoder: {}", AddressOf(this));
}

void VykCSoftwareVideoDecoder::Decode(VideoFrame& frame, const FrameCompletion& complete) {
  // Taken before the codec is created, so the first frame's cost includes the setup.
  const auto start = platform::task::Now();
  if (!decoder_) {
    decoder_ = std::make_unique<FFMpegVideoDecoder>();
    if (decoder_->Initialize() != 0) {
      // Dropping the half-made decoder lets the next frame try again; otherwise the null check
      // above would pass it as ready.
      Reset();
      return notifyError(VykCVideoDecodeError::decoderCreateFailed, complete);
    }
  }
  int status = 0;
  const AVFrame* picture = decoder_->DecodeFrame(&frame, &status);
  if (!picture) return;
  const auto buffer = platform::codec::ImportPicture(*picture, platform::codec::PixelLayout::kNv12, pool_);
  if (!buffer) return complete(nullptr, VykCVideoDecodeError::decodeFailed);
  // A stream that names BT.709 for its transfer but no matrix is taken to use the BT.709 matrix
  // too. A matrix that the stream does name is not overridden here.
  if (picture->color_trc == AVCOL_TRC_BT709 && picture->colorspace == AVCOL_SPC_UNSPECIFIED)
    buffer->set_matrix(ColorMatrix::kBt709);
  const FrameRef decoded = VykCVideoFrame::initWithPixelBuffer(buffer, picture->pts);
  decoded->decodeCost = MillisecondsSince(start);
  complete(decoded, {});
}

void VykCSoftwareVideoDecoder::Reset() { decoder_.reset(); }

}  // namespace mistra::video
