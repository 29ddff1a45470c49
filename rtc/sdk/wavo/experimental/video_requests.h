#pragma once

// The longer video requests, read from their "params".

#include <json/value.h>

#include "rtc/sdk/wavo/pipeline/records.h"
#include "rtc/video/types/yuv_frame.h"

namespace mistra::wavo {

// Only what the request supplies is set. A size keeps its shape while it is brought within 90 and 3840 pixels.
WavoVideoEncParams ReadEncodeParams(const Json::Value& params);
// The first six usable entries.
std::vector<video::RoiConfigInfo> ReadRegionsOfInterest(const Json::Value& list);

}  // namespace mistra::wavo
