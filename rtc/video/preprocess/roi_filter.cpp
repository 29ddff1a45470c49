#include "rtc/video/preprocess/roi_filter.h"

#include <algorithm>

namespace mistra::video {

void VykCRoiRegionTransformFilter::processVideoFrame(FrameRef frame, FrameCompletion complete) {
  frame->roiConfigArray = roiConfigArray;
  if (!shouldSkipRoiRegionTransform) {
    for (RoiConfigInfo& region : frame->roiConfigArray) region = calculateRoiRegion(region, frame->size());
  }
  complete(std::move(frame), {});
}

RoiConfigInfo VykCRoiRegionTransformFilter::calculateRoiRegion(const RoiConfigInfo& region, Size input) const {
  const Size output = transform_->outputSizeFromInputSize(input);
  const Rect kept = AspectFit(output, input);
  Rect r{std::max(region.x - kept.x, 0.), std::max(region.y - kept.y, 0.)};
  r.width = std::min(region.x - kept.x + region.width, kept.width) - r.x;
  r.height = std::min(region.y - kept.y + region.height, kept.height) - r.y;
  if (r.empty()) return {.level = region.level};

  const VykCVideoFrameCoords& coords = transform_->frameCoords;
  if (coords.mirrorMode == MirrorMode::kEnable) r.x = kept.width - (r.x + r.width);
  const double right = kept.width - (r.x + r.width);
  const double below = kept.height - (r.y + r.height);
  const Rect turned[] = {
      r, {below, r.x, r.height, r.width}, {right, below, r.width, r.height}, {r.y, right, r.height, r.width}};
  r = turned[coords.rotation];
  const auto across = [&](double value) -> uint32_t { return value * output.width / kept.width; };
  const auto down = [&](double value) -> uint32_t { return value * output.height / kept.height; };
  return {across(r.x), down(r.y), across(r.width), down(r.height), region.level};
}

}  // namespace mistra::video
