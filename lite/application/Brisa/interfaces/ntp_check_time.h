#pragma once

#include <QtGlobal>

class INtpCheckTimeCoreController {
 public:
  // Advances with the monotonic clock. Before the first successful check: 0 with `noFallback`, else an estimate.
  virtual quint64 GetServerTimeInMillisecond(bool noFallback) = 0;

 protected:
  ~INtpCheckTimeCoreController() = default;
};
