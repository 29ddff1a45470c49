/*
 * Keeps a 32-bit millisecond clock as the monotonic clock plus an offset. Initialize derives the
 * offset from the value and wall time last saved, and a timer on its own queue saves a new pair
 * each hour. Terminate stops that timer but saves nothing.
 */
#include "rtc/mistra_base/time/presentation_timestamp.h"

#include <atomic>
#include <mutex>

#include "platform/task/timer.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/storage/persist_storage.h"
#include "rtc/mistra_base/thread_pool.h"
#include "rtc/mistra_base/time/epoch.h"

namespace mistra {
namespace {

constexpr char kWallTimeKey[] = "last_utc_time";
constexpr char kClockValueKey[] = "last_pts_time";
constexpr uint32_t kFreshStartMs = 100;
constexpr std::chrono::milliseconds kLongestBreak = std::chrono::hours(5);
constexpr std::chrono::hours kRefreshPeriod{1};

// What to add to the monotonic clock's milliseconds.
std::atomic<uint32_t> offset_ms = 0;

struct Refresher {
  std::mutex mutex;
  task::RunnerPtr runner;  // Set while the clock is initialised.
  task::Timer timer;
};

Refresher& GetRefresher() {
  static auto* const refresher = new Refresher;
  return *refresher;
}

uint64_t WallMs() { return std::chrono::duration_cast<std::chrono::milliseconds>(WallTimeSince1601()).count(); }

uint32_t StartValue(const PersistStorage& storage) {
  const uint64_t now = WallMs();
  // With nothing saved the pause reaches back to 1601, far beyond the longest break, so the clock
  // starts afresh.
  const uint64_t saved_at = storage.GetUint64(kWallTimeKey).value_or(0);
  if (saved_at > now) {
    MISTRA_LOG(kWarning, "UTC time wrap around");
    return kFreshStartMs;
  }
  // Counted from the last save and not from Terminate, so up to an hour of running time uses up
  // part of the five hours.
  const std::chrono::milliseconds pause(now - saved_at);
  return pause >= kLongestBreak ? kFreshStartMs : storage.GetUint32(kClockValueKey).value_or(0) + pause.count();
}

void Save(PersistStorage& storage) {
  const uint64_t wall_ms = WallMs();
  storage.Put(kClockValueKey, PTS::NowMs());
  storage.Put(kWallTimeKey, wall_ms);
  storage.Commit();
}

}  // namespace

void PTS::Initialize() {
  Refresher& refresher = GetRefresher();
  std::lock_guard lock(refresher.mutex);
  if (refresher.runner) return MISTRA_LOG(kWarning, "PTS generator has been Initialized");
  refresher.runner = SdkThreadPool::CreateSequencedTaskRunner("PTS");

  const auto storage = PersistStorageFactory::GetGlobalStorage();
  const uint32_t start = storage ? StartValue(*storage) : kFreshStartMs;
  // The subtraction may wrap, and the addition in NowMs wraps back: with start 100 at 5000 ms, the
  // offset is 2^32 - 4900.
  offset_ms = start - static_cast<uint32_t>(task::NowMs());
  if (!storage) return;
  // Saved at once, so that a run shorter than an hour can be continued too.
  Save(*storage);
  refresher.runner->Post(
      [&refresher, storage] { refresher.timer.StartRepeating(kRefreshPeriod, [storage] { Save(*storage); }); });
}

void PTS::Terminate() {
  Refresher& refresher = GetRefresher();
  std::lock_guard lock(refresher.mutex);
  if (!refresher.runner) return;
  // Waits until no save can be running. One that ran after the offset is cleared would store a
  // wrong value.
  refresher.runner->PostAndWait([&refresher] { refresher.timer.Stop(); });
  refresher.runner.reset();
  offset_ms = 0;
}

uint32_t PTS::NowMs() { return static_cast<uint32_t>(task::NowMs()) + offset_ms.load(std::memory_order_relaxed); }

}  // namespace mistra
