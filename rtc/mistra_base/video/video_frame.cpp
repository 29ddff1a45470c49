/*
 * Gives codecs their names for text; a value outside the enum keeps its number, as in "Unknown:7".
 */
#include "rtc/mistra_base/video/video_frame.h"

namespace mistra::video {

std::string VideoCodecToString(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::kH264:
      return "H264";
    case VideoCodec::kH265:
      return "H265";
    case VideoCodec::kVp8:
      return "VP8";
  }
  return "Unknown:" + std::to_string(static_cast<int32_t>(codec));
}

}  // namespace mistra::video
