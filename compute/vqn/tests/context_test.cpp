/*
 * Tests the runtime around the models: contexts and their settings, running modes, the threads and
 * queue that carry tasks, and the configuration that decides whether the library may be used on a
 * device. The configuration is shared by the whole process: a switch set through CoreConfig
 * reaches MISTRA_VqnInitialize. A test that changes it must therefore undo that before later code
 * creates a context.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "compute/vqn/api/vqn_api.h"
#include "compute/vqn/base/core_config.h"
#include "compute/vqn/base/running_mode.h"
#include "compute/vqn/runtime/context.h"

namespace vqn {
namespace {

// Uses EXPECT because gtest's ASSERT returns without a value and so cannot stand in a function
// that returns one. Callers may change the record further before they initialise with it.
VqnInitParam_* Cpu(int workers) {
  VqnInitParam_* init = nullptr;
  EXPECT_EQ(MISTRA_VqnGetInitParam4CPU(0, &init), VQN_OK);
  init->parallel_task_count = workers;
  return init;
}

TEST(Context, RefusesWhatItCannotServe) {
  // A marker that is compared but never followed. It shows that a disabled library leaves the
  // caller's handle alone, while an unknown type below sets it to null.
  VqnContextHandle context = reinterpret_cast<VqnContextHandle>(1);
  CoreConfig().SetKVConfig("enable_vqn", "0");
  EXPECT_EQ(MISTRA_VqnInitialize(Cpu(0), &context), VQN_ERR_DISABLED);
  EXPECT_EQ(context, reinterpret_cast<VqnContextHandle>(1));
  // Ends the switched-off state; otherwise the next calls would give VQN_ERR_DISABLED and not the
  // errors they are meant to reach.
  CoreConfig().SetCoreConfigFile("");

  VqnInitParam_* unknown = Cpu(0);
  unknown->type = 7;
  EXPECT_EQ(MISTRA_VqnInitialize(unknown, &context), VQN_ERR_NOT_SUPPORTED);
  EXPECT_EQ(context, nullptr);
  VqnInitParam_* metal = nullptr;
  // Getting Metal parameters succeeds; it is initialising with them that fails.
  ASSERT_EQ(MISTRA_VqnGetInitParam4Metal(0, "device", &metal), VQN_OK);
  EXPECT_EQ(MISTRA_VqnInitialize(metal, &context), VQN_ERR_INTERNAL);

  EXPECT_EQ(MISTRA_VqnUninitialize(nullptr), VQN_ERR_ILLEGAL_HANDLE);
  ASSERT_EQ(MISTRA_VqnInitialize(Cpu(0), &context), VQN_OK);
  // Starts at -1 so that the 0 read back is known to have been written.
  int32_t count = -1;
  EXPECT_EQ(MISTRA_VqnGetParallelTaskCount(context, &count), VQN_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(MISTRA_VqnSetParallelTaskCount(context, 3), VQN_OK);
  EXPECT_EQ(MISTRA_VqnGetParallelTaskCount(context, &count), VQN_OK);
  EXPECT_EQ(count, 3);
  // A null context is an invalid parameter here, but an illegal handle when uninitialising.
  EXPECT_EQ(MISTRA_VqnSetParallelTaskCount(nullptr, 3), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(MISTRA_VqnUninitialize(context), VQN_OK);
  // A handle already given up must be recognised as such and gets the same code as a null one.
  EXPECT_EQ(MISTRA_VqnUninitialize(context), VQN_ERR_ILLEGAL_HANDLE);
}

// The cache of every worker is resized, and a context's tasks run on its workers.
TEST(Context, ResizesEveryWorkersCache) {
  VqnContextHandle handle = nullptr;
  ASSERT_EQ(MISTRA_VqnInitialize(Cpu(4), &handle), VQN_OK);
  // The public handle is the context object itself, which gives the test the calls that the C
  // interface lacks here.
  auto* context = static_cast<VqnContext*>(handle);
  ASSERT_EQ(context->ResizeTensorMemCache(4096), VQN_OK);
  // Twice as many queries as workers give a cache left at its old size more than one chance to be
  // seen. The size is reset to 0 each time, so an old answer cannot pass.
  for (int i = 0; i < 8; ++i) {
    uint64_t size = 0;
    ASSERT_EQ(context->GetTensorMemCache(size), VQN_OK);
    EXPECT_EQ(size, 4096u);
  }
  EXPECT_EQ(MISTRA_VqnUninitialize(handle), VQN_OK);
}

TEST(RunningMode, NamesKindsAndSupport) {
  // Names must match exactly, case included; others give the unknown mode and no error.
  EXPECT_EQ(String2RunningMode("VQNRUNNINGMODE_AVX2"), VQNRUNNINGMODE_UNKNOWN);
  EXPECT_EQ(String2RunningMode("VQNRUNNINGMODE_C_INT8"), VQNRUNNINGMODE_C_INT8);
  EXPECT_EQ(String2RunningMode("vqnrunningmode_c"), VQNRUNNINGMODE_UNKNOWN);
  EXPECT_TRUE(IsInt8RunningMode(-2));
  EXPECT_FALSE(IsInt8RunningMode(-1));
  EXPECT_FALSE(IsGpuRunningMode(11));
  EXPECT_TRUE(IsGpuRunningMode(18));
  EXPECT_EQ(GetRunningModeIdentifier(18), "general");
  EXPECT_EQ(GetRunningModeIdentifier(0), "c");
  // Both start at values the calls below are not expected to give, so a change shows that they
  // were written.
  int32_t supported = 7;
  VqnUnsupportedCode_ reason = VQN_UNSUPPORTED_D3D;
  // A mode out of range is an error and leaves the answer at 7. An unsupported mode in range, such
  // as 7 below, is a successful call that answers 0 with a reason.
  EXPECT_EQ(MISTRA_VqnIsSupportModelRunningModeDetails(29, &supported, &reason), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(supported, 7);
  ASSERT_EQ(MISTRA_VqnIsSupportModelRunningModeDetails(7, &supported, &reason), VQN_OK);
  EXPECT_EQ(supported, 0);
  EXPECT_EQ(reason, VQN_UNSUPPORTED_HARDWARE);
  ASSERT_EQ(MISTRA_VqnIsSupportModelRunningModeDetails(-2, &supported, &reason), VQN_OK);
  EXPECT_EQ(supported, 1);
  ASSERT_EQ(MISTRA_VqnIsSupportModelRunningModeDetails(16, &supported, &reason), VQN_OK);
  EXPECT_EQ(reason, VQN_UNSUPPORTED_HARDWARE);
}

}  // namespace
}  // namespace vqn

#include <atomic>
#include <thread>

#include "compute/vqn/runtime/accelerator.h"
#include "compute/vqn/runtime/semaphore.h"

namespace vqn {
namespace {

TEST(Accelerator, RunsEveryItemOnceAndReturnsWhenAllHaveRun) {
  auto accelerator = CreateMultiThreadAcc(3);
  // Covers an empty list, fewer items than the 3 asked for at creation, and many more.
  for (int count : {0, 1, 2, 7, 50}) {
    // Atomics can be neither copied nor moved, so the vector gets its full size at once. The items
    // hold a reference to it, so RunTasks must not return while one is still running.
    std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
    std::vector<VqnWorkItem> items;
    for (int i = 0; i < count; ++i) items.push_back([&runs, i] { ++runs[static_cast<size_t>(i)]; });
    ASSERT_EQ(accelerator->RunTasks(items, -1), 0);
    for (auto& r : runs) EXPECT_EQ(r.load(), 1) << count;
  }
  EXPECT_EQ(accelerator->Uninit(), 0);
}

TEST(Semaphore, ReleasesNotifiedThreadsOnceWhateverTheCount) {
  VqnSemaphore semaphore(0);
  std::atomic<bool> passed{false};
  std::thread waiter([&] {
    semaphore.Wait();
    passed = true;
  });
  // The signal may come before or after the thread starts to wait; the count keeps it, so the
  // waiter passes either way.
  semaphore.Signal();
  waiter.join();
  EXPECT_TRUE(passed);
  bool timed_out = false;
  // The waiter used up the only signal, so this wait has to time out.
  semaphore.Wait(10, timed_out);
  EXPECT_TRUE(timed_out);
  // No signal follows: being listed by thread id is enough to let this thread through. The long
  // limit keeps a slow machine from looking like a failure.
  semaphore.SetNotifiedThreadIds({std::this_thread::get_id()});
  semaphore.Wait(10000, timed_out);
  EXPECT_FALSE(timed_out);
}

}  // namespace
}  // namespace vqn

#include "compute/vqn/runtime/task_queue.h"
#include "tests/support/wait.h"

namespace vqn {
namespace {

// A task no worker will take (bound to a thread outside the queue) is given back with 18 when the queue stops,
// instead of holding its caller for ever.
TEST(TaskQueue, GivesBackATaskThatNeverRan) {
  VqnTaskQueue queue;
  ASSERT_EQ(queue.Start(2), VQN_OK);
  auto ran = std::make_shared<VqnFunctionalTask>([](std::shared_ptr<void>) { return 0; });
  // The function's own return value comes back through the synchronous call.
  EXPECT_EQ(queue.RunTaskSync(ran, false), 0);
  auto stranded = std::make_shared<VqnFunctionalTask>([](std::shared_ptr<void>) { return 0; });
  // Bound to the test's thread, which is not a worker. Had the task run, its result would be 0, so
  // the error expected at the end shows that it did not.
  stranded->target_thread = std::this_thread::get_id();
  std::atomic<int> result{-1};
  // RunTaskSync blocks until the task is finished or given back, so it needs a thread of its own
  // while this one stops the queue.
  std::thread caller([&] { result = queue.RunTaskSync(stranded, false); });
  // Stopping before the task is listed would test something else, so the test waits until it sees
  // it in the queue. The lock on the map is taken before the lock on the list.
  ASSERT_TRUE(test_support::WaitFor([&] {
    std::lock_guard lock(queue.queues_lock);
    auto found = queue.queues.find(std::this_thread::get_id());
    if (found == queue.queues.end()) return false;
    std::lock_guard list(found->second.lock);
    return !found->second.tasks.empty();
  }));
  EXPECT_EQ(queue.Stop(), VQN_OK);
  caller.join();
  EXPECT_EQ(result, VQN_ERR_INTERNAL);
}

}  // namespace
}  // namespace vqn

#include "compute/vqn/base/dev_info.h"
#include "tests/support/home.h"

namespace vqn {
namespace {

// A configuration file switches the library off for every device unless this device's entry says otherwise, and
// an enciphered one reads the same.
TEST(CoreConfiguration, ChoosesThisDevicesEntryOverTheDefault) {
  std::string model = VqnDevInfo::GetModelName();
  // The device's key is written in upper case. The cast matters because toupper is undefined for
  // negative char values.
  for (auto& ch : model) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  auto folder = test_support::Home();
  struct Case {
    std::string text;
    const char* file;
    bool enabled;
  };
  // Both files switch the library off by default; the second adds an entry of "1" for this device,
  // which must win.
  const Case cases[] = {
      {R"({"enable_vqn": {"default": "0"}, "running_mode_config": []})", "off.json", false},
      {R"({"enable_vqn": {"default": "0", ")" + model + R"(": {"default": "1"}}, "running_mode_config": []})",
       "on.json", true},
  };
  for (const auto& c : cases) {
    auto path = folder / c.file;
    test_support::WriteFile(path, c.text);
    ASSERT_EQ(MISTRA_VqnSetCoreConfigFile(path.c_str()), VQN_OK) << c.file;
    VqnInitParam_* init = nullptr;
    ASSERT_EQ(MISTRA_VqnGetInitParam4CPU(0, &init), VQN_OK);
    init->parallel_task_count = 0;
    VqnContextHandle context = nullptr;
    int ret = MISTRA_VqnInitialize(init, &context);
    EXPECT_EQ(ret, c.enabled ? VQN_OK : VQN_ERR_DISABLED) << c.file;
    // The handle began as null, so only a context that was really created is given back.
    if (context) {
      EXPECT_EQ(MISTRA_VqnUninitialize(context), VQN_OK);
    }
  }
  EXPECT_EQ(MISTRA_VqnSetCoreConfigFile((folder / "config.lua.json").c_str()), VQN_ERR_FILE);
  EXPECT_EQ(MISTRA_VqnSetCoreConfigFile((folder / "config.JSON").c_str()), VQN_ERR_FILE);
  // This is well-formed JSON, refused because running_mode_config is a number and not a list.
  test_support::WriteFile(folder / "broken.json", R"({"running_mode_config": 1})");
  EXPECT_EQ(MISTRA_VqnSetCoreConfigFile((folder / "broken.json").c_str()), VQN_ERR_FILE);
  EXPECT_EQ(MISTRA_VqnSetCoreConfigFile(""), VQN_OK);
}

}  // namespace
}  // namespace vqn

#include <json/reader.h>

#include "compute/vqn/base/config_parser.h"

namespace vqn {
namespace {

Json::Value Element(const std::string& text) {
  Json::Value value;
  std::string errors;
  // The builder hands over a raw pointer that the caller owns, hence the unique_ptr.
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
  return value;
}

// Thresholds just at and just past this machine's own processors and memory.
TEST(CoreConfiguration, JudgesThisMachinesPowerAndProcessorName) {
  const int32_t logical = VqnDevInfo::GetLogicalCpuCount(), physical = VqnDevInfo::GetPhysicalCpuCount();
  uint64_t memory = 0;
  ASSERT_EQ(VqnDevInfo::GetMemorySize(&memory), VQN_OK);
  // A count or size of zero would mean that the machine could not be read, and the thresholds
  // built from it would prove nothing.
  ASSERT_GT(logical, 0);
  ASSERT_GT(memory, 0u);
  int32_t core = 0;
  // On other processors the generation counts as 0 under the name "other", so a minimum of 0
  // passes and 1 fails, just as core and core + 1 do on an Intel Core.
  if (!VqnDevInfo::IsCpuIntelCore(core)) core = 0;
  const std::string chip = core > 0 ? "intel-core" : "other";
  const struct {
    std::string element;
    bool passes;
  } power[] = {
      {"{}", true},
      {R"({"min_cpu_cnt": )" + std::to_string(logical) + "}", true},
      {R"({"min_cpu_cnt": )" + std::to_string(logical + 1) + "}", false},
      {R"({"min_cpu_cnt": "999"})", true},  // not an integer: no condition
      {R"({"min_mem_size": )" + std::to_string(memory) + "}", true},
      {R"({"min_mem_size": )" + std::to_string(memory + 1) + "}", false},
      {R"({"min_chip_model": {")" + chip + R"(": {"phy_cpu_cnt": )" + std::to_string(physical + 1) + "}}}", false},
      {R"({"min_chip_model": {")" + chip + R"(": {"generation": )" + std::to_string(core + 1) + "}}}", false},
      {R"({"min_chip_model": {")" + chip + R"(": {"generation": )" + std::to_string(core) + "}}}", true},
      {R"({"min_chip_model": {"none": {"phy_cpu_cnt": 100000}}})", true},
  };
  // The minimums are inclusive: with 8 logical processors, 8 passes and 9 fails. Conditions listed
  // for another chip are ignored.
  for (const auto& c : power) EXPECT_EQ(ConfirmDevPower(Element(c.element)), c.passes) << c.element;

  // The first three characters of the real name make a keyword that matches on whatever machine
  // runs the test. It stands second in its list, so one match among several keywords is enough to
  // block.
  const std::string cpu = VqnDevInfo::GetCpuInfoString();
  ASSERT_FALSE(cpu.empty());
  const struct {
    std::string element;
    bool blocked;
  } names[] = {
      {"{}", false},
      {R"({"block_cpu_keywords": ["no such processor"]})", false},
      {R"({"block_cpu_keywords": ["no such processor", ")" + cpu.substr(0, 3) + R"("]})", true},
      {R"({"block_cpu_keywords": [""]})", true},  // an empty keyword matches every processor
  };
  for (const auto& c : names) EXPECT_EQ(ConfirmBlockCpuKey(Element(c.element)), c.blocked) << c.element;
}

}  // namespace
}  // namespace vqn
