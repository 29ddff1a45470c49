#pragma once

#include "rtc/video/gl/base_filter.h"

namespace mistra::video {

// Attaches the regions of interest to frames, moved to where the encode transform will put them.
class VykCRoiRegionTransformFilter final : public VykCVideoBindableObject {
 public:
  explicit VykCRoiRegionTransformFilter(std::shared_ptr<const VykCBaseFilter> transform)
      : transform_(std::move(transform)) {}

  void processVideoFrame(FrameRef frame, FrameCompletion complete) override;

  std::vector<RoiConfigInfo> roiConfigArray;
  bool shouldSkipRoiRegionTransform = false;

 private:
  RoiConfigInfo calculateRoiRegion(const RoiConfigInfo& region, Size input) const;

  const std::shared_ptr<const VykCBaseFilter> transform_;
};

}  // namespace mistra::video
