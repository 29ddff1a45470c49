/*
 * Tells whether a video codec is usable: its setting must not disable it, and this FFmpeg build
 * must contain it.
 */
#include "platform/codec/ffmpeg.h"
#include "platform/codec/video_sample.h"
#include "platform/system/settings.h"

namespace platform::codec {
namespace {

bool IsAllowed(VideoCodecType codec) {
  return !system::SettingBool(codec == VideoCodecType::kHevc ? "disable_platform_hevc" : "disable_platform_h264");
}

}  // namespace

bool CanDecode(VideoCodecType codec) {
  return IsAllowed(codec) && avcodec_find_decoder(codec == VideoCodecType::kHevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
}

bool CanEncode(VideoCodecType codec) {
  // Looks for these encoders by name, so another encoder for the same codec does not count.
  return IsAllowed(codec) && avcodec_find_encoder_by_name(codec == VideoCodecType::kHevc ? "libx265" : "libx264");
}

}  // namespace platform::codec
