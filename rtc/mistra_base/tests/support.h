#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/lite_base.h"
#include "tests/service/test_service.h"
#include "tests/support/process.h"

namespace mistra::test {

using namespace std::chrono_literals;
using test_support::Home;
using test_support::OutputOf;
using test_support::ReadFile;
using test_support::WaitFor;
using test_support::WriteFile;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Holds the base for as long as it exists.
struct RunningBase {
  explicit RunningBase(const VudaDazi::InitParams& params = {}) { VudaDazi::Initialize(params); }
  ~RunningBase() { VudaDazi::Terminate(); }
};

// The sorted names of what lies directly in the folder.
std::vector<std::string> NamesIn(const fs::path& folder);

// What zlib makes of a run of raw deflate streams. Throws at damaged data.
std::string InflateStreams(std::string deflated);

// The text of the folder's log files, in the order of their names.
std::string LogText(const fs::path& folder);

void MakeOlder(const fs::path& file, std::chrono::seconds age);
void WriteSparseFile(const fs::path& file, uint64_t size);

}  // namespace mistra::test
