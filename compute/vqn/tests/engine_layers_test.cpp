#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "compute/vqn/api/vqn_engine_api.h"
#include "compute/vqn/base/core_config.h"
#include "compute/vqn/testing/evaluator.h"
#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/test_layers.h"
#include "tests/support/home.h"

// Nets of the library's own layers through the C API: a join whose inputs the runtime places inside its output, and
// a quantised net.
namespace vqn {
namespace {

using testing::Blob;
using testing::LayerSpec;
using testing::ModelSpec;

constexpr VqnBlobDimension_ kInput{1, 3, 4, 5};

// data → an affine branch and a convolution branch → joined along channels → an affine layer over the six channels.
ModelSpec JoinedNet() {
  ModelSpec spec;
  spec.inputs = {{"data", kInput.n, kInput.c, kInput.h, kInput.w}};
  spec.layers.push_back({"Input", "data", {"data"}, {"data"}});
  spec.layers.push_back(test_layers::Affine("a", "data", "a", 3, 5));
  // A 3 × 3 convolution with a border of 1: its bordered input is made for each worker's resource.
  LayerSpec b{"Convolution", "b", {"data"}, {"b"}, {"3", "3", "1", "1", "1", "1", "81"}};
  b.weights = testing::SeededValues(6, 1 + 81 + 3, 0.5f);
  spec.layers.push_back(b);
  spec.layers.push_back({"Concat", "cat", {"a", "b"}, {"cat"}});
  spec.layers.push_back(test_layers::Affine("out", "cat", "out", 6, 7));
  spec.outputs = {"out"};
  return spec;
}

// A 3 → 3 channel convolution of a 3 × 3 kernel over a zero border of 1, with biases; its record starts with a word
// the layer skips.
void AddConvolution(testing::Evaluator& evaluator) {
  evaluator.Register("Convolution", [](const LayerSpec& layer, const std::vector<Blob>& in) {
    const Blob& a = in.at(0);
    const float* w = layer.weights.data() + 1;
    Blob out = Blob::Shaped(a.n, 3, a.h, a.w);
    for (int o = 0; o < 3; ++o)
      for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
          double sum = w[81 + o];
          for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
              for (int j = 0; j < 3; ++j) {
                int sy = y + r - 1, sx = x + j - 1;
                if (sy >= 0 && sy < a.h && sx >= 0 && sx < a.w)
                  sum += w[((o * 3 + c) * 3 + r) * 3 + j] * a.at(0, c, sy, sx);
              }
          out.at(0, o, y, x) = sum;
        }
    return std::vector<Blob>{out};
  });
}

void AddConcat(testing::Evaluator& evaluator) {
  evaluator.Register("Concat", [](const LayerSpec&, const std::vector<Blob>& in) {
    Blob out = Blob::Shaped(in[0].n, in[0].c + in[1].c, in[0].h, in[0].w);
    for (int k = 0; k < out.c; ++k)
      for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
          out.at(0, k, y, x) = k < in[0].c ? in[0].at(0, k, y, x) : in[1].at(0, k - in[0].c, y, x);
    return std::vector<Blob>{out};
  });
}

struct Context {
  VqnContextHandle handle = nullptr;
  explicit Context(int workers) {
    VqnInitParam_* init = nullptr;
    EXPECT_EQ(MISTRA_VqnGetInitParam4CPU(0, &init), VQN_OK);
    init->parallel_task_count = workers;
    EXPECT_EQ(MISTRA_VqnInitialize(init, &handle), VQN_OK);
  }
  ~Context() { MISTRA_VqnUninitialize(handle); }
};

struct EngineSetup {
  std::string model, weights, table;
  std::vector<const char*> inputs{"data"}, outputs{"out"};
  VqnModelEngineParam_ param{};

  EngineSetup(const testing::WrittenModel& written, int32_t mode) : model(written.model.string()) {
    if (!written.weights.empty()) weights = written.weights.string();
    if (!written.table.empty()) table = written.table.string();
    param.model_file = model.c_str();
    param.weights_file = weights.empty() ? nullptr : weights.c_str();
    param.table_file = table.empty() ? nullptr : table.c_str();
    param.input_names = inputs.data();
    param.input_count = 1;
    param.output_names = outputs.data();
    param.output_count = 1;
    param.enable_inplace = 1;
    param.input_dims = &kInput;
    param.running_mode = mode;
    param.input_data_type = VQN_FP32_NCHW;
    param.output_data_type = VQN_FP32_NCHW;
  }
};

class EngineLayers : public ::testing::Test {
 protected:
  void SetUp() override { test_layers::Register(); }
  void TearDown() override { CoreConfig().SetKVConfig("enable_mem_reuse", "1"); }
};

// Every run of several, with fresh inputs, with and without memory reuse, with and without workers: the producers
// write into the join's output and the result stays the evaluator's.
TEST_F(EngineLayers, AJoinedNetStaysRightOverRunsWhenItsInputsLieInsideItsOutput) {
  testing::Evaluator evaluator;
  test_layers::AddReferences(evaluator);
  AddConcat(evaluator);
  AddConvolution(evaluator);
  auto written = testing::WriteLineModel(JoinedNet(), test_support::Home() / "models", "joined");
  for (int workers : {0, 2})
    for (const char* reuse : {"1", "0"}) {
      SCOPED_TRACE(std::string("workers ") + std::to_string(workers) + " reuse " + reuse);
      CoreConfig().SetKVConfig("enable_mem_reuse", reuse);
      Context context(workers);
      EngineSetup setup(written, VQNRUNNINGMODE_C);
      VqnEngineHandle engine = nullptr;
      ASSERT_EQ(MISTRA_VqnModelEngineCreate(context.handle, &setup.param, &engine), VQN_OK);
      for (uint32_t run = 0; run < 4; ++run) {
        auto input = testing::SeededValues(20 + run, size_t(kInput.c) * kInput.h * kInput.w, 2.0f);
        std::vector<float> out(size_t(6) * kInput.h * kInput.w);
        void* inputs[] = {input.data()};
        void* outputs[] = {out.data()};
        ASSERT_EQ(MISTRA_VqnModelEngineDoProcess(engine, inputs, outputs), VQN_OK);
        auto want = evaluator.Run(JoinedNet(), {{"data", testing::FromFloats(input, 1, 3, 4, 5)}}).at("out");
        for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], want.values[i], 1e-5) << "run " << run << " " << i;
      }
      EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_OK);
    }
}

// data → ReLU → the sum of that and data, computed in int8 at fixed scales: within the quantisation steps.
TEST_F(EngineLayers, AQuantisedNetStaysWithinItsQuantisationSteps) {
  constexpr float kScale = 40.0f;  // codes cover ±3.175
  ModelSpec spec;
  spec.inputs = {{"data", kInput.n, kInput.c, kInput.h, kInput.w}};
  LayerSpec input{"Input", "data", {"data"}, {"data"}};
  LayerSpec relu{"ReLU", "r", {"data"}, {"r"}, {"0"}};
  LayerSpec sum{"Eltwise", "out", {"r", "data"}, {"out"}, {"1", "0"}};
  for (LayerSpec* layer : {&input, &relu, &sum}) layer->table["output_scale"].append(kScale / (layer == &sum ? 2 : 1));
  spec.layers = {input, relu, sum};
  spec.outputs = {"out"};
  auto written = testing::WriteLineModel(spec, test_support::Home() / "models", "quantised");
  ASSERT_FALSE(written.table.empty());
  Context context(0);
  EngineSetup setup(written, VQNRUNNINGMODE_C_INT8);
  VqnEngineHandle engine = nullptr;
  ASSERT_EQ(MISTRA_VqnModelEngineCreate(context.handle, &setup.param, &engine), VQN_OK);
  auto values = testing::SeededValues(3, size_t(kInput.c) * kInput.h * kInput.w, 1.5f);
  std::vector<float> out(values.size());
  void* inputs[] = {values.data()};
  void* outputs[] = {out.data()};
  ASSERT_EQ(MISTRA_VqnModelEngineDoProcess(engine, inputs, outputs), VQN_OK);
  // Half a step at the input, carried twice into the sum, and half a step of the output's scale.
  double bound = 1.0 / kScale + 1.0 / kScale + 1e-6;
  for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(out[i], std::max(values[i], 0.0f) + values[i], bound) << i;
  EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_OK);
}

}  // namespace
}  // namespace vqn
