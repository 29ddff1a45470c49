#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "lite/NettleCocoa/Interface/nettle.h"
#include "lite/NettleCocoa/KyteProtocol/Models/records.h"
#include "lite/NettleCocoa/LogicManager/abstract_logic.h"
#include "lite/NettleCocoa/sdk_manager.h"

// Each way of dying is a function of its own, which the report must name.
extern "C" {

__attribute__((noinline)) void BlockInSleep() {
  for (;;) {
    timespec hour{3600, 0};
    nanosleep(&hour, nullptr);
  }
}

__attribute__((noinline)) void CrashByNullWrite() { *static_cast<volatile int*>(nullptr) = 1; }
__attribute__((noinline)) void CrashByAbort() { std::abort(); }
__attribute__((noinline)) int CrashByDivision(int divisor) {
  // Both read at run time, so that the division is the processor's.
  volatile int numerator = 7, by = divisor;
  return numerator / by;
}
__attribute__((noinline)) void CrashByIllegalInstruction() { __builtin_trap(); }
__attribute__((noinline)) void CrashByTrap() { asm volatile("int3"); }

__attribute__((noinline)) void CrashByTruncatedMapping() {
  char name[] = "/tmp/nettle-mapping-XXXXXX";
  const int fd = mkstemp(name);
  unlink(name);
  const long page = sysconf(_SC_PAGESIZE);
  if (ftruncate(fd, page * 2) != 0) std::abort();
  auto* mapped = static_cast<volatile char*>(mmap(nullptr, page * 2, PROT_READ, MAP_SHARED, fd, 0));
  if (ftruncate(fd, page) != 0) std::abort();
  std::printf("%d\n", mapped[page + 1]);
}

__attribute__((noinline)) int CrashByStackOverflow(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return CrashByStackOverflow(depth + 1) + frame[0];
}

__attribute__((noinline)) void ThrowRuntimeError() { throw std::runtime_error("disk on fire"); }
__attribute__((noinline)) void ThrowInt() { throw 42; }
__attribute__((noinline)) int ThrowFromLibrary() {
  std::vector<int> empty;
  return empty.at(3);
}

__attribute__((noinline)) void ReportDiskError() {
  nettle::Nettle::reportError({"com.example.disk", 28, "No space left on device", {{"path", "/var/tmp"}}});
}

// Straight to the C library's allocator, which finds the second free; a sanitizer's allocator would pass it.
void* __libc_malloc(size_t size);
void __libc_free(void* block);

__attribute__((noinline)) void CrashByDoubleFree() {
  char* volatile block = static_cast<char*>(__libc_malloc(64));
  __libc_free(block);
  __libc_free(block);
}

}  // extern "C"

namespace {

struct Attacher final : nettle::NettleDelegate {
  std::optional<std::string> attachmentForException(const nettle::NettleException& exception) override {
    return exception.name + "-" + exception.reason;
  }
};

void StartSdk(bool detection, bool filtered) {
  static Attacher attacher;
  nettle::NettleConfig config;
  config.delegate = &attacher;
  // Crashes in the child's own code are then left to end the process unreported.
  if (filtered) config.excludeModuleFilter = {"nettle_crash_child"};
  config.blockMonitorEnable = true;
  config.unexpectedTerminatingDetectionEnable = detection;
  nettle::Nettle::startWithAppId("00000000a1", &config);
  nettle::Nettle::updateAppVersion("1.2.3");
  nettle::Nettle::setUserIdentifier("4242");
  nettle::Nettle::setUserValue("blue", "color");
}

void StartBlockedThread() {
  std::thread reader([] {
    pthread_setname_np(pthread_self(), "blocked-reader");
    BlockInSleep();
  });
  reader.detach();
  // Named before anything crashes.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// The moment of the crash on the monotonic clock, which the test shares, for the time until the process ends.
void AnnounceCrash() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("crashing at %lld\n", static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
  std::fflush(stdout);
}

void Crash(const std::string& mode) {
  if (mode == "hang-crash") {
    // While an upload hangs: the test lays this file down once the server holds a request.
    while (access("crash-now", F_OK) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  AnnounceCrash();
  if (mode == "off-on") {
    // A server strategy turns capture off and a later one on again, in the same run.
    nettle::BghQorraStrategy strategy;
    strategy.enable = false;
    nettle::BghSDKManager::sharedManager().updateModule(strategy);
    strategy.enable = true;
    nettle::BghSDKManager::sharedManager().updateModule(strategy);
  }
  if (mode == "null-write" || mode == "filtered" || mode == "off-on" || mode == "hang-crash") CrashByNullWrite();
  if (mode == "abort") CrashByAbort();
  if (mode == "divide") CrashByDivision(0);
  if (mode == "illegal") CrashByIllegalInstruction();
  if (mode == "trap") CrashByTrap();
  if (mode == "bus") CrashByTruncatedMapping();
  if (mode == "overflow") CrashByStackOverflow(0);
  if (mode == "runtime-error") ThrowRuntimeError();
  if (mode == "throw-int") ThrowInt();
  if (mode == "std-throw") ThrowFromLibrary();
  if (mode == "double-free") CrashByDoubleFree();
  if (mode == "caught-then-int") {
    try {
      ThrowRuntimeError();
    } catch (const std::exception&) {
    }
    ThrowInt();
  }
  if (mode == "two-threads") {
    std::thread first(CrashByNullWrite), second(CrashByNullWrite);
    first.join();
  }
  if (mode == "main-blocked") {
    std::thread crasher([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      CrashByNullWrite();
    });
    crasher.join();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  StartSdk(mode == "run" || mode == "killed", mode == "filtered");
  StartBlockedThread();
  if (mode == "run") {
    // Long enough for what a start sends (the last, a killed run's report, 5 s after it), then a clean end.
    std::this_thread::sleep_for(std::chrono::seconds(9));
    nettle::BghLogicManager::sharedManager().waitUntilIdle();
    nettle::Nettle::applicationLifecycleEvent(6);
    return 0;
  }
  if (mode == "custom") {
    // Reported from a script engine's error; the SDK ends the process itself a little later.
    nettle::Nettle::reportExceptionWithCategory(4, "ScriptError", "undefined is not a function",
                                                std::vector<std::string>{"at main (app.js:3)"}, {{"line", "3"}}, true);
    for (;;) pause();
  }
  if (mode == "report-error") {
    ReportDiskError();
    for (;;) pause();
  }
  if (mode == "killed") {
    std::puts("ready");
    std::fflush(stdout);
    for (;;) pause();
  }
  Crash(mode);
  return 3;
}
