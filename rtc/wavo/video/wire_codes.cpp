#include "rtc/wavo/video/wire_codes.h"

#include <algorithm>
#include <array>

namespace wavo {
namespace {

using mistra::video::VideoCodec;
using mistra::video::VideoProfile;
using mistra::video::VideoRotation;
using enum mistra::video::VideoFrameType;

struct FrameTypeCode {
  VideoFrameType type;
  int wire;
};

// A type is sent under its first code.
constexpr FrameTypeCode kFrameTypes[] = {{kIdr, 0}, {kP, 1},          {kP, 2},          {kP, 3},
                                         {kP, 4},   {kTransportP, 6}, {kTransportP, 5}, {kUnlimitedGopP, 7},
                                         {kI, 8},   {kSei, 17}};

constexpr int kQuarterTurn = 90;
// In the order of VideoProfile, which counts from 1.
constexpr std::array<uint8_t, 6> kProfiles = {1, 2, 3, 11, 12, 13};
constexpr uint8_t kVp8Profile = 4;
constexpr uint8_t kH265Profile = 14;

}  // namespace

int ToWavoVideoFrameType(VideoFrameType type) {
  const auto code = std::ranges::find(kFrameTypes, type, &FrameTypeCode::type);
  return code == std::end(kFrameTypes) ? static_cast<int>(kUnknown) : code->wire;
}

VideoFrameType FromWavoVideoFrameType(int wire) {
  const auto code = std::ranges::find(kFrameTypes, wire, &FrameTypeCode::wire);
  return code == std::end(kFrameTypes) ? kUnknown : code->type;
}

uint8_t ToWavoVideoRotation(VideoRotation rotation) {
  const int degrees = static_cast<int>(rotation);
  return degrees == 90 || degrees == 180 || degrees == 270 ? degrees / kQuarterTurn : 0;
}

VideoRotation FromWavoVideoRotation(uint8_t wire) { return VideoRotation{wire < 4 ? wire * kQuarterTurn : 0}; }

uint8_t ToWavoVideoProfile(VideoProfile profile, VideoCodec codec) {
  if (codec == VideoCodec::kH265) return kH265Profile;
  if (codec == VideoCodec::kVp8) return kVp8Profile;
  const size_t index = static_cast<size_t>(profile) - 1;
  return index < kProfiles.size() ? kProfiles[index] : 0;
}

VideoProfile FromWavoVideoProfile(uint8_t wire) {
  const auto code = std::ranges::find(kProfiles, wire);
  return static_cast<VideoProfile>(code == kProfiles.end() ? 0 : code - kProfiles.begin() + 1);
}

VideoCodec CodecOfWavoVideoProfile(uint8_t wire) {
  if (wire == kH265Profile) return VideoCodec::kH265;
  return wire == kVp8Profile ? VideoCodec::kVp8 : VideoCodec::kH264;
}

bool IsRpsProfile(VideoProfile profile) {
  return profile >= VideoProfile::kBaselineRps && profile <= VideoProfile::kHighRps;
}

}  // namespace wavo
