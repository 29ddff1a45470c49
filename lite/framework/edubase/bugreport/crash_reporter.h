#pragma once

#include <string>

namespace ZuzBugReport {

// What the client needs of a crash-report SDK.
class ICrashReporter {
 public:
  class Delegate {
   public:
    // A non-empty answer is stored in the report.
    virtual std::string attachmentForException(const std::string& name, const std::string& reason) = 0;

   protected:
    ~Delegate() = default;
  };

  struct Config {
    Delegate* delegate = nullptr;
    bool blockMonitorEnable = false;
    bool debugMode = false;
  };

  virtual void startWithAppId(const std::string& appId, const Config& config) = 0;
  virtual void updateAppVersion(const std::string& version) = 0;
  virtual void setUserIdentifier(const std::string& user) = 0;

 protected:
  ~ICrashReporter() = default;
};

// Before Init. The reporter must outlive its use; without one, crashes go unreported.
void SetCrashReporter(ICrashReporter* reporter);

}  // namespace ZuzBugReport
