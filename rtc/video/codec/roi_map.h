#pragma once

#include "rtc/video/types/yuv_frame.h"

namespace mistra::video {

// The quantiser offset of each macroblock, row by row: negative inside regions of interest.
std::vector<float> TransformRoiMap(const std::vector<RoiConfigInfo>& regions, int width, int height);

}  // namespace mistra::video
