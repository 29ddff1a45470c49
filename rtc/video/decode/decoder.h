#pragma once

#include "rtc/video/chain/bindable.h"
#include "rtc/video/chain/dispatch_queue.h"
#include "rtc/video/decode/application_decoder.h"

namespace mistra::video {

class VykCVideoDecoderSupervisor;

struct VykCVideoDecodeError {
  static constexpr std::string_view kDomain = "com.mistra.error.decode";
  static constexpr VideoError hevcUnsupported{kDomain, 5001};
  static constexpr VideoError decoderCreateFailed{kDomain, 5002};
  static constexpr VideoError hwDecoderCreateFailed{kDomain, 5003};
  static constexpr VideoError swDecoderCreateFailed{kDomain, 5004};
  static constexpr VideoError decodeFailed{kDomain, 5005};
  static constexpr VideoError needsIFrame{kDomain, 5006};
  static constexpr VideoError parameterSetIncomplete{kDomain, 5007};
  static constexpr VideoError incompleteCustomDecoder{kDomain, 5008};
};

struct VykCVideoDecodeConfig {
  bool isRealtime = false;  // Pictures are handed on without sorting.
  std::shared_ptr<VykMistraDecoderFactoryInterface> decoderFactory;
};

// A stage that turns encoded frames into pixel buffers, on the decode queue.
class VykIVideoDecoderInterface : public VykCVideoBindableObject {
 public:
  struct Setup {
    VykCDispatchQueue queue;
    VykCVideoDecodeConfig config;
    std::weak_ptr<VykCVideoDecoderSupervisor> supervisor;
  };

  explicit VykIVideoDecoderInterface(Setup setup) : setup_(std::move(setup)) {}

  void processVideoFrame(FrameRef frame, FrameCompletion complete) final;
  // Lets go of the codec, which the next frame starts anew, and then calls back on the decode queue.
  void resetDecoderOnComplete(std::function<void()> complete);

 protected:
  virtual void Decode(VideoFrame& frame, const FrameCompletion& complete) = 0;
  virtual void Reset() = 0;

  // Completes with what the supervisor makes of the error.
  void notifyError(const VideoError& error, const FrameCompletion& complete) const;
  static double MillisecondsSince(platform::task::TimePoint start);
  const VykCVideoDecodeConfig& config() const { return setup_.config; }

 private:
  const Setup setup_;
};
using DecoderRef = std::shared_ptr<VykIVideoDecoderInterface>;

struct VykCVideoDecoderFactory {
  // HEVC without hardware is the application's decoder.
  static DecoderRef decoderWithHardware(bool hardware, bool hevc, VykIVideoDecoderInterface::Setup setup);
};

}  // namespace mistra::video
