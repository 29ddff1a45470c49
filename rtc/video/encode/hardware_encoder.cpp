/*
 * Encodes H.264 or HEVC through a platform session on the encoder's queue. The session is opened
 * when a frame finds none, gets the current rates before each frame and is thrown away after an
 * error, so that the loop in Encode opens a new one for the same frame. Each sample becomes a
 * frame record, which the report stage numbers later.
 */
#include <algorithm>

#include "platform/codec/video_encoder.h"
#include "rtc/video/chain/logger.h"
#include "rtc/video/codec/codec_utils.h"
#include "rtc/video/encode/encoder.h"

namespace mistra::video {
namespace {

using platform::codec::VideoCodecType;
using platform::codec::VideoEncoder;

// Allows three fresh sessions; the fourth failure is reported. Successes do not clear the count,
// so the failures may belong to different frames.
constexpr int kRetryLimit = 3;
// A bitrate of 750 is passed on as 768000 bit/s.
constexpr int64_t kBitsPerKilobit = 1024;

// Encodes with the platform's coder, which it opens for the first frame.
class VykCHardwareVideoEncoder final : public VykIVideoEncoderInterface {
 public:
  VykCHardwareVideoEncoder(VideoCodec codec, ConfigRef config, std::weak_ptr<VykIVideoEncoderDelegate> delegate)
      : VykIVideoEncoderInterface(std::move(config), std::move(delegate)), hevc_(codec == VideoCodec::kH265) {
    VIDEO_LOG(kInfo, "[VideoEncode]Create hardware encoder: {}, hevc: {}", AddressOf(this), int{hevc_});
  }
  ~VykCHardwareVideoEncoder() override {
    VIDEO_LOG(kInfo, "[VideoEncode]Release hardware encoder: {}", AddressOf(this));
  }

  uint64_t features() const override {
    return VykCVideoEncoderFeatureBGRAInput | VykCVideoEncoderFeatureNV12Input | VykCVideoEncoderFeatureI420Input |
           VykCVideoEncoderFeatureTrimScaling;
  }

 private:
  Output Encode(const VykCVideoFrame& frame, bool force_key_frame) override {
    while (session_ || createEncoder()) {
      // Keeps timestamps strictly rising: two frames at 100 go in as 100 and 101. A retried frame
      // also moves on by at least one.
      last_pts_ = std::max<int64_t>(frame.pts, last_pts_ + 1);
      session_->SetRates(Rates());
      const auto [samples, status] = session_->Encode(*frame.pixelBuffer, last_pts_, force_key_frame);
      // Success may bring no samples at all; the output is then empty and without an error.
      if (status >= 0) {
        Output output;
        for (const auto& sample : samples) output.frames.push_back(RecordOf(sample));
        return output;
      }
      VIDEO_LOG(kError, "[VideoEncode]VTCompressionSessionEncodeFrame error: {}", status);
      // Without a session the loop condition opens another, and ends the loop if that fails.
      session_.reset();
      if (retries_++ < kRetryLimit) continue;
      retries_ = 0;
      return {.error = VykCVideoEncodeError::encodeFailed};
    }
    return {.error = VykCVideoEncodeError::hwEncoderCreateFailed};
  }

  bool createEncoder() {
    // Size, key frame interval and B-frames are fixed from here on; when they change, the
    // controller replaces the whole encoder. The interval is computed in 64 bits because INT32_MAX
    // times 1000 would overflow 32.
    session_ = VideoEncoder::Create({
        .codec = hevc_ ? VideoCodecType::kHevc : VideoCodecType::kH264,
        .width = static_cast<int>(config_.resolution.width),
        .height = static_cast<int>(config_.resolution.height),
        .rates = Rates(),
        .key_frame_interval_ms = int64_t{1000} * (config_.unlimitedGop() ? INT32_MAX : config_.gop),
        .allow_b_frames = config_.enablesBFrame,
    });
    if (!session_) {
      VIDEO_LOG(kError, "[VideoEncode]VTCompressionSessionCreate failed {}", hevc_ ? "HEVC" : "H.264");
      return false;
    }
    VIDEO_LOG(kInfo, "[VideoEncode]VTCompressionSessionCreate succeeded. Set bitrate: {}, fps: {}", config_.bitrate,
              config_.frameRate);
    return true;
  }

  VideoEncoder::Rates Rates() const { return {config_.frameRate, config_.bitrate * kBitsPerKilobit}; }

  std::unique_ptr<VideoFrame> RecordOf(const platform::codec::VideoSample& sample) const {
    auto record = std::make_unique<VideoFrame>(
        VykCCodecUtils::encodedDataFromSampleBuffer(sample, sample.is_key_frame, config_.isAnnexB));
    // Anything but a key frame is labelled P, even with B-frames allowed.
    record->frame_type = sample.is_key_frame ? VideoFrameType::kIdr : VideoFrameType::kP;
    record->profile = hevc_ ? VideoProfile::kMain : VideoProfile::kHigh;
    record->codec = hevc_ ? VideoCodec::kH265 : VideoCodec::kH264;
    record->pts = static_cast<uint32_t>(sample.pts);
    // A decoding time of 0 counts as missing, and the presentation time stands in for it.
    record->dts = static_cast<uint32_t>(sample.dts != 0 ? sample.dts : sample.pts);
    record->width = config_.resolution.width;
    record->height = config_.resolution.height;
    return record;
  }

  // Fixed for life, so going from HEVC to H.264 takes a new encoder.
  const bool hevc_;
  std::unique_ptr<VideoEncoder> session_;
  int64_t last_pts_ = 0;
  int retries_ = 0;
};

}  // namespace

EncoderRef CreateHardwareEncoder(VideoCodec codec, VykIVideoEncoderInterface::ConfigRef config,
                                 std::weak_ptr<VykIVideoEncoderDelegate> delegate) {
  return std::make_shared<VykCHardwareVideoEncoder>(codec, std::move(config), std::move(delegate));
}

}  // namespace mistra::video
