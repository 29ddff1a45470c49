/*
 * Keeps a short, time-stamped trail of life-cycle events and page views in a deque. Both sources
 * end in trackMessage, which drops everything while the module is off; page views also need
 * `auto_tracking_`. The life-cycle observer is added once and stays. Readers get the lines joined,
 * oldest first, and `mutex_` guards the deque and both flags.
 */
#include "lite/NettleCocoa/Modules/MethodTracing/zorbit_tracker.h"

#include <utility>

#include "lite/NettleCocoa/Modules/Analytics/environment_info.h"
#include "lite/NettleCocoa/Modules/notification_center.h"
#include "lite/NettleCocoa/Utility/helper.h"
#include "lite/NettleCocoa/constants.h"

namespace nettle {

BghZorbitTracker& BghZorbitTracker::sharedTracker() {
  static BghZorbitTracker* tracker = new BghZorbitTracker;
  return *tracker;
}

bool BghZorbitTracker::enableModule() {
  if (isEnabled()) return true;
  setJobFinished(false);
  {
    const std::lock_guard lock(mutex_);
    auto_tracking_ = true;
  }
  setEnable(true);
  bool register_now = false;
  {
    const std::lock_guard lock(mutex_);
    // Stays true after disabling, since the observer is not removed; events that arrive then are
    // dropped in trackMessage.
    register_now = !std::exchange(observing_, true);
  }
  if (register_now) {
    NotificationCenter::defaultCenter().addObserver(this, NettleApplicationLifecycleChangedNotification,
                                                    [this] { didReceiveAppLifeCycleEvent(); });
  }
  setJobFinished(true);
  return true;
}

bool BghZorbitTracker::disableModule() {
  if (isEnabled()) {
    const std::lock_guard lock(mutex_);
    auto_tracking_ = false;
  }
  setEnable(false);
  return true;
}

bool BghZorbitTracker::isAutoTrackingEnabled() const {
  const std::lock_guard lock(mutex_);
  return auto_tracking_;
}

void BghZorbitTracker::didReceiveAppLifeCycleEvent() {
  static constexpr const char* kMessages[] = {"",
                                              "UIApplication DidEnterBackground",
                                              "UIApplication WillEnterForeground",
                                              "UIApplication DidFinishLaunching",
                                              "UIApplication DidBecomeActive",
                                              "UIApplication WillResignActive",
                                              "UIApplication WillTerminate"};
  // The notification carries no data, so the event must be recorded before it is posted. Event 3
  // becomes "UIApplication DidFinishLaunching"; a value outside 1 to 6 leaves a line with the time
  // and no text.
  const int64_t event = BghEnvironmentInfo::sharedInfo().lastEvent();
  trackMessage(event >= 1 && event <= 6 ? kMessages[event] : "");
}

void BghZorbitTracker::trackPageView(const std::string& name) {
  BghZorbitTracker& tracker = sharedTracker();
  if (tracker.isAutoTrackingEnabled()) tracker.trackMessage("[ " + name + " ] WillAppear");
}

void BghZorbitTracker::trackMessage(const std::string& message) {
  if (!isEnabled()) return;
  const std::string line = BghHelper::formatLocalTime(std::chrono::system_clock::now(), false) + " " + message;
  const std::lock_guard lock(mutex_);
  // At 21 lines the oldest goes before the new one is added, so the count never passes 21.
  if (messages_.size() >= kKeptMessages) messages_.pop_front();
  messages_.push_back(line);
}

std::string BghZorbitTracker::allLogs() const {
  const std::lock_guard lock(mutex_);
  std::string text;
  for (const std::string& message : messages_) text += (text.empty() ? "" : "\n") + message;
  return text;
}

// Disabling does not clear the deque: allLogs still returns the old lines, and they show here
// again once the module is enabled.
std::string BghZorbitTracker::trackLog() {
  BghZorbitTracker& tracker = sharedTracker();
  return tracker.isEnabled() ? tracker.allLogs() : std::string();
}

}  // namespace nettle
