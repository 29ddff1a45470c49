#pragma once

#include <cmath>
#include <string>

#include "rtc/wavo/records/enums.h"

namespace wavo {

// The local user, as the mixing service knows it.
struct MixedTranscodingUserInfo {
  uint32_t sdk_app_id = 0;
  std::string room_id;
  std::string user_id;
  std::string user_sig;
  std::string private_map_key;
};

// The ids under which the local user's streams are on the CDN; empty for one that is not.
struct CdnStreamIds {
  std::string high_video;
  std::string aux_video;
};

// In kbit/s, for a picture whose bit rate the application has left open.
inline uint32_t DefaultVideoBitrate(uint32_t width, uint32_t height) {
  return static_cast<uint32_t>(std::sqrt(width * height) * 1.7);
}

// What stream ids and session ids are made from.
inline std::string StreamName(const std::string& room_id, const std::string& user_id, StreamType type) {
  return room_id + "_" + user_id + (type == StreamType::kBigStream ? "_main" : "_aux");
}

}  // namespace wavo
