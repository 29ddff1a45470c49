/*
 * Polls a condition and runs a per-thread hook after each sleep, so a condition may depend on work
 * of the waiting thread.
 */
#include "tests/support/wait.h"

#include <thread>

namespace test_support {
namespace {

constexpr std::chrono::milliseconds kPollInterval{3};

thread_local std::function<void()> while_waiting;

}  // namespace

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    // Checked after the condition, which thus runs at least once.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
    if (while_waiting) while_waiting();
  }
  return true;
}

void SetWhileWaiting(std::function<void()> work) { while_waiting = std::move(work); }

}  // namespace test_support
