#pragma once

#include <string>

#include "rtc/wavo/records/enums.h"

namespace mistra::dashboard {

// Where the streams of a room write their dashboard lines. Any thread.
class WavoDashboardLogManager {
 public:
  virtual ~WavoDashboardLogManager() = default;

  // A line for audio, or for no stream, goes to both of the user's panels.
  virtual void AppendDashboardLog(const std::string& user_id, ::wavo::StreamType type, const std::string& text) = 0;
  // What stands for the local user's id.
  virtual std::string GetDashboardLocalUser() const = 0;
};

}  // namespace mistra::dashboard
