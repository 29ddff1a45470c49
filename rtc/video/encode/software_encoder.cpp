/*
 * Encodes I420 pictures with the SDK's H.264 coder. A frame is first brought to the configured
 * size, format and colour matrix, then the coder is started if there is none, given the current
 * settings and run. The coder is used on the encoder's queue, so calls from outside are posted
 * there, and its frame rate callbacks go back to the controller through TellDelegate.
 */
#include <algorithm>

#include "rtc/video/chain/logger.h"
#include "rtc/video/codec/encoder_interface.h"
#include "rtc/video/encode/encoder.h"
#include "rtc/video/frame/video_utils.h"

namespace mistra::video {
namespace {

// Encodes H.264 with the SDK's own coder, which it starts for the first frame.
class VykCSoftwareVideoEncoder final : public VykIVideoEncoderInterface, private RPSFramerateCallback {
 public:
  VykCSoftwareVideoEncoder(ConfigRef config, std::weak_ptr<VykIVideoEncoderDelegate> delegate)
      : VykIVideoEncoderInterface(std::move(config), std::move(delegate)) {
    VIDEO_LOG(kInfo, "[VideoEncode]Create software encoder: {}", AddressOf(this));
    // Setting the size once is enough, because a new resolution makes the controller create a new
    // encoder.
    pool_.setSize(config_.resolution);
  }
  ~VykCSoftwareVideoEncoder() override {
    VIDEO_LOG(kInfo, "[VideoEncode]Release software encoder: {}", AddressOf(this));
    if (codec_) codec_->Stop();
  }

  uint64_t features() const override { return VykCVideoEncoderFeatureI420Input; }

  void setRPSRefBitmap(uint32_t frame_index, uint16_t bitmap) override {
    queue_.forceAsync([self = retain(this), frame_index, bitmap] {
      // Before the first frame there is no coder yet, and the bitmap is dropped.
      if (self->codec_) self->codec_->SetRPSRefBitmap(frame_index, bitmap);
    });
  }

 private:
  Output Encode(const VykCVideoFrame& frame, bool force_key_frame) override {
    const PixelBufferRef picture = formatVideoFrame(frame);
    // A missing picture buffer is reported as a failed creation too. After a failed start codec_
    // stays null, so the next frame tries again.
    if (!picture || (!codec_ && !create264Encoder())) return {.error = VykCVideoEncodeError::swEncoderCreateFailed};
    // Rates can change without a new encoder, so they are set for every frame; a negative bitrate
    // becomes 0.
    codec_->SetBitrate(std::max(config_.bitrate, 0));
    codec_->SetFps(config_.frameRate);
    codec_->SetRpsIdrFps(config_.idrFrameRate);
    if (config_.nearestRps) codec_->SetNearestRPS(*config_.nearestRps);
    if (force_key_frame) codec_->RestartIDR();

    // The input only points into the picture's planes, so the picture must stay alive until
    // EncodeFrame returns.
    const YUVFrame input{.planes = picture->view().planes,
                         .strides = picture->view().strides,
                         .width = picture->width(),
                         .height = picture->height(),
                         .pts = frame.pts,
                         .roi_configs = frame.roiConfigArray};
    auto [record, status] = codec_->EncodeFrame(&input);
    Output output;
    // No record with status 0 is not an error: the frame simply yields no output.
    if (record) {
      output.frames.push_back(std::move(record));
    } else if (status != 0) {
      output.error = VykCVideoEncodeError::encodeFailed;
    }
    return output;
  }

  void OnKeyFrameRequest() override {
    // With RPS a running coder restarts at once, without the checks for a key frame that is near
    // or too recent. Otherwise the request waits for the next frame as usual.
    config_.enablesRps() && codec_ ? codec_->RestartIDR() : VykIVideoEncoderInterface::OnKeyFrameRequest();
  }

  void OnRpsFrameRateChanged(bool rps_idr_mode, int fps) override {
    TellDelegate([=](auto& delegate) { delegate.setRpsIDRFramerate(fps, rps_idr_mode); });
  }

  // The stream is labelled BT.601 in video range.
  PixelBufferRef formatVideoFrame(const VykCVideoFrame& frame) {
    const bool fits = frame.size() == config_.resolution && frame.format() == pool_.format();
    // Only a frame that matches in size, format and matrix is used without a copy; all others are
    // converted into a pool buffer.
    if (fits && frame.pixelBuffer->matrix() == ColorMatrix::kBt601) return frame.pixelBuffer;
    PixelBufferRef formatted = pool_.createPixelBuffer();
    if (formatted) VykCPixelTransferSession::transferPixelBuffer(*frame.pixelBuffer, *formatted);
    // Null when the pool has no buffer to give, which Encode checks.
    return formatted;
  }

  bool create264Encoder() {
    // Carries the base frame and GOP index along, so that numbering goes on from the previous
    // encoder.
    const VideoEncodeParams params = config_.buildEncodeParams();
    codec_ = EncoderInterface::CreateEncoder();
    // The coder gets a plain pointer to this object, which owns the coder and stops it in the
    // destructor.
    codec_->SetRpsFramerateCallback(this);
    if (codec_->Start(&params) != 0) codec_.reset();
    return codec_ != nullptr;
  }

  std::unique_ptr<EncoderInterface> codec_;
  VykCPixelBufferPool pool_{VykCVideoFormatI420VideoRange};
};

}  // namespace

EncoderRef CreateSoftwareEncoder(VykIVideoEncoderInterface::ConfigRef config,
                                 std::weak_ptr<VykIVideoEncoderDelegate> delegate) {
  return std::make_shared<VykCSoftwareVideoEncoder>(std::move(config), std::move(delegate));
}

}  // namespace mistra::video
