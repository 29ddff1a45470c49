#include "rtc/sdk/wavo/pipeline/records.h"

#include <algorithm>

namespace mistra::wavo::internal {
namespace {

// `names` belong to `first` and the values that follow it.
template <class Enum>
std::string NameOf(Enum value, Enum first, std::initializer_list<const char*> names) {
  const uint32_t index = static_cast<uint32_t>(value) - static_cast<uint32_t>(first);
  return index < names.size() ? names.begin()[index] : "";
}

struct Resolution {
  int32_t code;
  uint32_t width;
  uint32_t height;
};

constexpr Resolution kFallbackResolution{108, 640, 360};
constexpr Resolution kResolutions[] = {
    {1, 128, 128},   {3, 160, 160},   {5, 272, 272},    {7, 480, 480},     {50, 176, 128},
    {52, 256, 192},  {54, 288, 224},  {56, 320, 240},   {58, 400, 304},    {60, 480, 360},
    {62, 640, 480},  {64, 960, 720},  {100, 176, 96},   {102, 256, 144},   {104, 336, 192},
    {106, 480, 270}, {110, 960, 540}, {112, 1280, 720}, {114, 1920, 1080},
};

}  // namespace

std::string RoleTypeToString(WavoRoleType role) { return NameOf(role, WavoRoleType::kAnchor, {"Anchor", "Audience"}); }

std::string VideoStreamTypeToString(WavoVideoStreamType type) {
  return NameOf(type, WavoVideoStreamType::kBig, {"BigStream", "SmallStream", "SubStream"});
}

std::string AudioQualityToString(WavoAudioQuality quality) {
  return NameOf(quality, WavoAudioQuality::kSpeech, {"Speech", "Default", "Music"});
}

std::string WavoQosControlModeToString(WavoQosControlMode mode) {
  return NameOf(mode, WavoQosControlMode::kClient, {"kClient", "kServer"});
}

std::string WavoVideoQosPreferenceToString(WavoVideoQosPreference preference) {
  return NameOf(preference, WavoVideoQosPreference::kSmooth, {"kSmooth", "kClear"});
}

std::string AudiencePlayTypeToString(WavoAudiencePlayType type) {
  return NameOf(type, WavoAudiencePlayType::kNormal, {"Normal", "LowDelay"});
}

bool IsValidStreamType(WavoVideoStreamType type) {
  return type >= WavoVideoStreamType::kBig && type <= WavoVideoStreamType::kSub;
}

std::pair<uint32_t, uint32_t> WavoVideoResolutionToSize(WavoVideoResolution resolution, WavoVideoResolutionMode mode) {
  const auto found = std::ranges::find(kResolutions, static_cast<int32_t>(resolution), &Resolution::code);
  const Resolution& size = found != std::end(kResolutions) ? *found : kFallbackResolution;
  if (mode == WavoVideoResolutionMode::kPortrait) return {size.height, size.width};
  return {size.width, size.height};
}

std::pair<std::optional<uint32_t>, std::optional<uint32_t>> EncodedSize(const WavoVideoEncParams& settings) {
  if (!settings.video_resolution || !settings.video_resolution_mode)
    return {settings.video_width, settings.video_height};
  const auto [width, height] =
      WavoVideoResolutionToSize(static_cast<WavoVideoResolution>(*settings.video_resolution),
                                static_cast<WavoVideoResolutionMode>(*settings.video_resolution_mode));
  return {settings.video_width.value_or(width), settings.video_height.value_or(height)};
}

}  // namespace mistra::wavo::internal
