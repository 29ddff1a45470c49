#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "lite/NettleCocoa/Modules/abstract_module.h"

namespace nettle {

// The last 21 breadcrumbs of the process: life-cycle events and pages that appeared. Crash records carry them.
class BghZorbitTracker : public BghAbstractModule {
 public:
  static constexpr size_t kKeptMessages = 21;
  static BghZorbitTracker& sharedTracker();

  bool enableModule() override;
  bool disableModule() override;
  bool isAutoTrackingEnabled() const;

  // A page named so has appeared.
  static void trackPageView(const std::string& name);
  void trackMessage(const std::string& message);
  std::string allLogs() const;
  // Empty while the tracker is not enabled.
  static std::string trackLog();

 private:
  BghZorbitTracker() : BghAbstractModule("BghZorbitTracker") {}
  void didReceiveAppLifeCycleEvent();

  mutable std::mutex mutex_;
  bool auto_tracking_ = true;
  bool observing_ = false;
  std::deque<std::string> messages_;
};

}  // namespace nettle
