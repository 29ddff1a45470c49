#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/service/crash/crash_reports.h"
#include "tests/service/test_service.h"
#include "tests/support/display.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

using service::CrashReports;

int RunProbe(const std::string& mode) {
  test_support::ChildProcess probe({test_support::BuiltProgram("dunmore_stall_probe").string(), mode});
  return probe.Wait().value_or(-1);
}

std::vector<CrashReports::Record> Stalls(const CrashReports& reports) {
  std::vector<CrashReports::Record> stalls;
  for (const auto& record : reports.CrashRecords()) {
    if (record.type == "103") stalls.push_back(record);
  }
  return stalls;
}

TEST(StallReports, ABlockedTimerSlotIsReportedOnceAtTheNextStartAndIdleOrModalWaitingIsNot) {
  const test_support::Display display({.width = 800, .height = 600});
  service::TestService service;
  auto& reports = service.Use<CrashReports>();
  ASSERT_EQ(RunProbe("idle"), 0);
  ASSERT_EQ(RunProbe("modal"), 0);
  ASSERT_EQ(RunProbe("send"), 0);
  EXPECT_TRUE(Stalls(reports).empty());

  ASSERT_EQ(RunProbe("block"), 0);
  EXPECT_TRUE(Stalls(reports).empty());  // Kept for the next start.
  ASSERT_EQ(RunProbe("send"), 0);
  const auto stalls = Stalls(reports);
  ASSERT_EQ(stalls.size(), 1u);
  EXPECT_EQ(stalls[0].expName, "NotSmoothFrameException");
  EXPECT_THAT(stalls[0].callStack, testing::HasSubstr("BlockingSlot + "));
  EXPECT_EQ(stalls[0].crashThread, "0");
}

}  // namespace
