#include <benchmark/benchmark.h>

#include <cxxabi.h>

#include <stdexcept>
#include <thread>

#include "lite/NettleCocoa/Modules/BlockMonitor/runloop_monitor.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_scene.h"
#include "tests/support/bench/ratio.h"

extern "C" [[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void (*destructor)(void*));

namespace {

// A few frames deep, as a throw in real code is.
__attribute__((noinline)) void ThrowRecorded(int depth) {
  if (depth > 0) return ThrowRecorded(depth - 1);
  throw std::runtime_error("x");
}

// The same throw, straight to the runtime, which records nothing.
__attribute__((noinline)) void ThrowPlainHere() {
  void* object = __cxxabiv1::__cxa_allocate_exception(sizeof(std::runtime_error));
  new (object) std::runtime_error("x");
  __real___cxa_throw(object, const_cast<std::type_info*>(&typeid(std::runtime_error)),
                     [](void* thrown) { static_cast<std::runtime_error*>(thrown)->~runtime_error(); });
}

// Through a pointer, which the compiler cannot see through to the throw that ends every path.
void (*volatile g_plain_throw)() = ThrowPlainHere;

__attribute__((noinline)) void ThrowPlain(int depth) {
  if (depth > 0) return ThrowPlain(depth - 1);
  g_plain_throw();
}

constexpr int kDepth = 8;

void ThrowAndCatch(benchmark::State& state) {
  nettle::InstallCxxHandler();
  test_support::CompareWithPeer(
      state, 200,
      [] {
        try {
          ThrowRecorded(kDepth);
        } catch (const std::exception& error) {
          benchmark::DoNotOptimize(error.what());
        }
      },
      [] {
        try {
          ThrowPlain(kDepth);
        } catch (const std::exception& error) {
          benchmark::DoNotOptimize(error.what());
        }
      });
}
BENCHMARK(ThrowAndCatch)->Unit(benchmark::kMicrosecond);

// The share of one core that the stall monitor takes while the main loop idles.
void IdleMonitor(benchmark::State& state) {
  auto& monitor = nettle::BghMainRunloopMonitorManager::sharedManager();
  monitor.enableModule();
  nettle::BghMainRunloopMonitorManager::BghMainRunloopObserverCallback(nettle::kRunloopBeforeWaiting);
  double share = 0;
  for (auto _ : state) {
    const auto cpu = test_support::ProcessCpuTime();
    const auto wall = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    share = (test_support::ProcessCpuTime() - cpu).count() /
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  }
  state.counters["core_percent"] = share * 100;
  monitor.disableModule();
}
BENCHMARK(IdleMonitor)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
