/*
 * Checks runners, threads, pools, timers and watchers, mostly under a TestClock, so that an hour
 * of delays needs no hour of waiting. Such a test makes its clock before the threads and timers it
 * governs, posts work and calls Advance from its own thread. Advance comes back with the runners
 * idle, which is why results are then read without a lock. The other tests run in real time and
 * check order or lower bounds, not exact times.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include "platform/base/descriptor.h"
#include "platform/task/descriptor_watcher.h"
#include "platform/task/event.h"
#include "platform/task/main_runner.h"
#include "platform/task/observer_list.h"
#include "platform/task/test_clock.h"
#include "platform/task/thread.h"
#include "platform/task/thread_pool.h"
#include "platform/task/timer.h"
#include "tests/support/wait.h"

namespace platform::task {
namespace {

using namespace std::chrono_literals;
using test_support::kPatience;
using testing::ElementsAre;

TEST(TestClockTest, RunsTasksOfAllRunnersInDueOrderThroughAnHour) {
  TestClock clock;
  Thread first("first");
  Thread second("second");
  const RunnerPtr runners[] = {first.runner(), second.runner(), CreateSerialQueue("queue"), MainRunner()};
  const TimePoint start = Now();
  const WallTime wall_start = WallNow();

  std::vector<Duration> times;  // Without a lock: the clock alone orders the tasks.
  std::vector<Duration> expected;
  // Posted from the latest to the earliest, so posting order cannot pass for due order.
  // Neighbouring minutes fall to different runners: 60 to the first, 59 to the fourth.
  for (int minute = 60; minute > 0; --minute) {
    const RunnerPtr& runner = runners[minute % 4];
    expected.insert(expected.begin(), minute * 1min);
    runner->PostDelayed(minute * 1min, [&, runner] {
      EXPECT_TRUE(runner->IsCurrent());
      times.push_back(Now() - start);
    });
  }
  // The deadline counts: time is set to 60 minutes and the clock settles once more, so the last
  // task still runs.
  clock.Advance(1h);
  EXPECT_EQ(times, expected);
  EXPECT_EQ(WallNow() - wall_start, 1h);
}

TEST(TestClockTest, WaitsAndSleepsFollowItAndTimeNeverGoesBack) {
  TimePoint end;
  {
    TestClock clock;
    Thread thread("sleeper");
    const TimePoint start = Now();
    Event woke(Event::Mode::kAutoReset);
    thread.Post([&] {
      SleepFor(10min);
      woke.Signal();
      SleepFor(5min);
    });
    EXPECT_FALSE(woke.WaitFor(9min));
    // Starts at 9 minutes and ends at 10, when the sleeper signals, not at 18.
    EXPECT_TRUE(woke.WaitFor(9min));
    EXPECT_EQ(Now() - start, 10min);
    EXPECT_FALSE(woke.IsSignalled());
    // The sleeper's second sleep is not over yet, and waiting for it takes the clock from 10 to 15
    // minutes.
    thread.Stop();
    end = Now();
    EXPECT_EQ(end - start, 15min);
  }
  EXPECT_GE(Now(), end);
}

TEST(TestClockTest, StandsStillUnderAHold) {
  TestClock clock;
  const TimePoint start = Now();
  TimePoint seen;
  // The hold is made in the capture, on the test's thread, so it is in force before Advance
  // begins.
  std::jthread outsider([&, hold = std::make_unique<ClockHold>(kPatience)]() mutable {
    std::this_thread::sleep_for(20ms);
    seen = Now();
    hold.reset();
  });
  clock.Advance(1s);
  outsider.join();
  EXPECT_EQ(seen, start);
}

TEST(TimerTest, RepeatsWithoutDriftAndMayEndInItsCallback) {
  TestClock clock;
  Thread thread("timer");
  const TimePoint start = Now();
  std::vector<Duration> ticks;
  auto timer = std::make_unique<Timer>(thread.runner());
  // The first tick, at 10, sleeps until 35. The one due at 20 therefore runs at 35, the one at 30
  // is left out, and the next come at 40 and 50.
  timer->StartRepeating(10ms, [&] {
    ticks.push_back(Now() - start);
    if (ticks.size() == 1) SleepFor(25ms);
    if (ticks.size() == 4) timer.reset();
  });
  clock.Advance(1s);
  EXPECT_THAT(ticks, ElementsAre(10ms, 35ms, 40ms, 50ms));
}

TEST(TimerTest, RestartBeginsTheWaitAnew) {
  TestClock clock;
  int calls = 0;
  Timer timer;
  timer.Start(10s, [&] { ++calls; });
  clock.Advance(9s);
  timer.Restart();
  clock.Advance(9s);
  EXPECT_EQ(calls, 0);
  clock.Advance(1s);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(timer.IsRunning());
  timer.Restart();
  timer.Stop();
  clock.Advance(1min);
  EXPECT_EQ(calls, 1);
}

TEST(RunnerTest, DelaysHoldInRealTime) {
  Thread thread("real");
  for (const RunnerPtr& runner : {thread.runner(), CreateSerialQueue("queue"), MainRunner()}) {
    const TimePoint start = Now();
    std::atomic<Duration> waited = Duration::zero();
    // The longest delay there is must not overflow into a time that has passed.
    const TaskHandle later = runner->PostCancellable(Duration::max(), [] { ADD_FAILURE(); });
    runner->PostDelayed(15ms, [&] { waited = Now() - start; });
    ASSERT_TRUE(RunMainTasksUntil([&] { return waited.load() > 0us; }, kPatience));
    EXPECT_GE(waited.load(), 15ms);
  }
}

TEST(RunnerTest, CancelledTasksAndDestroyedReceiversAreNeverCalled) {
  TestClock clock;
  const auto owned = std::make_shared<int>();
  TaskHandle handle = MainRunner()->PostCancellable(1s, [owned] { ADD_FAILURE(); });
  EXPECT_TRUE(handle.IsPending());
  handle.Cancel();
  // Cancelling destroys the task at once, not when it would have been due: its copy of the pointer
  // is gone.
  EXPECT_EQ(owned.use_count(), 1);

  struct Receiver {
    void Call() { ADD_FAILURE(); }
    Lifetime lifetime;
  };
  auto receiver = std::make_shared<Receiver>();
  CrossThreadObserverList<Receiver> observers;
  observers.Add(std::weak_ptr(receiver));
  observers.Notify(&Receiver::Call);
  MainRunner()->Post(receiver->lifetime.Guard([] { ADD_FAILURE(); }));
  MainRunner()->PostDelayed(1s, BindWeak(std::weak_ptr(receiver), &Receiver::Call));
  // Calls by three ways are pending here. The main runner gets to them only in Advance, after the
  // receiver has gone.
  receiver.reset();
  clock.Advance(1min);
}

TEST(ThreadTest, StopRunsQueuedTasksDropsDelayedOnesAndRefusesMore) {
  Thread thread("stopping");
  int ran = 0;
  for (int i = 0; i < 100; ++i) thread.Post([&] { ++ran; });
  const TaskHandle delayed = thread.runner()->PostCancellable(1h, [] {});
  thread.Stop();
  EXPECT_EQ(ran, 100);
  EXPECT_FALSE(delayed.IsPending());
  EXPECT_FALSE(thread.Post([] {}));
  EXPECT_FALSE(thread.PostAndWait([] {}));
}

TEST(ThreadTest, MayBeDestroyedByItsOwnTask) {
  auto thread = std::make_unique<Thread>("doomed");
  const RunnerPtr runner = thread->runner();
  // Stop returns early on the thread itself, and the destructor detaches it rather than joining.
  EXPECT_TRUE(runner->PostAndWait([&] { thread.reset(); }));
  EXPECT_FALSE(runner->Post([] {}));
}

TEST(ThreadPoolTest, QueuesKeepOrderDoNotStarveEachOtherAndEndWithAStop) {
  ThreadPool pool("pool");
  const RunnerPtr blocked = pool.CreateSerialQueue("blocked");
  const RunnerPtr other = pool.CreateSerialQueue("other");
  Event release;
  std::vector<int> order;
  // Holds one thread until the other queue signals; if the pool added no second thread, Stop would
  // wait for ever.
  blocked->Post([&] { release.Wait(); });
  for (int i = 0; i < 3; ++i) blocked->Post([&, i] { order.push_back(i); });
  other->Post([&] { release.Signal(); });
  pool.Stop();
  EXPECT_THAT(order, ElementsAre(0, 1, 2));

  pool.Start();
  EXPECT_FALSE(other->Post([] {}));
  EXPECT_EQ(pool.CreateSerialQueue("new")->Call([] { return CurrentRunner()->name(); }), "new");
}

TEST(DescriptorWatcherTest, ReportsOnEveryKindOfRunnerBeforeTheClockMoves) {
  TestClock clock;
  Thread thread("watcher");
  for (const RunnerPtr& runner : {thread.runner(), CreateSerialQueue("queue"), MainRunner()}) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const UniqueFd reader(ends[0]), writer(ends[1]);
    std::string received;
    std::optional<DescriptorWatcher> watcher;
    runner->PostAndWait([&] {
      watcher.emplace(reader.get(), Readiness{.read = true}, [&](Readiness) {
        EXPECT_TRUE(runner->IsCurrent());
        char byte;
        if (read(reader.get(), &byte, 1) == 1) received += byte;
        // Two bytes stay in the pipe, so a report after the reset would show up as a fourth
        // letter.
        if (received.size() == 3) watcher.reset();
      });
    });
    ASSERT_EQ(write(writer.get(), "abcde", 5), 5);
    clock.RunUntilIdle();
    EXPECT_EQ(received, "abc");
  }
}

TEST(MainRunnerTest, ANestedEventLoopSeesTheTasksThatAreLeft) {
  std::vector<int> order;
  MainRunner()->Post([&] {
    pollfd request{.fd = MainRunnerDescriptor(), .events = POLLIN, .revents = 0};
    EXPECT_EQ(poll(&request, 1, 0), 1);
    // The nested call runs the task posted second, so 1 is pushed before 2.
    RunMainTasks();
    order.push_back(2);
  });
  MainRunner()->Post([&] { order.push_back(1); });
  RunMainTasks();
  EXPECT_THAT(order, ElementsAre(1, 2));
}

}  // namespace
}  // namespace platform::task
