/*
 * Runs one NtpSync at a time on a thread of its own and tells the observers how it ended. Start
 * makes the worker if there is none, and Stop takes it away; the clock with the measured offset
 * belongs to the service and so outlives both. Readers need only the atomic offset and take no
 * lock.
 */
#include "rtc/mistra_base/time/ntp_service.h"

#include <mutex>

#include "platform/task/thread.h"
#include "rtc/mistra_base/time/epoch.h"
#include "rtc/mistra_base/time/ntp_sync.h"

namespace mistra {
namespace {

const char* MessageFor(NtpService::NtpResult result) {
  if (result == NtpService::kNtpSyncSuccess) return "NTP time sync success";
  if (result == NtpService::kNtpSyncInaccurate) return "NTP time sync finished but result maybe inaccurate";
  return "NTP time sync failed";
}

class NtpServiceImpl final : public NtpService {
 public:
  ~NtpServiceImpl() override { Stop(); }

  void AddObserver(Observer* observer) override {
    std::lock_guard lock(observers_mutex_);
    if (observer && std::ranges::count(observers_, observer) == 0) observers_.push_back(observer);
  }

  void RemoveObserver(Observer* observer) override {
    std::lock_guard lock(observers_mutex_);
    std::erase(observers_, observer);
  }

  int Start() override {
    std::lock_guard lock(worker_mutex_);
    if (!worker_) worker_ = std::make_shared<Worker>();
    if (worker_->running.exchange(true)) return -1;
    // A raw pointer, because the worker owns the sync and the sync owns this callback: a shared
    // one would keep the worker alive for good.
    worker_->thread.Post([this, worker = worker_.get()] {
      worker->sync = std::make_unique<NtpSync>(clock_, [this, worker](NtpResult result) {
        // Cleared before the observers hear of it, so that one of them can call Start at once. The
        // new sync is posted, so it replaces this one only after this callback has returned.
        worker->running = false;
        Notify(result);
      });
      worker->sync->Start();
    });
    return 0;
  }

  void Stop() override {
    std::unique_lock lock(worker_mutex_);
    const std::shared_ptr<Worker> worker = std::move(worker_);
    // An observer may be calling Start on the thread that is waited for below.
    lock.unlock();
    if (!worker) return;
    // The sync's timers and channel belong to the worker's thread, so it is destroyed there,
    // before the thread stops.
    worker->thread.Post([worker] { worker->sync.reset(); });
    worker->thread.Stop();
  }

  int64_t GetNtpTimestamp1601() const override {
    const int64_t since_1970 = GetNtpTimestamp1970();
    return since_1970 == 0 ? 0 : since_1970 + kFrom1601To1970.count();
  }

  int64_t GetNtpTimestamp1970() const override {
    // Read once, so that the check and the sum use the same value.
    const int64_t offset = clock_.offset_us;
    return offset == NtpClock::kNoOffset ? 0 : clock_.LocalNowUs() + offset;
  }

 private:
  struct Worker {
    std::atomic<bool> running = false;
    std::unique_ptr<NtpSync> sync;
    task::Thread thread{"Mistra_NtpThread"};
  };

  void Notify(NtpResult result) {
    // Held during the calls, so an observer gets no more of them once RemoveObserver has returned.
    std::lock_guard lock(observers_mutex_);
    for (Observer* observer : observers_) observer->OnNtpServiceFinished(result, MessageFor(result));
  }

  NtpClock clock_;
  std::mutex observers_mutex_;
  std::vector<Observer*> observers_;
  std::mutex worker_mutex_;
  std::shared_ptr<Worker> worker_;
};

}  // namespace

NtpService* NtpService::GetInstance() {
  static NtpService* const service = Create().release();
  return service;
}

std::unique_ptr<NtpService> NtpService::Create() { return std::make_unique<NtpServiceImpl>(); }

}  // namespace mistra
