#include "rtc/mistra_base/mistra_version.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra {
namespace {

constexpr uint32_t kMajor = 10;
constexpr uint32_t kMinor = 3;
constexpr uint32_t kPatch = 0;
constexpr uint32_t kBuild = 12238;

}  // namespace

std::string GetSDKVersion() { return Format("{}.{}.{}.{}", kMajor, kMinor, kPatch, kBuild); }

uint32_t GetSDKIntVersion() { return kMajor << 24 | kMinor << 20 | kPatch << 16 | kBuild; }

}  // namespace mistra
