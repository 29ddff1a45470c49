#pragma once

#include "rtc/video/encode/encode_report.h"
#include "rtc/video/encode/encoder.h"
#include "rtc/video/encode/fps_throttle.h"
#include "rtc/video/encode/resolution_constraint.h"

namespace mistra::video {

class VykCVideoEncodeControllerDelegate : public VykCVideoEncodeReportDelegate {
 public:
  // After each new encoder.
  virtual void onEncoderTypeChanged(VideoStreamType stream, const EncoderProperty& property) = 0;
  // The HEVC encoder has failed; the stream goes on in H.264.
  virtual void onHevcUnsupported() = 0;
};

// Encodes one stream: throttle, encoder, report. It chooses the encoder, and replaces it when the settings ask for
// another or the platform's fails. Producer queue.
class VykCVideoEncodeController final : public VykCVideoBindableSerialGroup, public VykIVideoEncoderDelegate {
 public:
  static bool supportsHardwareHevcEncode();

  VykCVideoEncodeController(VideoStreamType stream, std::weak_ptr<VykCVideoEncodeControllerDelegate> delegate);

  void start();
  void stop();
  void setEncodeParams(const EncodeParams& params);
  void setEncodeStrategy(EncoderStrategy strategy);
  void setEncodeUsage(EncodeUsage usage);
  void enableRoiEncoding(bool enable);
  void setRpsIdrFrameRate(int rate) { config_->idrFrameRate = rate; }
  void enableNearestRps(int period) { config_->nearestRps = period; }

  const VykCVideoEncodeConfig& config() const { return *config_; }
  // Null while stopped.
  const EncoderRef& encoder() const { return encoder_; }

  VykCVideoResolutionConstraint resolutionFilter;

 private:
  bool notifyError() override;
  void setRpsIDRFramerate(int frame_rate, bool is_rps_idr) override;

  EncoderProperty ChooseEncoder() const;
  // Replaces a running encoder if the choice has changed, or in any case with `restart`. Tells whether it did.
  bool updateStrategy(bool restart = false);
  void createEncoder();
  void setupStreamLine();

  const VideoStreamType stream_;
  const std::weak_ptr<VykCVideoEncodeControllerDelegate> delegate_;
  const std::shared_ptr<VykCVideoEncodeConfig> config_ = std::make_shared<VykCVideoEncodeConfig>();
  const std::shared_ptr<VykCVideoEncodeFpsThrottle> throttle_;
  const std::shared_ptr<VykCVideoEncodeReport> report_;
  const bool supports_hevc_ = supportsHardwareHevcEncode();
  EncoderRef encoder_;
  EncoderProperty property_;
  // A platform coder that has failed is not tried again.
  bool hardware_error_ = false;
  bool hardware_hevc_error_ = false;
};

}  // namespace mistra::video
