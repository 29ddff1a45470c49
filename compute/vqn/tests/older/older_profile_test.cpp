#include <gtest/gtest.h>

#include "compute/vqn/api/vqn_engine_api.h"
#include "compute/vqn/engine/model_engine.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/testing/evaluator.h"
#include "compute/vqn/testing/model_writer.h"
#include "tests/support/home.h"

namespace vqn {
namespace {

testing::ModelSpec Net(const std::string& middle_type) {
  testing::ModelSpec spec;
  spec.inputs = {{"data", 2, 3, 3, 5}};
  spec.layers.push_back({"Input", "data", {"data"}, {"data"}});
  testing::LayerSpec lo{middle_type, "lo", {"data"}, {"lo"}, {"0", "2"}};
  lo.params["start"] = 0;
  testing::LayerSpec hi{"Fetch", "hi", {"data"}, {"hi"}, {"1", "-1"}};
  spec.layers.push_back(lo);
  spec.layers.push_back(hi);
  spec.outputs = {"lo", "hi"};
  return spec;
}

struct Context {
  Context() {
    VqnInitParam_* init = nullptr;
    EXPECT_EQ(MISTRA_VqnGetInitParam4CPU(0, &init), VQN_OK);
    init->parallel_task_count = 0;
    EXPECT_EQ(MISTRA_VqnInitialize(init, &handle), VQN_OK);
  }
  ~Context() { EXPECT_EQ(MISTRA_VqnUninitialize(handle), VQN_OK); }

  int Create(const std::string& model, VqnEngineHandle& engine) {
    param.model_file = model.c_str();
    param.input_names = inputs;
    param.input_count = 1;
    param.output_names = outputs;
    param.output_count = 2;
    param.input_dims = &dims;
    param.running_mode = VQNRUNNINGMODE_C;
    param.input_data_type = VQN_FP32_NCHW;
    param.output_data_type = VQN_FP32_NCHW;
    return MISTRA_VqnModelEngineCreate(handle, &param, &engine);
  }

  VqnContextHandle handle = nullptr;
  const char* inputs[1] = {"data"};
  const char* outputs[2] = {"lo", "hi"};
  VqnBlobDimension_ dims{2, 3, 3, 5};
  VqnModelEngineParam_ param{};
};

TEST(OlderProfile, RefusesALayerNormModelAndRunsTheBranchingNet) {
  ASSERT_EQ(ActiveProfile(), kProfileOlder);
  Context context;
  auto folder = test_support::Home();
  VqnEngineHandle engine = nullptr;
  EXPECT_EQ(context.Create(testing::WriteLineModel(Net("LayerNorm"), folder, "norm").model.string(), engine),
            VQN_ERR_NOT_SUPPORTED);
  EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_OK);

  auto spec = Net("Fetch");
  ASSERT_EQ(context.Create(testing::WriteLineModel(spec, folder, "net").model.string(), engine), VQN_OK);
  std::vector<float> input = testing::SeededValues(5, 90, 3);
  std::vector<float> lo(60), hi(60);
  void* in[] = {input.data()};
  void* out[] = {lo.data(), hi.data()};
  ASSERT_EQ(MISTRA_VqnModelEngineDoProcess(engine, in, out), VQN_OK);
  auto blobs = testing::Evaluator().Run(spec, {{"data", testing::FromFloats(input, 2, 3, 3, 5)}});
  EXPECT_EQ(lo, testing::ToFloats(blobs.at("lo")));
  EXPECT_EQ(hi, testing::ToFloats(blobs.at("hi")));
  EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_OK);
}

TEST(OlderProfile, RegistersOnlyTheRowsOfItsProfile) {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, [] { return VqnLayerPtr(); }, {"OnlyInTheCurrentBuild"}, kProfileCurrent},
      {VQNRUNNINGMODE_C, [] { return VqnLayerPtr(); }, {"OnlyInTheOlderBuild"}, kProfileOlder},
  };
  auto& registry = VqnLayerRegistry::ShareRegistry();
  registry.RegisterRows(kRows, ActiveProfile());
  auto plain = registry.GetLayerCreatorMap(VQNRUNNINGMODE_C);
  EXPECT_EQ(plain.count("OnlyInTheCurrentBuild"), 0u);
  EXPECT_EQ(plain.count("OnlyInTheOlderBuild"), 1u);
  EXPECT_EQ(plain.count("Fetch"), 1u);
  // The older build has the chroma-key layers but no pixel shuffle.
  EXPECT_EQ(plain.count("CKUVDistance"), 1u);
  EXPECT_EQ(plain.count("ImgFusion"), 1u);
  EXPECT_EQ(plain.count("PixelShuffle"), 0u);
  EXPECT_EQ(registry.GetLayerCreatorMap(VQNRUNNINGMODE_AVX).count("PixelShuffle"), 0u);
}

TEST(OlderProfile, HasNeitherImageEngine) {
  Context context;
  VqnEngine* engine = nullptr;
  auto* owner = static_cast<VqnContext*>(context.handle);
  EXPECT_EQ(CreateVqnVideoDenoiseEngine(owner, 64, 48, 1, VQNRUNNINGMODE_C, &engine, true), VQN_ERR_NOT_SUPPORTED);
  EXPECT_EQ(CreateVqnLowlightEngine(owner, 64, 48, 0, 0, VQNRUNNINGMODE_C, &engine), VQN_ERR_NOT_SUPPORTED);
  EXPECT_EQ(engine, nullptr);
}

}  // namespace
}  // namespace vqn
