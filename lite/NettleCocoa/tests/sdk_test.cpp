#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "lite/NettleCocoa/KyteProtocol/Models/records.h"
#include "lite/NettleCocoa/LogicManager/abstract_logic.h"
#include "lite/NettleCocoa/Modules/Analytics/reachability.h"
#include "lite/NettleCocoa/Modules/BlockMonitor/runloop_monitor.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_report.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_scene.h"
#include "lite/NettleCocoa/Networking/http_request.h"
#include "lite/NettleCocoa/Utility/helper.h"
#include "lite/NettleCocoa/sdk_manager.h"
#include "tests/support/wait.h"

namespace {

using namespace nettle;

TEST(StackText, RenumbersFromTheSkippedFrameAndRefusesWhatCannotBeSkipped) {
  const std::vector<std::string> lines = {"0 a", "1 b", "2 c", "3 d", "", "x"};
  EXPECT_THAT(*BghSDKManager::fixCallStackSymbols(lines, 2), testing::ElementsAre("0 c", "1 d", "x"));
  EXPECT_FALSE(BghSDKManager::fixCallStackSymbols(lines, 0));
  EXPECT_FALSE(BghSDKManager::fixCallStackSymbols(lines, 6));
  EXPECT_FALSE(BghSDKManager::fixCallStackSymbols({}, 1));
}

TEST(StackText, FrameLinesPadTheModuleAndShowTheSymbolOrTheOffset) {
  BghStackFrame frame{
      .index = 3, .module = std::string(29, 'm'), .loadAddress = 0x1234, .baseAddress = 0x1000, .offset = 0x234};
  EXPECT_EQ(frame.frame(), "3  " + std::string(29, 'm') + "  0x0000000000001234 0x0000000000001000 + 564");
  frame.module = std::string(30, 'n');
  frame.symbol = "Work + 4";
  EXPECT_EQ(frame.frameSymbol(), "3  " + std::string(30, 'n') + " 0x0000000000001234 Work + 4");
  frame.module.clear();
  EXPECT_EQ(frame.frameSymbol().find("0x0000000000001234"), 2u + 30 + 1);
  BghCrashReport report;
  EXPECT_EQ(report.threadState(), "Thread 0 crashed with ARM Thread State (64-bit):");
  report.setRegisterList(std::vector<BghRegisterInfo>(5, {.name = "rax", .content = 1}));
  const std::string state = report.threadState();
  EXPECT_EQ(std::count(state.begin(), state.end(), '\n'), 2);
  EXPECT_EQ(report.identifier(), report.identifier());
}

TEST(SignalNames, ByLinuxNumbersAndCodes) {
  const std::vector<std::tuple<int, int, std::string, std::string>> cases = {
      {SIGSEGV, SEGV_MAPERR, "SIGSEGV", "SEGV_MAPERR"},
      {SIGSEGV, SEGV_ACCERR, "SIGSEGV", "SEGV_ACCERR"},
      {SIGBUS, BUS_ADRERR, "SIGBUS", "BUS_ADRERR"},
      {SIGFPE, FPE_INTDIV, "SIGFPE", "FPE_INTDIV"},
      {SIGILL, ILL_ILLOPN, "SIGILL", "ILL_ILLOPN"},
      {SIGTRAP, TRAP_BRKPT, "SIGTRAP", "TRAP_BRKPT"},
      {SIGTRAP, SI_KERNEL, "SIGTRAP", "SI_KERNEL"},
      {SIGABRT, SI_TKILL, "SIGABRT", ""},
      {SIGSEGV, SI_USER, "SIGSEGV", "SI_USER"},
      {SIGSEGV, 99, "SIGSEGV", ""},
      {9, 0, "Unknown", ""},
  };
  for (const auto& [signal, code, name, code_name] : cases) {
    EXPECT_EQ(bgh_bsdsignal_name(signal), name);
    EXPECT_EQ(bgh_bsdsignal_code_name(signal, code), code_name) << signal << " " << code;
  }
  EXPECT_EQ(SIGBUS, 7);
}

TEST(Strategy, ValueMapTruthReachabilityFlagsAndEquality) {
  for (const auto& [text, truth] : std::vector<std::pair<std::string, bool>>{
           {"1", true}, {" +007", true}, {"yes", true}, {"T", true}, {"0", false}, {"no", false}, {"", false}}) {
    EXPECT_EQ(TextIsTrue(text), truth) << text;
  }
  for (const auto& [flags, state] :
       std::vector<std::pair<uint32_t, uint64_t>>{{0x2, 2}, {0x0, 1}, {0x6, 1}, {0xE, 2}, {0x1E, 1}, {0x26, 2}}) {
    EXPECT_EQ(BghReachability::stateForFlags(flags), state) << flags;
  }
  const auto made = BghSDKManager::defaultStrategy();
  const auto again = BghSDKManager::defaultStrategy();
  EXPECT_TRUE(made->Equals(*again));
  EXPECT_TRUE(made->ValueIsTrue("B1"));
  again->strategylastUpdateTime = 1;
  EXPECT_FALSE(made->Equals(*again));
}

TEST(StallMonitor, TakesItsThresholdAndReportLimitsFromTheStrategyButNoThresholdOfNothing) {
  BghMainRunloopMonitorManager& monitor = BghMainRunloopMonitorManager::sharedManager();
  BghQorraStrategy strategy;
  strategy.valueMap = StringMap{{"B3", "50"}, {"B4", "70"}, {"B7", "3"}, {"B8", "256"}, {"B9", "4"}, {"B10", "2048"}};
  monitor.updateStrategy(&strategy);
  EXPECT_EQ(monitor.runloopTimeoutThreshold(), 50);
  EXPECT_EQ(monitor.runloopCPURatioThreshold(), 70);
  EXPECT_EQ(monitor.runloopReportCountForCellular(), 3);
  EXPECT_EQ(monitor.runloopReportTrafficForCellular(), 256);
  EXPECT_EQ(monitor.runloopReportCountForWiFi(), 4);
  EXPECT_EQ(monitor.runloopReportTrafficForWiFi(), 2048);

  // A threshold of nothing, or below, would report every sample; the others keep their values when absent.
  for (const char* threshold : {"0", "-5"}) {
    strategy.valueMap = StringMap{{"B3", threshold}};
    monitor.updateStrategy(&strategy);
    EXPECT_EQ(monitor.runloopTimeoutThreshold(), 50) << threshold;
  }
  EXPECT_EQ(monitor.runloopCPURatioThreshold(), 70);
  EXPECT_TRUE(monitor.isJobFinished());
}

// A logic that holds the queue until it is let go.
struct HeldLogic final : BghAbstractLogic {
  explicit HeldLogic(std::shared_future<void> go) : go(std::move(go)) {}
  void main() override {
    setExecuting(true);
    go.wait();
    finish();
  }
  std::shared_future<void> go;
};

TEST(LogicManager, NumbersWhatItTakesAndRefusesTheTwoHundredthWaitingLogicAndCancelsOnlyWhatHasNotBegun) {
  BghLogicManager& manager = BghLogicManager::sharedManager();
  manager.waitUntilIdle();
  std::promise<void> release;
  const std::shared_future<void> go = release.get_future().share();
  std::vector<std::shared_ptr<HeldLogic>> logics;
  for (size_t i = 0; i < BghLogicManager::kMostQueued; ++i) logics.push_back(std::make_shared<HeldLogic>(go));
  for (size_t i = 0; i + 1 < logics.size(); ++i) ASSERT_TRUE(manager.addLogic(logics[i])) << i;
  EXPECT_EQ(logics[1]->logicNumber, logics[0]->logicNumber + 1);
  // The first runs and the rest wait: with one more, 200 are held.
  ASSERT_TRUE(test_support::WaitFor([&] { return logics[0]->isExecuting(); }));
  EXPECT_TRUE(manager.addLogic(logics.back()));
  const unsigned count = manager.count();
  EXPECT_FALSE(manager.addLogic(std::make_shared<HeldLogic>(go)));
  EXPECT_EQ(manager.count(), count);  // A refused logic takes no number.

  logics[0]->cancel();
  EXPECT_FALSE(logics[0]->isCancelled());
  logics[1]->cancel();
  logics[1]->cancel();
  EXPECT_TRUE(logics[1]->isCancelled());
  EXPECT_EQ(logics[1]->error(), "Canceled before execution");
  release.set_value();
  manager.waitUntilIdle();
  EXPECT_TRUE(logics[0]->isFinished());
  EXPECT_FALSE(logics[1]->isExecuting());
}

TEST(UploadHeaders, AreEncodedAsFormData) {
  EXPECT_EQ(BghHttpRequest::stringByAddingPercentEncodingForFormData("two words"), "two+words");
  EXPECT_EQ(BghHttpRequest::stringByAddingPercentEncodingForFormData("1.2.3-x_y*"), "1.2.3-x_y*");
  EXPECT_EQ(BghHttpRequest::stringByAddingPercentEncodingForFormData("a/b"), "a%2Fb");
  EXPECT_EQ(BghHttpRequest::stringByAddingPercentEncodingForFormData("é"), "%C3%A9");
}

TEST(Times, ZoneOffsetsAndSortedImages) {
  EXPECT_EQ(BghHelper::zoneOffsetText(-480), "+0800");
  EXPECT_EQ(BghHelper::zoneOffsetText(-330), "+0530");
  EXPECT_EQ(BghHelper::zoneOffsetText(210), "-0330");
  EXPECT_EQ(BghHelper::SHA1(""), "");
  EXPECT_EQ(BghHelper::SHA1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  const auto images = CollectImages();
  ASSERT_GT(images.size(), 2u);
  EXPECT_TRUE(std::is_sorted(images.begin(), images.end(),
                             [](const auto& a, const auto& b) { return a.baseAddress < b.baseAddress; }));
}

}  // namespace
