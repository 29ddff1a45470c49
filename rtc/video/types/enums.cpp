/*
 * Turns the enums of the video types into text for logs and messages, and sorts pixel formats into
 * families. Each conversion hands TextOf() the lowest enum value and the texts in the order of the
 * values, so the position in the list is the only link between the two. A value added to an enum
 * therefore needs its text at the same place here, or the later names shift. Numbers outside a
 * list are accepted and give a fallback text.
 */
#include "rtc/video/types/enums.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"

namespace mistra::video {
namespace {

// The texts belong to consecutive values, from `first` on.
template <class Enum>
std::string TextOf(Enum value, Enum first, std::initializer_list<const char*> texts, std::string other = "Unknown") {
  // The difference is taken in 64 bits, so even extreme 32-bit values cannot overflow. A value
  // below the first gives a negative index and falls back like one past the end.
  const int64_t index = static_cast<int64_t>(value) - static_cast<int64_t>(first);
  return index >= 0 && index < std::ssize(texts) ? texts.begin()[index] : other;
}

// Searches the short list from the start; a value that is not an enumerator is simply not found.
bool IsOneOf(PixelFormat format, std::initializer_list<PixelFormat> formats) {
  return std::ranges::find(formats, format) != formats.end();
}

}  // namespace

std::string EncodeUsageToString(EncodeUsage value) {
  // The fallback keeps the number, so an unexpected value can still be identified: 7 gives
  // "Unknown(7)".
  return TextOf(value, EncodeUsage::kCameraRealTime, {"CameraRealTime", "ScreenRealTime"},
                Format("Unknown({})", value));
}

std::string SourceTypeToString(SourceType value) {
  return TextOf(value, SourceType::kNone,
                {"None", "Camera", "ScreenShare", "VirtualCamera", "Custom", "kiOSAppScreenShare"});
}

std::string VideoStreamTypeToString(VideoStreamType value) {
  return TextOf(value, VideoStreamType::kBigStream, {"BigStream", "SmallStream", "SubStream"});
}

std::string FillModeToString(FillMode value) { return TextOf(value, FillMode::kFill, {"Fill", "Fit", "ScaleFill"}); }

std::string MirrorModeToString(MirrorMode value) {
  return TextOf(value, MirrorMode::kAuto, {"Auto", "Enable", "Disable"});
}

std::string ResolutionModeToString(ResolutionMode value) {
  return TextOf(value, ResolutionMode::kLandscape, {"Landscape", "Portrait"});
}

std::string GSensorModeToString(GSensorMode value) {
  return TextOf(value, GSensorMode::kDisable, {"Disable", "UIAutoLayout", "UIFixLayout"});
}

std::string RcMethodToString(RcMethod value) { return TextOf(value, RcMethod::kCbr, {"CBR", "VBR", "CQ"}); }

std::string EncoderStrategyToString(EncoderStrategy value) {
  return TextOf(value, EncoderStrategy::kPreferHardware,
                {"PreferHardware", "PreferSoftware", "ForceHardware", "ForceSoftware"});
}

std::string DecoderStrategyToString(DecoderStrategy value) {
  return TextOf(value, DecoderStrategy::kPreferHardware,
                {"PreferHardware", "PreferSoftware", "ForceHardware", "ForceSoftware"});
}

std::string EncoderTypeToString(EncoderType value) {
  // The list starts at 1, so a zero-initialised type has index -1 and gives "Unknown:0".
  return TextOf(value, EncoderType::kHardware, {"Hardware", "Software"}, Format("Unknown:{}", value));
}

std::string ReferenceStrategyToString(ReferenceStrategy value) {
  return TextOf(value, ReferenceStrategy::kGop, {"Gop", "Rps", "Svc", "UnlimitedGop"});
}

std::string HardwareEncoderTypeToString(HardwareEncoderType value) {
  return TextOf(value, HardwareEncoderType::kDefault, {"Default", "Intel", "Nvenc", "Amd"},
                Format("Unknown:{}", value));
}

std::string DecoderTypeToString(DecoderType value) {
  return TextOf(value, DecoderType::kSoftware, {"Software", "Hardware", "Custom"});
}

std::string SnapshotSourceTypeToString(SnapshotSourceType value) {
  return TextOf(value, SnapshotSourceType::kStream, {"Stream", "View"});
}

std::string PixelFormatToString(PixelFormat value) {
  // The list starts at -1, which puts each name one place after its value: kNv12 is 1 and takes
  // index 2. With 16 texts, value 15 would need index 16 and gives the fallback, which is also
  // "Unknown".
  return TextOf(value, PixelFormat::kUnknown,
                {"Unknown", "I420", "NV12", "NV21", "RGB", "YUY2", "RGBA", "BGR", "YV12", "BGRA", "ARGB", "YUV422P",
                 "UYVY", "YUYV", "JPG", "H264"});
}

std::string BufferTypeToString(BufferType value) {
  return TextOf(value, BufferType::kByteBuffer,
                {"ByteBuffer", "Texture2D", "TextureExternalOES", "ByteArray", "PixelBuffer"});
}

// Both this enum and ColorSpace start at 1, so 0 gives "Unknown" and not the first name.
std::string ColorRangeToString(ColorRange value) { return TextOf(value, ColorRange::kLimit, {"Limit", "Full"}); }

std::string ColorSpaceToString(ColorSpace value) { return TextOf(value, ColorSpace::kBt601, {"BT601", "BT709"}); }

std::string BeautyStyleToString(BeautyStyle value) {
  return TextOf(value, BeautyStyle::kNone, {"None", "Smooth", "Nature", "Zavel"});
}

std::string ConsumerSceneToString(ConsumerScene value) {
  // -1 takes index 0, so kLive, which is 0, finds "LIVE" at index 1.
  return TextOf(value, ConsumerScene::kUnknown, {"Unknown", "LIVE", "RTC"});
}

std::string ProducerModeToString(ProducerMode value) {
  return TextOf(value, ProducerMode::kAuto, {"Auto", "Performance", "HighQuality", "Manual"});
}

// The three tests below divide the formats from kI420 to kH264 among them without overlap.
// kUnknown belongs to none, so a false answer here does not mean that the format is RGB. A new
// format has to be added to one of the lists by hand.
bool IsYUVPixelFormat(PixelFormat format) {
  using enum PixelFormat;
  return IsOneOf(format, {kI420, kNv12, kNv21, kYuy2, kYv12, kYuv422p, kUyvy, kYuyv});
}

bool IsRGBPixelFormat(PixelFormat format) {
  using enum PixelFormat;
  return IsOneOf(format, {kRgb, kRgba, kBgr, kBgra, kArgb});
}

bool IsCompressedPixelFormat(PixelFormat format) { return format == PixelFormat::kJpg || format == PixelFormat::kH264; }

}  // namespace mistra::video
