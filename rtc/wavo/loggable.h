#pragma once

#include <string>

#include "rtc/mistra_base/log/log.h"

// MISTRA_LOG for a class with a ToString(), whose text begins the line.
#define WAVO_LOG(severity, format, ...) MISTRA_LOG(severity, "{} " format, ToString() __VA_OPT__(, ) __VA_ARGS__)

namespace wavo {

using mistra::Format;

class Loggable {
 public:
  virtual ~Loggable() = default;
  virtual std::string ToString() const = 0;
};

}  // namespace wavo
