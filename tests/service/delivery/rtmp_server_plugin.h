#pragma once

#include <string>

#include "tests/service/local_service.h"

namespace service {

// Lists the local RTMP server plug-in "ZuzRtmpServer" among the client's plugins: a script, "ZuzRtmpServer.exe" at
// the archive's root, that listens with ffmpeg and says when a push begins and ends.
class RtmpServerPlugin {
 public:
  static constexpr char kName[] = "ZuzRtmpServer";
  static constexpr int kVersion = 1;

  explicit RtmpServerPlugin(LocalService& service);

  static const std::string& Archive();
};

}  // namespace service
