// The model-less image engines and the chroma-key chain (distance, colour and alpha adjustment, fusion onto a new
// background) at 1280 × 720 on a context of one worker, as a client would run them on a camera's frames; prints each
// frame's share of a 30 fps frame interval. Argument: the running mode (0 plain, -1 the default).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "compute/vqn/api/vqn_api.h"
#include "compute/vqn/api/vqn_engine_api.h"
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

vqn::testing::LayerSpec Ramp(const std::string& type, std::vector<std::string> inputs, const std::string& output) {
  vqn::testing::LayerSpec layer{type, output, std::move(inputs), {output}};
  layer.params["similarity"] = 0.05, layer.params["smoothness"] = 0.1, layer.params["spill"] = 0.1;
  return layer;
}

void ChromaKeyChain(benchmark::State& state) {
  Context context;
  vqn::testing::ModelSpec spec;
  for (const char* name : {"image", "background"}) {
    spec.inputs.push_back({name, 1, 3, kHeight, kWidth});
    spec.layers.push_back({"Input", name, {name}, {name}});
  }
  vqn::testing::LayerSpec key{"CKUVDistance", "key", {"image"}, {"distance"}};
  key.params["r"] = 30, key.params["g"] = 200, key.params["b"] = 40;
  spec.layers.push_back(key);
  spec.layers.push_back(Ramp("CKColorAdjust", {"image", "distance"}, "rgba"));
  spec.layers.push_back(Ramp("CKAlphaAdjust", {"distance"}, "alpha"));
  spec.layers.push_back({"ImgFusion", "out", {"rgba", "background", "alpha"}, {"out"}});
  spec.outputs = {"out"};
  auto model = vqn::testing::WriteJsonModel(spec, std::filesystem::temp_directory_path() / "vqn-image-bench", "ck");
  std::string model_file = model.model.string();
  const char* inputs[] = {"image", "background"};
  const char* outputs[] = {"out"};
  VqnBlobDimension_ dims[] = {{1, 3, kHeight, kWidth}, {1, 3, kHeight, kWidth}};
  VqnModelEngineParam_ param{};
  param.model_file = model_file.c_str();
  param.input_names = inputs;
  param.input_count = 2;
  param.output_names = outputs;
  param.output_count = 1;
  param.input_dims = dims;
  param.running_mode = static_cast<int32_t>(state.range(0));
  param.input_data_type = VQN_FP32_NCHW;
  param.output_data_type = VQN_FP32_NCHW;
  VqnEngineHandle engine = nullptr;
  if (MISTRA_VqnModelEngineCreate(context.handle, &param, &engine) != VQN_OK) {
    state.SkipWithError("no engine");
    return;
  }
  const size_t plane = static_cast<size_t>(kWidth) * kHeight;
  auto values = vqn::testing::SeededValues(3, 3 * plane, 1.0f);
  std::vector<float> image(3 * plane), background(3 * plane, 90.0f), out(3 * plane);
  for (size_t i = 0; i < image.size(); ++i) image[i] = 127.5f + values[i] * 127.5f;
  void* ins[] = {image.data(), background.data()};
  void* outs[] = {out.data()};
  Time(state, [&] {
    MISTRA_VqnModelEngineDoProcess(engine, ins, outs);
    benchmark::DoNotOptimize(out.data());
  });
  MISTRA_VqnModelEngineDestroy(engine);
}

}  // namespace

BENCHMARK(ChromaKeyChain)->Arg(0)->Arg(-1)->ArgName("mode")->Unit(benchmark::kMillisecond);
BENCHMARK(Denoise)->ArgsProduct({{0, -1}, {0, 1}})->ArgNames({"mode", "v2"})->Unit(benchmark::kMillisecond);
BENCHMARK(LowLight)->Arg(0)->Arg(-1)->ArgName("mode")->Unit(benchmark::kMillisecond);
