#pragma once

#include "rtc/video/chain/bindable.h"
#include "rtc/video/frame/frame_coords.h"

namespace mistra::video {

// The base of the stages that draw on the GPU.
class VykCBaseFilter : public VykCVideoBindableObject {
 public:
  static Size alignSizeToEvenValue(Size size);
  // Even, and after the rotation of `frameCoords`.
  Size outputSizeFromInputSize(Size input) const;

  VykCVideoFrameCoords frameCoords;
  std::optional<double> outputRatio;  // Width to height.
  std::optional<Size> outputSize;     // Holds over the ratio.
};

}  // namespace mistra::video
