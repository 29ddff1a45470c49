#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lite/NettleCocoa/Modules/abstract_module.h"

namespace nettle {

class BghReachability;

class BghReachabilitySubscription {
 public:
  virtual void reachability(BghReachability& monitor, uint64_t state) = 0;

 protected:
  ~BghReachabilitySubscription() = default;
};

// Whether the crash-report server can be reached: a route to its host (or to the proxy that leads there), found
// again whenever the kernel announces a change of links, addresses or routes. States: 0 unknown, 1 not reachable,
// 2 reachable. Subscribers are called on the monitor's own thread.
class BghReachability : public BghAbstractModule {
 public:
  static constexpr uint32_t kReachable = 0x2, kConnectionRequired = 0x4, kConnectionOnTraffic = 0x8,
                            kInterventionRequired = 0x10, kConnectionOnDemand = 0x20;

  static BghReachability& sharedReachability();
  static uint64_t stateForFlags(uint32_t flags);

  bool enableModule() override;
  bool disableModule() override;

  uint64_t currentState() const;
  uint32_t flags() const { return flags_; }
  void addSubscriber(const std::shared_ptr<BghReachabilitySubscription>& subscriber);
  void removeSubscriber(const BghReachabilitySubscription* subscriber);
  void removeAllSubscribers();

  // Reads the route again now; the monitor thread calls it on every change.
  void refresh();

 private:
  BghReachability();
  void setFlags(uint32_t flags);
  void Watch();

  std::atomic<bool> did_inited_ = false;
  std::atomic<uint32_t> flags_ = 0;
  std::mutex listeners_lock_;
  std::vector<std::weak_ptr<BghReachabilitySubscription>> listeners_;
  std::once_flag started_;
};

}  // namespace nettle
