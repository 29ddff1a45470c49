#pragma once

#include <string>

#include "rtc/mistra_base/log/log.h"

// MISTRA_LOG for a Loggable, whose "(stream id)" begins the line.
#define LIVE_LOG(severity, format, ...) MISTRA_LOG(severity, "{} " format, ToString() __VA_OPT__(, ) __VA_ARGS__)

namespace mistra::live {

// The base of the live components that carry a stream id in their log lines.
class Loggable {
 public:
  static constexpr const char* kUnknownStreamId = "Unknown";

  virtual ~Loggable() = default;

  // The id that a play or push URL names: the last path piece without query or extension; for a room address the
  // application, room and user ids joined by '_'. Stores nothing.
  virtual std::string GetStreamId(const std::string& url) const;
  virtual void SetStreamId(const std::string& stream_id) { stream_id_ = stream_id; }
  virtual std::string ToString() const { return "(" + stream_id_ + ")"; }

 protected:
  std::string stream_id_ = kUnknownStreamId;
};

// Where a room address begins among live URLs: "room://" and the room service's host from the deployment settings.
std::string RTMPRoomPrefix();

}  // namespace mistra::live
