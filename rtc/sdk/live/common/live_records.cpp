/*
 * Gives the name of a single transport; a mask of several, such as 3, gives "unknown".
 */
#include "rtc/sdk/live/common/live_records.h"

namespace mistra::live {

std::string ChannelTypeToString(ChannelType type) {
  switch (type) {
    case kChannelTcp:
      return "tcp";
    case kChannelQuic:
      return "quic";
    case kChannelSrt:
      return "srt";
  }
  return "unknown";
}

}  // namespace mistra::live
