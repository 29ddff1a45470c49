// One DoProcess of ten tiny layers on a context without workers, as the speech processing runs its models once a
// 10 ms audio block; prints the share of the block it takes and the tensor blocks allocated after the first call.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "compute/vqn/api/vqn_engine_api.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/mem.h"
#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/test_layers.h"

namespace {

// The block length in microseconds, the unit the elapsed time is taken in, so that the two divide
// directly.
constexpr double kBlockMicroseconds = 10000.0;

void TenTinyLayers(benchmark::State& state) {
  MISTRA_VqnSetLogFuncSimple([](int32_t, const char*) {});
  vqn::test_layers::Register();
  vqn::testing::ModelSpec spec;
  spec.layers.push_back({"Input", "data", {"data"}, {"data"}});
  std::string previous = "data";
  // Builds a chain: l0 reads data and each later layer reads the one before it. The loop bound
  // fixes the last name, l9, which the output name below has to match.
  for (int i = 0; i < 10; ++i) {
    std::string name = "l" + std::to_string(i);
    spec.layers.push_back(vqn::test_layers::Affine(name, previous, name, 4, static_cast<uint32_t>(i)));
    previous = name;
  }
  auto folder = std::filesystem::temp_directory_path() / "vqn-bench";
  auto model = vqn::testing::WriteLineModel(spec, folder, "tiny");

  VqnInitParam_* init = nullptr;
  MISTRA_VqnGetInitParam4CPU(0, &init);
  // Set before MISTRA_VqnInitialize, which is handed this struct.
  init->parallel_task_count = 0;
  VqnContextHandle context = nullptr;
  MISTRA_VqnInitialize(init, &context);
  const char* inputs[] = {"data"};
  const char* outputs[] = {"l9"};
  VqnBlobDimension_ dims{1, 4, 1, 16};
  // Named strings, because param holds only the c_str pointers and a temporary would be gone
  // before the engine is created.
  std::string model_file = model.model.string(), weights = model.weights.string();
  VqnModelEngineParam_ param{};
  param.model_file = model_file.c_str();
  param.weights_file = weights.c_str();
  param.input_names = inputs;
  param.input_count = 1;
  param.output_names = outputs;
  param.output_count = 1;
  param.enable_inplace = static_cast<uint32_t>(state.range(0));
  param.input_dims = &dims;
  param.running_mode = VQNRUNNINGMODE_DEFAULT;
  param.input_data_type = VQN_FP32_NCHW;
  param.output_data_type = VQN_FP32_NCHW;
  VqnEngineHandle engine = nullptr;
  if (MISTRA_VqnModelEngineCreate(context, &param, &engine) != VQN_OK) state.SkipWithError("no engine");
  // 64 values are 1 * 4 * 1 * 16, the product of the dimensions above.
  std::vector<float> in(64, 0.5f), out(64);
  void* ins[] = {in.data()};
  void* outs[] = {out.data()};
  // An untimed first call, so that blocks allocated on first use are already in the count read
  // next.
  MISTRA_VqnModelEngineDoProcess(engine, ins, outs);
  uint64_t allocations = vqn::VqnMem::allocation_count();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    MISTRA_VqnModelEngineDoProcess(engine, ins, outs);
    benchmark::DoNotOptimize(out.data());
  }
  double microseconds = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  // The count is not tied to this engine, so only the difference says what was allocated during
  // the loop.
  state.counters["allocations_after_first"] = static_cast<double>(vqn::VqnMem::allocation_count() - allocations);
  // The mean of one call against the block: 50 microseconds a call gives 50 / 10000 * 100 = 0.5.
  state.counters["percent_of_block"] =
      microseconds / static_cast<double>(state.iterations()) / kBlockMicroseconds * 100;
  // The engine goes first, as it was created on this context.
  MISTRA_VqnModelEngineDestroy(engine);
  MISTRA_VqnUninitialize(context);
}

}  // namespace

BENCHMARK(TenTinyLayers)->Arg(0)->Arg(1)->ArgName("in_place")->Unit(benchmark::kMicrosecond);
