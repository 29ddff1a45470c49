/*
 * Defines the enums shared by the video code, with a text conversion for nearly all of them and
 * tests for groups of pixel formats. The values are consecutive in each enum, and the conversions
 * rely on that, so a new value needs a matching text in enums.cpp. Where an enum starts decides
 * what a zero-initialised field means: mostly the first choice, but for some enums no valid value
 * at all.
 */
#pragma once

#include <cstdint>
#include <string>

namespace mistra::video {

enum class EncodeUsage : int32_t { kCameraRealTime, kScreenRealTime };
enum class SourceType : int32_t { kNone, kCamera, kScreenShare, kVirtualCamera, kCustom, kIosAppScreenShare };
enum class VideoStreamType : int32_t { kBigStream, kSmallStream, kSubStream };
enum class FillMode : int32_t { kFill, kFit, kScaleFill };
enum class MirrorMode : int32_t { kAuto, kEnable, kDisable };
enum class ResolutionMode : int32_t { kLandscape, kPortrait };
enum class GSensorMode : int32_t { kDisable, kUiAutoLayout, kUiFixLayout };
enum class RcMethod : int32_t { kCbr, kVbr, kCq };
enum class EncoderStrategy : int32_t { kPreferHardware, kPreferSoftware, kForceHardware, kForceSoftware };
enum class DecoderStrategy : int32_t { kPreferHardware, kPreferSoftware, kForceHardware, kForceSoftware };
// Starts at 1, so a zero-initialised field is neither hardware nor software.
enum class EncoderType : int32_t { kHardware = 1, kSoftware };
enum class ReferenceStrategy : int32_t { kGop, kRps, kSvc, kUnlimitedGop };
enum class HardwareEncoderType : int32_t { kDefault, kIntel, kNvenc, kAmd };
enum class DecoderType : int32_t { kSoftware, kHardware, kCustom };
enum class SnapshotSourceType : int32_t { kStream, kView };
// Only kUnknown is given a number and the rest count on from it, so kI420 is 0 and kH264 is 14.
// Zero therefore means I420, not unknown, and a value inserted in the middle renumbers all that
// follow.
enum class PixelFormat : int32_t {
  kUnknown = -1,
  kI420,
  kNv12,
  kNv21,
  kRgb,
  kYuy2,
  kRgba,
  kBgr,
  kYv12,
  kBgra,
  kArgb,
  kYuv422p,
  kUyvy,
  kYuyv,
  kJpg,
  kH264
};
enum class BufferType : int32_t { kByteBuffer, kTexture2D, kTextureExternalOes, kByteArray, kPixelBuffer };
// Zero is not a valid value for the range or for the colour space below.
enum class ColorRange : int32_t { kLimit = 1, kFull };
enum class ColorSpace : int32_t { kBt601 = 1, kBt709 };
enum class BeautyStyle : int32_t { kNone, kSmooth, kNature, kZavel };
// As with PixelFormat, unknown is -1, so a zero-initialised scene is kLive.
enum class ConsumerScene : int32_t { kUnknown = -1, kLive, kRtc };
enum class ProducerMode : int32_t { kAuto, kPerformance, kHighQuality, kManual };
enum class PlaneType : int32_t { kY, kU, kV };  // NV12 keeps its interleaved chroma in kU.

std::string EncodeUsageToString(EncodeUsage value);
std::string SourceTypeToString(SourceType value);
std::string VideoStreamTypeToString(VideoStreamType value);
std::string FillModeToString(FillMode value);
std::string MirrorModeToString(MirrorMode value);
std::string ResolutionModeToString(ResolutionMode value);
std::string GSensorModeToString(GSensorMode value);
std::string RcMethodToString(RcMethod value);
std::string EncoderStrategyToString(EncoderStrategy value);
std::string DecoderStrategyToString(DecoderStrategy value);
// Unlike most conversions, this one puts an unknown number into its text, as do those for
// EncodeUsage and HardwareEncoderType.
std::string EncoderTypeToString(EncoderType value);
std::string ReferenceStrategyToString(ReferenceStrategy value);
std::string HardwareEncoderTypeToString(HardwareEncoderType value);
std::string DecoderTypeToString(DecoderType value);
std::string SnapshotSourceTypeToString(SnapshotSourceType value);
std::string PixelFormatToString(PixelFormat value);
std::string BufferTypeToString(BufferType value);
std::string ColorRangeToString(ColorRange value);
std::string ColorSpaceToString(ColorSpace value);
std::string BeautyStyleToString(BeautyStyle value);
std::string ConsumerSceneToString(ConsumerScene value);
std::string ProducerModeToString(ProducerMode value);

bool IsYUVPixelFormat(PixelFormat format);
bool IsRGBPixelFormat(PixelFormat format);
bool IsCompressedPixelFormat(PixelFormat format);
// Takes the kind of encoder, not a HardwareEncoderType. An unset type of 0 counts as not hardware.
inline bool IsHardwareEncoderType(EncoderType type) { return type == EncoderType::kHardware; }

}  // namespace mistra::video
