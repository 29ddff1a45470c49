#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "lite/NettleCocoa/Modules/Analytics/reachability.h"
#include "lite/NettleCocoa/Modules/abstract_module.h"

namespace nettle {

// Life-cycle events, as the host reports them: 1 resigned active, 2 will become active, 3 finished launching,
// 4 became active, 5 will resign active, 6 will terminate.
enum BghLifecycleEvent : int64_t {
  kDidEnterBackground = 1,
  kWillEnterForeground = 2,
  kDidFinishLaunching = 3,
  kDidBecomeActive = 4,
  kWillResignActive = 5,
  kWillTerminate = 6,
};

// The moment the SDK runs in: the last life-cycle event and the network kind.
class BghEnvironmentInfo : public BghAbstractModule {
 public:
  static BghEnvironmentInfo& sharedInfo();

  bool enableModule() override;
  bool disableModule() override;

  // What the host calls; posts the life-cycle notification when the module is enabled.
  void applicationLifecycleEvent(int64_t event);
  void applicationDidReceiveMemoryWarning();

  int64_t lastEvent() const { return last_event_; }
  std::string networkAPN() const;
  uint64_t reachabilityState() const { return reachability_state_; }
  bool isWIFIAvailable() const { return reachability_state_ == 2; }
  bool isNetworkReachable() const { return reachability_state_ != 1; }
  bool didReceiveMemoryWarning() const { return memory_warnings_ > 0; }
  uint64_t receivedMemoryWarningCount() const { return memory_warnings_; }
  void subscribeForApplicationLifecycleEvents(std::function<void(int64_t)> block);

  void setReachabilityState(uint64_t state);

 private:
  BghEnvironmentInfo();

  struct Subscription;
  std::shared_ptr<Subscription> subscription_;
  mutable std::mutex mutex_;
  std::string network_apn_ = "unknown";
  std::atomic<uint64_t> reachability_state_ = 0;
  std::atomic<int64_t> last_event_ = 0;
  std::atomic<uint64_t> memory_warnings_ = 0;
  std::function<void(int64_t)> lifecycle_block_;
};

}  // namespace nettle
