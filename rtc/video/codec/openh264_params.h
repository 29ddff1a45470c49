#pragma once

#include <wels/codec_api.h>

#include "rtc/video/types/params.h"

namespace mistra::video {

// The limit that goes with a target, both in bit/s.
inline int MaxBitrateOf(int target) { return target * 1.05; }
// In bit/s.
int TargetBitrateOf(const VideoEncodeParams& params);

// Fills a record that holds the library's defaults, and logs it.
void TransformToEncParamExt(const VideoEncodeParams& params, uint32_t initial_fps, SEncParamExt& library);

}  // namespace mistra::video
