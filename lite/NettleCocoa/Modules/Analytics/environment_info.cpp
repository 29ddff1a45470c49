#include "lite/NettleCocoa/Modules/Analytics/environment_info.h"

#include "lite/NettleCocoa/Modules/notification_center.h"
#include "lite/NettleCocoa/constants.h"

namespace nettle {

struct BghEnvironmentInfo::Subscription : BghReachabilitySubscription {
  explicit Subscription(BghEnvironmentInfo& info) : info(info) {}
  void reachability(BghReachability&, uint64_t state) override { info.setReachabilityState(state); }
  BghEnvironmentInfo& info;
};

BghEnvironmentInfo& BghEnvironmentInfo::sharedInfo() {
  static BghEnvironmentInfo* info = new BghEnvironmentInfo;
  return *info;
}

BghEnvironmentInfo::BghEnvironmentInfo()
    : BghAbstractModule("BghEnvironmentInfo"), subscription_(std::make_shared<Subscription>(*this)) {}

bool BghEnvironmentInfo::enableModule() {
  if (isEnabled()) return true;
  setJobFinished(false);
  BghReachability& reachability = BghReachability::sharedReachability();
  setReachabilityState(reachability.currentState());
  reachability.addSubscriber(subscription_);
  setEnable(true);
  setJobFinished(true);
  return true;
}

bool BghEnvironmentInfo::disableModule() {
  if (!isEnabled()) return true;
  BghReachability::sharedReachability().removeSubscriber(subscription_.get());
  setEnable(false);
  return true;
}

void BghEnvironmentInfo::applicationLifecycleEvent(int64_t event) {
  if (!isEnabled()) return;
  last_event_ = event;
  std::function<void(int64_t)> block;
  {
    const std::lock_guard lock(mutex_);
    block = lifecycle_block_;
  }
  if (block) block(event);
  NotificationCenter::defaultCenter().post(NettleApplicationLifecycleChangedNotification);
}

void BghEnvironmentInfo::applicationDidReceiveMemoryWarning() {
  ++memory_warnings_;
  NotificationCenter::defaultCenter().post(NettleApplicationDidReceivedMemoryWarningNotification);
}

std::string BghEnvironmentInfo::networkAPN() const {
  const std::lock_guard lock(mutex_);
  return network_apn_;
}

void BghEnvironmentInfo::subscribeForApplicationLifecycleEvents(std::function<void(int64_t)> block) {
  const std::lock_guard lock(mutex_);
  lifecycle_block_ = std::move(block);
}

void BghEnvironmentInfo::setReachabilityState(uint64_t state) {
  if (reachability_state_.exchange(state) == state) return;
  const char* text = state == 1 ? "notreach" : state == 2 ? "wifi" : state == 3 ? "XG" : nullptr;
  if (!text) return;
  const std::lock_guard lock(mutex_);
  network_apn_ = text;
}

}  // namespace nettle
