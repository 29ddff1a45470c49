#include "rtc/sdk/wavo/experimental/video_requests.h"

#include "platform/codec/pixel_buffer.h"
#include "rtc/sdk/wavo/experimental/parameters.h"

namespace mistra::wavo {
namespace {

using namespace parameters;

constexpr uint64_t kShortestSide = 90;
constexpr uint64_t kLongestSide = 3840;
constexpr int kMostThreads = 4;
constexpr size_t kMostRegions = 6;
constexpr int kHighestRegionLevel = 12;

void ReadSize(const Json::Value& params, WavoVideoEncParams& result) {
  uint64_t width = IntegerIn(params, "videoWidth", 1, INT_MAX).value_or(0);
  uint64_t height = IntegerIn(params, "videoHeight", 1, INT_MAX).value_or(0);
  if (width == 0 || height == 0) return;
  const auto scale = [&](uint64_t side, uint64_t to) {
    width = width * to / side;
    height = height * to / side;
  };
  if (std::min(width, height) < kShortestSide) {
    scale(std::min(width, height), kShortestSide);
  } else if (std::max(width, height) > kLongestSide) {
    scale(std::max(width, height), kLongestSide);
  }
  if (!platform::codec::IsPossibleSize(width, height)) return;
  result.video_width = width;
  result.video_height = height;
}

}  // namespace

WavoVideoEncParams ReadEncodeParams(const Json::Value& params) {
  WavoVideoEncParams result{.video_fps = Integer(params, "videoFps"),
                            .video_bitrate = Integer(params, "videoBitrate"),
                            .min_video_bitrate = Integer(params, "minVideoBitrate"),
                            .gop = Integer(params, "gop"),
                            .min_qp = Integer(params, "minQP"),
                            .max_qp = Integer(params, "maxQP"),
                            .complexity = IntegerIn(params, "complexityMode", 0, 2)};
  ReadSize(params, result);
  if (const auto method = IntegerIn(params, "rcMethod", 1, 2)) result.rc_method = *method - 1;
  if (const auto threads = Integer(params, "threadNum")) {
    result.thread_number = *threads < 0 ? kMostThreads : std::clamp(*threads, 1, kMostThreads);
  }
  return result;
}

std::vector<video::RoiConfigInfo> ReadRegionsOfInterest(const Json::Value& list) {
  std::vector<video::RoiConfigInfo> regions;
  for (const Json::Value& entry : list) {
    const auto at_least = [&](const char* key, int lowest) { return IntegerIn(entry, key, lowest, INT_MAX); };
    const auto x = at_least("x", 0);
    const auto y = at_least("y", 0);
    const auto width = at_least("width", 1);
    const auto height = at_least("height", 1);
    const auto level = at_least("level", 0);
    if (!x || !y || !width || !height || !level) continue;
    regions.push_back({uint32_t(*x), uint32_t(*y), uint32_t(*width), uint32_t(*height),
                       uint8_t(std::min(*level, kHighestRegionLevel))});
    if (regions.size() == kMostRegions) break;
  }
  return regions;
}

}  // namespace mistra::wavo
