#pragma once

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <ctime>

namespace test_support {

struct MainThreadUse {
  double share = 0;    // Of the main thread's processor time in the wall time.
  double seconds = 0;  // Of wall time.
};

// Main thread. Turns the event loop for that long, as the main thread sleeps in it between its tasks in a class, and
// says how much of the time the thread was busy.
inline MainThreadUse RunEventLoopFor(std::chrono::milliseconds time) {
  const auto threadTime = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  };
  const auto wallStart = std::chrono::steady_clock::now();
  const auto cpuStart = threadTime();
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
  const auto cpu = threadTime() - cpuStart;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return {std::chrono::duration<double>(cpu).count() / seconds, seconds};
}

}  // namespace test_support
