// The model-less image engines at 1280 × 720 on a context of one worker, as a client would run them on a camera's
// frames; prints each frame's share of a 30 fps frame interval. Argument: the running mode (0 plain, -1 the default).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "compute/vqn/api/vqn_api.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/engine/model_engine.h"
#include "compute/vqn/testing/model_writer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrameMicroseconds = 1e6 / 30.0;

struct Context {
  Context() {
    MISTRA_VqnSetLogFuncSimple([](int32_t, const char*) {});
    VqnInitParam_* init = nullptr;
    MISTRA_VqnGetInitParam4CPU(0, &init);
    init->parallel_task_count = 1;
    MISTRA_VqnInitialize(init, &handle);
  }
  ~Context() { MISTRA_VqnUninitialize(handle); }
  vqn::VqnContext* get() const { return static_cast<vqn::VqnContext*>(handle); }
  VqnContextHandle handle = nullptr;
};

std::vector<uint8_t> Frame() {
  auto values = vqn::testing::SeededValues(5, static_cast<size_t>(kWidth) * kHeight * 3 / 2, 1.0f);
  std::vector<uint8_t> frame(values.size());
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(60.0f + values[i] * 50.0f);
  return frame;
}

template <typename Run>
void Time(benchmark::State& state, Run run) {
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) run();
  double microseconds = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  state.counters["percent_of_frame"] =
      microseconds / static_cast<double>(state.iterations()) / kFrameMicroseconds * 100;
}

void Denoise(benchmark::State& state) {
  Context context;
  vqn::VqnEngine* engine = nullptr;
  auto mode = static_cast<VqnRunningMode_>(state.range(0));
  if (vqn::CreateVqnVideoDenoiseEngine(context.get(), kWidth, kHeight, 3, mode, &engine, state.range(1) != 0) !=
      VQN_OK) {
    state.SkipWithError("no engine");
    return;
  }
  auto frame = Frame();
  void* data[] = {frame.data()};
  Time(state, [&] {
    engine->DoProcessInplace(data);
    benchmark::DoNotOptimize(frame.data());
  });
  vqn::DestroyVqnEngine(engine);
}

void LowLight(benchmark::State& state) {
  Context context;
  vqn::VqnEngine* engine = nullptr;
  auto mode = static_cast<VqnRunningMode_>(state.range(0));
  if (vqn::CreateVqnLowlightEngine(context.get(), kWidth, kHeight, 0, 0, mode, &engine) != VQN_OK) {
    state.SkipWithError("no engine");
    return;
  }
  const auto original = Frame();
  auto frame = original;
  bool enhanced = false;
  void* in[] = {frame.data()};
  void* out[] = {nullptr, &enhanced};
  Time(state, [&] {
    engine->DoProcess(in, out);
    benchmark::DoNotOptimize(frame.data());
  });
  vqn::DestroyVqnEngine(engine);
}

}  // namespace

BENCHMARK(Denoise)->ArgsProduct({{0, -1}, {0, 1}})->ArgNames({"mode", "v2"})->Unit(benchmark::kMillisecond);
BENCHMARK(LowLight)->Arg(0)->Arg(-1)->ArgName("mode")->Unit(benchmark::kMillisecond);
