#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>

#include "lite/NettleCocoa/KyteProtocol/Models/records.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_report.h"
#include "lite/NettleCocoa/Modules/abstract_module.h"
#include "lite/NettleCocoa/Persistence/data_manager.h"

namespace nettle {

// Main-loop activities as the host reports them.
enum BghRunloopActivity : uint64_t {
  kRunloopEntry = 1,
  kRunloopBeforeTimers = 2,
  kRunloopBeforeSources = 4,  // busy
  kRunloopBeforeWaiting = 32,
  kRunloopAfterWaiting = 64,
  kRunloopExit = 128,
};

// Watches the main thread for stalls: a thread samples every 97 ms whether the main loop has been busy in one
// activity, or one event in dispatch, for longer than the threshold; a stall whose main-thread stack is new is
// recorded with every thread's stack and sent at the next start.
class BghMainRunloopMonitorManager : public BghAbstractModule, public BghDataManagerKVOProtocol {
 public:
  static constexpr auto kSampleInterval = std::chrono::milliseconds(97);
  static constexpr auto kPendingSendDelay = std::chrono::seconds(4);
  static constexpr double kDefaultThresholdMs = 400;

  static BghMainRunloopMonitorManager& sharedManager();

  bool enableModule() override;
  bool disableModule() override;
  void dataManagerNotifyValue(const StoreValue& value, const std::string& key) override;
  void updateStrategy(const BghQorraStrategy* strategy);

  // From the host's main thread: the main loop's activity, and the dispatch of one event.
  static void BghMainRunloopObserverCallback(uint64_t activity);
  static void eventBegan();
  static void eventEnded();

  bool check();
  std::shared_ptr<BghExceptionUpload> packageModelFromCrashReport(const BghCrashReport* report);
  void sendPendingData();
  double runloopTimeoutThreshold() const { return threshold_ms_; }
  void setRunloopTimeoutThreshold(double ms);
  // What the strategy says of stall reports beyond the threshold; kept for the host, the monitor decides nothing by
  // them.
  int64_t runloopCPURatioThreshold() const { return cpu_ratio_; }
  void setRunloopCPURatioThreshold(int64_t value) { cpu_ratio_ = value; }
  int64_t runloopReportCountForWiFi() const { return report_count_wifi_; }
  void setRunloopReportCountForWiFi(int64_t value) { report_count_wifi_ = value; }
  int64_t runloopReportTrafficForWiFi() const { return report_traffic_wifi_; }
  void setRunloopReportTrafficForWiFi(int64_t value) { report_traffic_wifi_ = value; }
  int64_t runloopReportCountForCellular() const { return report_count_cellular_; }
  void setRunloopReportCountForCellular(int64_t value) { report_count_cellular_ = value; }
  int64_t runloopReportTrafficForCellular() const { return report_traffic_cellular_; }
  void setRunloopReportTrafficForCellular(int64_t value) { report_traffic_cellular_ = value; }

 private:
  BghMainRunloopMonitorManager();
  void start();
  void stop();
  void MonitorLoop();
  void dumpAllThreadCallStackSymbols();

  std::atomic<bool> observing_ = false;
  std::atomic<bool> canceled_ = false;
  std::atomic<uint64_t> activity_ = 0;
  std::atomic<double> threshold_ms_ = kDefaultThresholdMs;
  std::counting_semaphore<> semaphore_{0};
  std::mutex thread_lock_;
  std::thread thread_;
  double duration_ms_ = 0;  // Monitor thread only.
  std::string last_stall_;  // Monitor thread only.
  std::atomic<bool> dumping_ = false;
  std::atomic<int64_t> event_start_ns_ = 0;  // Monotonic; 0 while no event is in dispatch.
  // Written by strategy notifications, read by any thread.
  std::atomic<int64_t> cpu_ratio_ = 100, report_count_wifi_ = 15, report_traffic_wifi_ = 1024,
                       report_count_cellular_ = 10, report_traffic_cellular_ = 512;
};

}  // namespace nettle
