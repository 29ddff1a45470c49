#pragma once

#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/wavo/loggable.h"

namespace wavo {

// Writes to the local log, and to the service's if that wants the level.
inline void LogOnline(mistra::OnlineLogger& logger, const std::string& message,
                      mistra::LogMessageLevel level = mistra::LogMessageLevel::kInfo) {
  MISTRA_LOG(kInfo, "{}{}", logger.ToString(), message);
  if (logger.GetEnabled() && level >= logger.GetLevel()) logger.Log(level, message, {});
}

}  // namespace wavo
