#pragma once

#include "rtc/video/frame/frame.h"
#include "rtc/video/types/params.h"

namespace mistra::video {

// What an encoder accepts as it is.
enum VykCVideoEncoderFeature : uint64_t {
  VykCVideoEncoderFeatureBGRAInput = 2,
  VykCVideoEncoderFeatureNV12Input = 4,
  VykCVideoEncoderFeatureI420Input = 8,
  VykCVideoEncoderFeatureTrimScaling = 16,
};

struct VykCVideoEncodeError {
  static constexpr std::string_view kDomain = "com.mistra.error.encode";
  static constexpr VideoError hwEncoderCreateFailed{kDomain, 6002};
  static constexpr VideoError swEncoderCreateFailed{kDomain, 6003};
  static constexpr VideoError encodeFailed{kDomain, 6004};
};

// One stream's settings. They live on the producer queue; an encoder gets a copy with each frame.
struct VykCVideoEncodeConfig {
  // Takes over the parameters that a running encoder cannot follow, and tells whether one of them changed.
  bool updateRestartNeededParams(const EncodeParams& params);
  VideoEncodeParams buildEncodeParams() const;

  bool enablesRps() const { return referenceStrategy == ReferenceStrategy::kRps; }
  bool enablesSvc() const { return referenceStrategy == ReferenceStrategy::kSvc; }
  bool unlimitedGop() const { return referenceStrategy == ReferenceStrategy::kUnlimitedGop; }

  EncoderStrategy strategy = EncoderStrategy::kPreferHardware;
  RcMethod rcMethod = RcMethod::kVbr;
  EncodeUsage encodeUsage = EncodeUsage::kCameraRealTime;
  ReferenceStrategy referenceStrategy = ReferenceStrategy::kGop;
  int frameRate = 15;
  int bitrate = 750;  // kbit/s.
  Size resolution{640, 360};
  int gop = 1;  // Seconds.
  uint32_t minQP = 1;
  uint32_t maxQP = 51;
  bool enablesHevc = false;
  bool enablesBFrame = false;
  bool enablesRoi = false;
  bool enablesTranscoding = false;
  bool realtime = true;
  bool isAnnexB = true;
  int idrFrameRate = 8;
  std::optional<int> nearestRps;

  // They advance with the stream, so that a new encoder goes on where the last one ended.
  uint64_t baseFrameIndex = 0;
  uint64_t baseGopIndex = 0;
  // As last given by the caller, who may repeat them with other parameters.
  std::optional<uint64_t> givenFrameIndex;
  std::optional<uint64_t> givenGopIndex;
};

}  // namespace mistra::video
