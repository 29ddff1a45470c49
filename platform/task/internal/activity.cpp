/*
 * Keeps the process-wide list of activities, from which a test clock learns whether all are idle
 * and when the earliest next has work. A survey asks each one under the list's mutex, while a
 * counter of busy and idle changes, which moves only while time is frozen, shows whether the
 * answers still belong together.
 */
#include "platform/task/internal/activity.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/task/internal/frozen_time.h"
#include "platform/task/internal/loop.h"
#include "platform/task/thread_name.h"

namespace platform::task {
namespace {

// Descriptors and holds change without notice, so they are polled.
constexpr std::chrono::milliseconds kSurveyInterval{1};

struct Registry {
  std::mutex mutex;  // Taken before any activity's own lock.
  std::vector<Activity*> activities;

  std::mutex change_mutex;  // Taken after it.
  std::condition_variable changed;
  // Written under change_mutex, so that no change slips in between a waiter's test and its sleep;
  // atomic, because a survey reads it without that mutex.
  std::atomic<uint64_t> change_count = 0;
};

// Never destroyed: threads may outlive main().
Registry& TheRegistry() {
  static Registry& registry = *new Registry;
  return registry;
}

thread_local Activity* current_activity = nullptr;

}  // namespace

Activity::Registration::Registration(Activity& activity) : activity_(activity) {
  std::lock_guard lock(TheRegistry().mutex);
  TheRegistry().activities.push_back(&activity_);
}

Activity::Registration::~Registration() {
  // Waits for a survey in progress, so that none calls an activity that is gone.
  std::lock_guard lock(TheRegistry().mutex);
  std::erase(TheRegistry().activities, &activity_);
  NoteActivityChange();
}

Activity* CurrentActivity() { return current_activity || !IsMainThread() ? current_activity : &MainLoop(); }
void SetCurrentActivity(Activity* activity) { current_activity = activity; }

void NoteActivityChange() {
  if (!IsTimeFrozen()) return;
  Registry& registry = TheRegistry();
  {
    std::lock_guard lock(registry.change_mutex);
    ++registry.change_count;
  }
  registry.changed.notify_all();
}

uint64_t ActivityChangeCount() { return TheRegistry().change_count; }

void AwaitActivityChange(uint64_t count) {
  Registry& registry = TheRegistry();
  std::unique_lock lock(registry.change_mutex);
  registry.changed.wait_for(lock, kSurveyInterval, [&] { return registry.change_count != count; });
}

std::optional<TimePoint> SurveyActivities() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const uint64_t count = registry.change_count;
  const TimePoint now = Now();
  TimePoint earliest = TimePoint::max();
  bool all_idle = true;
  for (Activity* activity : registry.activities) {
    const auto until = activity->IdleUntil(now);
    // A busy one does not end the survey, since asking also wakes an activity whose time has come.
    all_idle = all_idle && until;
    if (until) earliest = std::min(earliest, *until);
  }
  // Say A answers idle, then B's task posts to A and B turns idle before it is asked. Both
  // answered idle although A has work, but the count has moved, so the survey is void.
  if (!all_idle || registry.change_count != count) return std::nullopt;
  return earliest;
}

void AnnounceClockReplaced() {
  std::lock_guard lock(TheRegistry().mutex);
  for (Activity* activity : TheRegistry().activities) activity->OnClockReplaced();
}

}  // namespace platform::task
