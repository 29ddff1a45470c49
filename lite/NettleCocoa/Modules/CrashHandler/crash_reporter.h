#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lite/NettleCocoa/Interface/nettle_exception.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_report.h"

namespace nettle {

class BghCrashReporterDelegate {
 public:
  // On the reporter thread, when the first crash of the process is flagged.
  virtual void didCrashAccidentHappened() = 0;
  // On the reporter thread, once the crash scene is collected in the shared report.
  virtual void willSendCrashReport() = 0;

 protected:
  ~BghCrashReporterDelegate() = default;
};

// Crash types as a mask of the capture handlers.
enum BghCrashTypeMask : int {
  kCrashTypeUncaughtException = 1,
  kCrashTypeSignal = 2,
  kCrashTypeUserException = 4,
  kCrashTypeCxx = 16,
  kCrashTypesOfReporter = 23,
  kCrashTypesAll = 63,
};

class BghCrashHandler {
 public:
  // The mask of the handlers that installed.
  static int installHandlerWithCrashType(int mask);
  static void uninstallHandlerByCrashType(int mask);
  static void detectiveHandlerRunning();
};

class BghCrashReporter {
 public:
  static BghCrashReporter& sharedReporter();

  bool hasCrashIncident() const { return crash_incident_; }
  void setCrashIncident(bool incident);
  void setDelegate(BghCrashReporterDelegate* delegate) { delegate_ = delegate; }
  void setCallStackSymbolExcludeFilter(std::vector<std::string> filter);

  bool enableCrashReporter();
  bool disableCrashReporter();
  void sendLiveCrashReport();
  bool detectiveCrashReporterRunning();
  // The first filter entry that stands, between blanks, in one of the lines.
  std::optional<std::string> accidentShouldIgnoredAccordingCallStackSymbols(const std::vector<std::string>& lines);

  // Dumps while the process runs, for the stall monitor.
  std::vector<uint64_t> mainThreadCallStackReturnAddresses();
  std::unique_ptr<BghCrashReport> mainThreadCallStackSymbols();
  std::unique_ptr<BghCrashReport> allThreadCallStackSymbols();

 private:
  std::atomic<bool> crash_incident_ = false;
  std::atomic<BghCrashReporterDelegate*> delegate_ = nullptr;
  std::mutex filter_lock_;
  std::vector<std::string> filter_;
};

// An exception that the application or the SDK reports while the process lives on.
struct BghCrashUserException {
  static constexpr unsigned kCocoa = 3, kCSharp = 4, kJavaScript = 5, kLua = 6;
  static constexpr unsigned kAllOnes = ~0u;

  unsigned category = 0;
  std::string name, reason;
  std::map<std::string, std::string> extraInfo;
  std::vector<std::string> userCallStack;
  double occurTime = 0;

  static BghCrashUserException exceptionWithCategory(unsigned category, std::string name);
  // Category 3, with the exception's name, reason and stack, and its user information as one entry.
  static BghCrashUserException exceptionWithException(const NettleException& exception);
  // Category 3, named "NSError(domain:code)" and with the error's words as reason.
  static BghCrashUserException exceptionWithError(const NettleError& error);
  static bool isSupportedCategory(unsigned category);
  std::string callStack() const;
};

class BghCrashUserExceptionHandler {
 public:
  // Turns it into an exception record and hands that to the crash manager, on the calling thread.
  static void reportUserException(const BghCrashUserException& exception);
};

}  // namespace nettle
