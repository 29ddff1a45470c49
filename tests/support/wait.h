#pragma once

#include <chrono>
#include <functional>

namespace test_support {

// Long enough for a machine whose cores are all busy; only a failing test waits it out.
inline constexpr std::chrono::seconds kPatience{60};

// Polls in real time until the condition holds, and returns whether it did within the limit.
[[nodiscard]] bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience);

// Sets what WaitFor does between two polls on this thread, such as turning an event loop.
void SetWhileWaiting(std::function<void()> work);

}  // namespace test_support
