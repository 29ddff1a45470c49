#pragma once

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "rtc/sdk/wavo/cpp/wavo_cloud.h"
#include "tests/support/wait.h"

// Whether a thread of this process has that name, as the kernel keeps it (15 bytes at most).
inline bool ThreadRuns(const std::string& name) {
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
    std::string comm;
    if (std::getline(std::ifstream(task.path() / "comm"), comm) && comm == name) return true;
  }
  return false;
}

// Ends the SDK's shared room object and waits until its thread, the last of its pipeline to stop, has gone: the
// pipeline's engine and its threads would otherwise go on reading the environment while the next test moves home.
inline void EndSharedCloud() {
  mistra::IWavoCloud::destroyWavoShareInstance();
  EXPECT_TRUE(test_support::WaitFor([] { return !ThreadRuns("APIThread"); }));
}
