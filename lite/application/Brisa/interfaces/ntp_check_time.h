#pragma once

#include <QtGlobal>
#include <string>

class CZuzContext;

// The source of the server's time. The first two may be called on any thread.
class INtpCheckTimeCoreController {
 public:
  // Advances with the monotonic clock. Before the first successful check: 0 with `noFallback`, else an estimate.
  virtual quint64 GetServerTimeInMillisecond(bool noFallback) = 0;
  virtual bool IsServerTimeReady() = 0;
  // Tells the service the measurement in force, and a time stamp that was taken by it. The context may be null.
  virtual void NtpCheckTimeReportResult(const std::string& action, quint64 value, CZuzContext* context) = 0;
  // True if the local clock has been set since the last call; a new measurement then begins.
  virtual bool CheckLocalTimerModify() = 0;

 protected:
  ~INtpCheckTimeCoreController() = default;
};
