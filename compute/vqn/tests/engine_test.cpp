/*
 * Builds one small branching net, writes it in the library's file forms or describes it through
 * the C API, and compares what the engine computes with the reference evaluator. BranchingNet,
 * Input and Expected fix the net, the data and the answer, so a change to one of them must suit
 * the others. Engine holds the parameters of a create call, and EngineTest owns the context in
 * which engines are created, run and destroyed, in that order. Further tests cover refused models,
 * pooled nets, memory after the first run, two threads on one context, running modes and
 * performance dumps. The last test checks single layers with CheckLayer.
 */
#include <gtest/gtest.h>
#include <json/reader.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "compute/vqn/api/vqn_engine_api.h"
#include "compute/vqn/base/core_config.h"
#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/utils.h"
#include "compute/vqn/data/mem.h"
#include "compute/vqn/engine/model_engine.h"
#include "compute/vqn/engine/net_pool.h"
#include "compute/vqn/runtime/context.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/testing/evaluator.h"
#include "compute/vqn/testing/layer_check.h"
#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/test_layers.h"
#include "tests/support/home.h"

namespace vqn {
namespace {

namespace fs = std::filesystem;
using testing::Cipher;
using testing::LayerSpec;
using testing::ModelSpec;

constexpr VqnBlobDimension_ kInput{2, 3, 3, 5};  // two images, odd sizes

// data → two Fetch branches; one branch through an affine layer with weights; both joined by a sum.
// Layer names equal their outputs, so the in-memory form can describe the same net.
ModelSpec BranchingNet() {
  // Data has 3 channels; lo takes channels 0 and 1, hi takes channels 1 and 2, so both arms of the
  // sum have 2. The blob hi is read by the sum and is also an output of the net, so a sum computed
  // in place must not overwrite it.
  ModelSpec spec;
  spec.inputs = {{"data", kInput.n, kInput.c, kInput.h, kInput.w}};
  spec.layers.push_back({"Input", "data", {"data"}, {"data"}});
  // The arguments stand twice, as positional tokens and as named params. The two must agree,
  // because the results of the different model forms are compared bit for bit.
  LayerSpec lo{"Fetch", "lo", {"data"}, {"lo"}, {"0", "2"}};
  lo.params["start"] = 0;
  lo.params["fetch_cnt"] = 2;
  // A count of -1 takes the channels from start to the last one: start 1 of 3 channels gives 2.
  LayerSpec hi{"Fetch", "hi", {"data"}, {"hi"}, {"1", "-1"}};
  hi.params["start"] = 1;
  hi.params["fetch_cnt"] = -1;
  spec.layers.push_back(lo);
  spec.layers.push_back(hi);
  spec.layers.push_back(test_layers::Affine("lo2", "lo", "lo2", 2, 7));
  spec.layers.push_back(test_layers::Sum("out", "lo2", "hi", "out"));
  spec.outputs = {"out", "hi"};
  return spec;
}

// The same net described through the C API.
VqnModelDescHandle Describe(const ModelSpec& spec) {
  VqnModelDescHandle desc = nullptr;
  // EXPECT rather than ASSERT, here and in the other helpers that return a value: a fatal
  // assertion expands to a plain return and compiles only in a void function.
  EXPECT_EQ(MISTRA_VqnGetModelDesc(&desc), VQN_OK);
  for (const auto& layer : spec.layers) {
    // Both arrays borrow the strings inside spec, so spec has to stay unchanged until the call
    // that reads them is done.
    std::vector<const char*> params, bottoms;
    for (const auto& t : layer.tokens) params.push_back(t.c_str());
    for (const auto& b : layer.inputs) bottoms.push_back(b.c_str());
    // The weight size is passed in bytes, so the count of floats is multiplied by 4; the weights
    // travel as their raw memory.
    EXPECT_EQ(MISTRA_VqnModelDescAddLayerWithBin(
                  desc, layer.type.c_str(), static_cast<int32_t>(params.size()), params.data(),
                  static_cast<int32_t>(layer.weights.size() * sizeof(float)),
                  reinterpret_cast<const uint8_t*>(layer.weights.data()), static_cast<int32_t>(bottoms.size()),
                  bottoms.data(), 0, nullptr, layer.name.c_str()),
              VQN_OK);
  }
  return desc;
}

// Parameters for one create call together with the storage they point to. The param holds
// addresses inside this object's vectors and two strings it frees itself, so an instance must not
// be copied and has to outlive the calls that take its param.
struct Engine {
  std::vector<const char*> inputs{"data"};
  std::vector<const char*> outputs{"out", "hi"};
  VqnModelEngineParam_ param{};

  Engine(const std::string& model, const std::string& weights, int32_t mode = VQNRUNNINGMODE_C) {
    // An empty path becomes a null pointer, which is how a test leaves the files out and sets
    // model_desc instead. The duplicates belong to this object and are released in the destructor.
    param.model_file = model.empty() ? nullptr : strdup(model.c_str());
    param.weights_file = weights.empty() ? nullptr : strdup(weights.c_str());
    param.input_names = inputs.data();
    param.input_count = 1;
    param.output_names = outputs.data();
    // The count is fixed at 2 here. A test that changes the list of outputs has to set the count
    // and the pointer again.
    param.output_count = 2;
    param.enable_inplace = 1;
    param.input_dims = &kInput;
    param.running_mode = mode;
    param.input_data_type = VQN_FP32_NCHW;
    param.output_data_type = VQN_FP32_NCHW;
  }
  ~Engine() {
    std::free(const_cast<char*>(param.model_file));
    std::free(const_cast<char*>(param.weights_file));
  }
};

// The fixed seed makes each call return the same 2 · 3 · 3 · 5 = 90 values, which lets Run and
// Expected each call it without passing the data around.
std::vector<float> Input() { return testing::SeededValues(3, size_t(kInput.n) * kInput.c * kInput.h * kInput.w, 4); }

// The evaluator's two outputs as floats.
std::vector<std::vector<float>> Expected() {
  testing::Evaluator evaluator;
  test_layers::AddReferences(evaluator);
  auto blobs = evaluator.Run(BranchingNet(), {{"data", testing::FromFloats(Input(), 2, 3, 3, 5)}});
  // The order, out before hi, matches Engine's output names and the buffers in Run, because
  // results are compared by position.
  return {testing::ToFloats(blobs.at("out")), testing::ToFloats(blobs.at("hi"))};
}

// The size checks are fatal so that the loops do not index past a shorter result. They end only
// this helper; the calling test goes on.
void ExpectNear(const std::vector<std::vector<float>>& got, const std::vector<std::vector<float>>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t o = 0; o < got.size(); ++o) {
    ASSERT_EQ(got[o].size(), want[o].size());
    for (size_t i = 0; i < got[o].size(); ++i) EXPECT_NEAR(got[o][i], want[o][i], 1e-5) << o << ":" << i;
  }
}

// Gives each test a fresh context without workers. A test that needs workers calls Open again,
// which replaces the context, so engines made in the old one must be destroyed before that.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_layers::Register();
    folder_ = test_support::Home() / "models";
    Open(0);
  }
  void TearDown() override {
    if (context_) {
      EXPECT_EQ(MISTRA_VqnUninitialize(context_), VQN_OK);
    }
    CoreConfig().SetCoreConfigFile("");
  }
  void Open(int workers) {
    if (context_) {
      ASSERT_EQ(MISTRA_VqnUninitialize(context_), VQN_OK);
      // Cleared before the new initialisation, so that if it fails early TearDown does not close
      // the old context a second time.
      context_ = nullptr;
    }
    VqnInitParam_* init = nullptr;
    ASSERT_EQ(MISTRA_VqnGetInitParam4CPU(0, &init), VQN_OK);
    // The number of workers is read from the parameters at initialisation, so it has to be set
    // before that call; changing it later takes a new context.
    init->parallel_task_count = workers;
    ASSERT_EQ(MISTRA_VqnInitialize(init, &context_), VQN_OK);
  }
  // Runs once (or `runs` times) and returns the two outputs of the last run.
  std::vector<std::vector<float>> Run(VqnEngineHandle engine, int runs = 1) {
    std::vector<float> input = Input();
    // Both outputs are 2 images of 2 channels of 3 × 5, or 60 floats. The buffers are reused
    // between runs, so what is returned comes from the last one.
    std::vector<float> out(size_t(2) * 2 * 3 * 5), hi(size_t(2) * 2 * 3 * 5);
    for (int i = 0; i < runs; ++i) {
      void* inputs[] = {input.data()};
      void* outputs[] = {out.data(), hi.data()};
      EXPECT_EQ(MISTRA_VqnModelEngineDoProcess(engine, inputs, outputs), VQN_OK);
    }
    return {out, hi};
  }
  std::vector<std::vector<float>> RunOnce(Engine& setup) {
    VqnEngineHandle engine = nullptr;
    EXPECT_EQ(MISTRA_VqnModelEngineCreate(context_, &setup.param, &engine), VQN_OK);
    // An empty result makes the size check in ExpectNear fail, so a failed create shows up as a
    // test failure instead of a run on a null handle.
    if (!engine) return {};
    auto result = Run(engine);
    EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_OK);
    return result;
  }

  fs::path folder_;
  VqnContextHandle context_ = nullptr;
};

TEST_F(EngineTest, RunsOneNetFromEveryFormAgainstTheEvaluator) {
  const auto spec = BranchingNet();
  const auto want = Expected();
  struct Form {
    const char* name;
    testing::WrittenModel model;
  };
  // The same net in both file formats, plain and enciphered: once for the line form, twice for the
  // JSON form.
  const Form forms[] = {
      {"line", testing::WriteLineModel(spec, folder_, "line")},
      {"json", testing::WriteJsonModel(spec, folder_, "json")},
      {"line.en", testing::WriteLineModel(spec, folder_, "once", Cipher::kOnce)},
      {"json.en2", testing::WriteJsonModel(spec, folder_, "twice", Cipher::kTwice)},
  };
  std::vector<std::vector<float>> first;
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    Engine setup(form.model.model, form.model.weights);
    auto got = RunOnce(setup);
    ExpectNear(got, want);
    // The first form sets the reference. The evaluator is matched within 1e-5, but the forms have
    // to agree exactly, which shows that parameters and weights arrive unchanged whichever way
    // they are read.
    if (first.empty()) first = got;
    EXPECT_EQ(got, first);
  }
  // Both paths are empty, so the net comes from model_desc alone.
  Engine described("", "");
  described.param.model_desc = Describe(spec);
  auto got = RunOnce(described);
  ExpectNear(got, want);
  EXPECT_EQ(got, first);
}

// Models that cannot be run are refused at load, each with its own code.
TEST_F(EngineTest, RefusesBrokenModels) {
  struct Case {
    const char* name;
    const char* text;
    int code;
  };
  // A layer line gives type, name, input count, output count, then the blob names: "TestSum a 2 1
  // data b a" reads data and b and produces a. In "cycle" a waits for b and b for a, so neither
  // can be placed. In "short" the header announces 3 while a single layer line follows.
  const Case cases[] = {
      {"cycle", "3 3\nInput data 1 1 data data\nTestSum a 2 1 data b a\nTestSum b 2 1 data a b\n", VQN_ERR_NO_PRODUCER},
      {"self", "2 2\nInput data 1 1 data data\nTestSum out 2 1 data out out\n", VQN_ERR_NO_PRODUCER},
      {"unknown", "2 2\nInput data 1 1 data data\nNoSuch out 1 1 data out\n", VQN_ERR_NOT_SUPPORTED},
      {"short", "3 3\nInput data 1 1 data data\n", VQN_ERR_MODEL_PARAM},
      {"no input", "1 1\nTestSum out 2 1 x y out\n", VQN_ERR_INTERNAL},
  };
  for (const auto& c : cases) {
    auto path = folder_ / (std::string(c.name) + ".param");
    test_support::WriteFile(path, c.text);
    Engine setup(path.string(), "");
    // Assigning the vector may move its storage, so the pointer and the count in param are
    // refreshed after it.
    setup.outputs = {"out"};
    setup.param.output_names = setup.outputs.data();
    setup.param.output_count = 1;
    VqnEngineHandle engine = nullptr;
    EXPECT_EQ(MISTRA_VqnModelEngineCreate(context_, &setup.param, &engine), c.code) << c.name;
    // Create can fail and still hand back an engine that holds the failed load, so destroying it
    // is part of the contract after an error too.
    EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_OK);
  }
  Engine trt("", "", VQNRUNNINGMODE_TRT);
  Engine openvino("", "", VQNRUNNINGMODE_OPENVINO);
  // The handle starts as a non-null dummy, so the null check below shows that refusing these modes
  // clears it, unlike a failed load.
  VqnEngineHandle engine = reinterpret_cast<VqnEngineHandle>(1);
  EXPECT_EQ(MISTRA_VqnModelEngineCreate(context_, &trt.param, &engine), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(MISTRA_VqnModelEngineCreate(context_, &openvino.param, &engine), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(engine, nullptr);
}

TEST_F(EngineTest, AnswersAvailabilityConfigurationAndItsRequirement) {
  auto model = testing::WriteLineModel(BranchingNet(), folder_, "answers");
  Engine setup(model.model, model.weights);
  // The start values differ from the expected answers, so a call that wrote nothing would fail the
  // checks.
  int32_t available = -1, limit = 0;
  ASSERT_EQ(MISTRA_VqnModelEngineIsModelAvailable(context_, &setup.param, &available, &limit), VQN_OK);
  EXPECT_EQ(available, 1);
  EXPECT_EQ(limit, -1);
  // A missing model file is an answer, not an error: the call returns VQN_OK and reports 0 through
  // available.
  Engine missing(model.model.string() + ".none", "");
  available = limit = 5;
  EXPECT_EQ(MISTRA_VqnModelEngineIsModelAvailable(context_, &missing.param, &available, &limit), VQN_OK);
  EXPECT_EQ(available, 0);

  VqnEngineHandle engine = nullptr;
  ASSERT_EQ(MISTRA_VqnModelEngineCreate(context_, &setup.param, &engine), VQN_OK);
  // Configuration is addressed by layer name: lo2 exists in the net, nobody does not.
  EXPECT_EQ(MISTRA_VqnModelEngineConfig(engine, "lo2", "anything"), VQN_OK);
  EXPECT_EQ(MISTRA_VqnModelEngineConfig(engine, "nobody", "anything"), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(MISTRA_VqnModelEngineClearCalcCache(engine), VQN_OK);
  VqnCalcResourceRequirement first, second;
  // The requirement is asked of the implementation class, so the opaque handle is cast back to it.
  // Asking twice must give the same size, and the run afterwards shows that neither the query nor
  // the cleared cache disturbed the engine.
  auto* impl = static_cast<VqnModelEngineImpl*>(engine);
  ASSERT_EQ(impl->GetCalcResourceRequirement(first), VQN_OK);
  ASSERT_EQ(impl->GetCalcResourceRequirement(second), VQN_OK);
  EXPECT_TRUE(first.computed);
  EXPECT_GT(first.tensorBytes, 0u);
  EXPECT_EQ(first.tensorBytes, second.tensorBytes);
  ExpectNear(Run(engine), Expected());
  EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_OK);
}

TEST_F(EngineTest, AnswersOutputShapes) {
  auto model = testing::WriteLineModel(BranchingNet(), folder_, "shapes");
  Engine setup(model.model, model.weights);
  VqnEngineHandle engine = nullptr;
  ASSERT_EQ(MISTRA_VqnModelEngineCreate(context_, &setup.param, &engine), VQN_OK);
  VqnBlobDimension_ dim{-1, -1, -1, -1};
  ASSERT_EQ(MISTRA_VqnModelEngineGetBlobDimension(engine, "hi", &dim), VQN_OK);
  EXPECT_EQ(dim.n, 2);
  EXPECT_EQ(dim.c, 2);
  EXPECT_EQ(dim.h, 3);
  EXPECT_EQ(dim.w, 5);
  // The blob data is the net's input, not one of its outputs. The call still succeeds but leaves
  // the caller's structure as it was, so callers cannot tell this from the return code.
  VqnBlobDimension_ untouched{9, 9, 9, 9};
  ASSERT_EQ(MISTRA_VqnModelEngineGetBlobDimension(engine, "data", &untouched), VQN_OK);
  EXPECT_EQ(untouched.c, 9);
  EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_OK);
  // A second destroy of the same handle has to be recognised and refused with its own code.
  EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_ERR_ILLEGAL_HANDLE);
}

TEST_F(EngineTest, TwoEnginesShareAContextWithTheSameBits) {
  auto model = testing::WriteJsonModel(BranchingNet(), folder_, "shared");
  // Kept across the four combinations of workers and memory reuse, so the results must be
  // bit-identical between settings and not just between the two engines.
  std::vector<std::vector<float>> reference;
  for (int workers : {0, 4}) {
    for (const char* reuse : {"1", "0"}) {
      SCOPED_TRACE(std::string("workers ") + std::to_string(workers) + " reuse " + reuse);
      // Set before the context and engines are made, so that they are built under the chosen
      // setting.
      CoreConfig().SetKVConfig("enable_mem_reuse", reuse);
      Open(workers);
      Engine setup(model.model, model.weights);
      VqnEngineHandle a = nullptr, b = nullptr;
      ASSERT_EQ(MISTRA_VqnModelEngineCreate(context_, &setup.param, &a), VQN_OK);
      ASSERT_EQ(MISTRA_VqnModelEngineCreate(context_, &setup.param, &b), VQN_OK);
      std::vector<std::vector<float>> from_a, from_b;
      // Both engines run 40 times at once on one context. No fatal assertion may stand between
      // here and the join: it would return and destroy a joinable thread, which terminates the
      // process. from_b may be read only after the join.
      std::thread other([&] { from_b = Run(b, 40); });
      from_a = Run(a, 40);
      other.join();
      EXPECT_EQ(from_a, from_b);
      if (reference.empty()) reference = from_a;
      EXPECT_EQ(from_a, reference);
      EXPECT_EQ(MISTRA_VqnModelEngineDestroy(a), VQN_OK);
      EXPECT_EQ(MISTRA_VqnModelEngineDestroy(b), VQN_OK);
    }
  }
  ExpectNear(reference, Expected());
}

// With memory reuse the cache holds every tensor of a run; without it the tensors keep their buffers.
TEST_F(EngineTest, AllocatesNoTensorMemoryAfterTheFirstRun) {
  auto model = testing::WriteLineModel(BranchingNet(), folder_, "steady");
  for (const char* reuse : {"1", "0"}) {
    SCOPED_TRACE(reuse);
    CoreConfig().SetKVConfig("enable_mem_reuse", reuse);
    Engine setup(model.model, model.weights);
    VqnEngineHandle engine = nullptr;
    ASSERT_EQ(MISTRA_VqnModelEngineCreate(context_, &setup.param, &engine), VQN_OK);
    // The first run is left out of the count because it is the one allowed to allocate.
    Run(engine);
    // Taken between the first run and five more; the counter must not move in either setting,
    // though the reason differs as described above.
    uint64_t allocations = VqnMem::allocation_count();
    ExpectNear(Run(engine, 5), Expected());
    EXPECT_EQ(VqnMem::allocation_count(), allocations);
    EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_OK);
  }
}

TEST_F(EngineTest, ReusesAPooledNetButNeverAFailedOne) {
  auto spec = BranchingNet();
  auto model = testing::WriteLineModel(spec, folder_, "pooled");
  auto* context = static_cast<VqnContext*>(context_);
  // The pool belongs to the context's resource manager, so this reference is good only while
  // context_ stays open; calling Open in this test would leave it dangling.
  auto& pool = *context->resource_mgr()->net_pool;
  {
    Engine setup(model.model, model.weights);
    RunOnce(setup);
  }
  // Destroying the engine in RunOnce gives its net back to the pool, hence one entry.
  EXPECT_EQ(pool.pooled_count(), 1u);
  // Without its files the net can only come from the pool.
  fs::rename(model.model, model.model.string() + ".away");
  fs::rename(model.weights, model.weights.string() + ".away");
  {
    Engine setup(model.model, model.weights);
    ExpectNear(RunOnce(setup), Expected());
  }
  // Still one: the second engine took the pooled net out and gave the same one back, without
  // adding another.
  EXPECT_EQ(pool.pooled_count(), 1u);

  // A short weights file fails the load; the failed net is not offered again once the file is whole.
  auto broken = testing::WriteLineModel(spec, folder_, "broken");
  std::string bytes = testing::WeightBytes(spec);
  // Four bytes less is one float missing at the end, so the shortage shows up only when the last
  // weights are read.
  test_support::WriteFile(broken.weights, bytes.substr(0, bytes.size() - 4));
  {
    Engine setup(broken.model, broken.weights);
    VqnEngineHandle engine = nullptr;
    EXPECT_EQ(MISTRA_VqnModelEngineCreate(context_, &setup.param, &engine), VQN_ERR_MODEL_FILE);
    // Fatal, because the failed engine has to exist to be destroyed, and it is this destroy that
    // must not put its net into the pool.
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_OK);
  }
  EXPECT_EQ(pool.pooled_count(), 1u);
  test_support::WriteFile(broken.weights, bytes);
  Engine setup(broken.model, broken.weights);
  ExpectNear(RunOnce(setup), Expected());

  // Another input shape shapes another net: it is loaded afresh, and its files are gone.
  Engine other(model.model, model.weights);
  // Same paths, other dimensions: had the pool matched by path alone, this create would succeed
  // with a net shaped for 2 × 3 × 3 × 5.
  VqnBlobDimension_ wider{1, 3, 3, 6};
  other.param.input_dims = &wider;
  VqnEngineHandle engine = nullptr;
  EXPECT_EQ(MISTRA_VqnModelEngineCreate(context_, &other.param, &engine), VQN_ERR_MODEL_FILE);
  EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_OK);
}

TEST_F(EngineTest, BlockedVectorModesMakeTheDefaultPlain) {
  Json::Value config;
  // Requiring an unreachable system version turns both vector modes off even on a processor that
  // has them, so the outcome does not depend on the machine.
  config["running_mode_config"] = Json::Value(Json::arrayValue);
  for (const char* mode : {"VQNRUNNINGMODE_AVX", "VQNRUNNINGMODE_AVX512"}) {
    Json::Value element;
    element["running_mode"] = mode;
    element["min_sys_version"]["major"] = 1000000;  // no system is that new
    config["running_mode_config"].append(element);
  }
  auto path = test_support::Home() / "core.json";
  test_support::WriteFile(path, config.toStyledString());
  ASSERT_EQ(MISTRA_VqnSetCoreConfigFile(path.c_str()), VQN_OK);
  EXPECT_FALSE(VqnDevInfo::IsSupportAVX2(nullptr));
  EXPECT_FALSE(VqnDevInfo::IsSupportAVX512(nullptr));

  auto model = testing::WriteLineModel(BranchingNet(), folder_, "default");
  Engine setup(model.model, model.weights, VQNRUNNINGMODE_DEFAULT);
  VqnEngine* engine = nullptr;
  ASSERT_EQ(CreateVqnModelEngine(static_cast<VqnContext*>(context_), &setup.param, &engine), VQN_OK);
  // The default mode is resolved while the engine is created, so params() already shows the
  // concrete mode. The configuration therefore has to be in place before the create call.
  EXPECT_EQ(static_cast<VqnModelEngineImpl*>(engine)->params().running_mode, VQNRUNNINGMODE_C);
  ExpectNear(Run(engine), Expected());
  EXPECT_EQ(DestroyVqnEngine(engine), VQN_OK);
}

TEST_F(EngineTest, PerformanceDumpNamesEveryLayer) {
  auto dumps = test_support::Home() / "perf";
  EnablePerfDump(2);
  SetPerfDumpDir(dumps.string());
  // RunOnce makes a single process call, yet with a count of 3 the dump must hold three records.
  SetPerfCount(3);
  auto model = testing::WriteLineModel(BranchingNet(), folder_, "perf");
  Engine setup(model.model, model.weights);
  ExpectNear(RunOnce(setup), Expected());
  // These settings are not tied to the engine, so they are put back before the first fatal
  // assertion below, which could otherwise leave them on for later tests.
  EnablePerfDump(0);
  SetPerfCount(1);
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dumps))
    if (entry.is_regular_file()) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0].filename().string().find("@detail.json"), std::string::npos);
  Json::Value dump;
  std::ifstream in(files[0]);
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &dump, nullptr));
  EXPECT_EQ(dump["origin_record"].size(), 3u);
  // Besides the four computed layers the averages list one SyncToCustomBuff entry for each of the
  // two outputs, which BranchingNet itself does not contain.
  const Json::Value& layers = dump["avg_record"]["cost_by_layer"];
  for (const char* name : {"lo", "hi", "lo2", "out", "SyncToCustomBuff_out", "SyncToCustomBuff_hi"})
    EXPECT_TRUE(layers.isMember(name)) << name;
  EXPECT_TRUE(dump["avg_record"]["cost_by_type"].isMember("TestAffine"));
}

}  // namespace
}  // namespace vqn

namespace vqn {
namespace {

// The harness the layer families use, on the runtime's own layers and the test layers.
TEST(LayerCheck, ComparesEveryModeWithTheEvaluator) {
  test_layers::Register();
  testing::Evaluator evaluator;
  test_layers::AddReferences(evaluator);
  std::vector<testing::LayerCase> cases;
  // Each case is a layer and its input shapes as n, c, h, w. The channel count given to Affine has
  // to equal the c of its input, 3 here.
  cases.push_back({test_layers::Affine("a", "in0", "out", 3, 5), {{"in0", 2, 3, 3, 5}}});
  cases.push_back({test_layers::Sum("s", "in0", "in1", "out"), {{"in0", 2, 2, 3, 7}, {"in1", 2, 2, 3, 7}}});
  // Start 1 and count 2 of 4 channels select channels 1 and 2, leaving one out at either end.
  cases.push_back({{"Fetch", "f", {"in0"}, {"out"}, {"1", "2"}}, {{"in0", 2, 4, 1, 9}}});
  // The list of modes depends on the processor, so a pass covers only the modes this machine can
  // run.
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    for (const auto& c : cases) {
      auto result = testing::CheckLayer(c, evaluator, mode);
      // The code tells whether the layer ran; the message must be empty as well for the case to
      // pass.
      EXPECT_EQ(result.code, VQN_OK) << c.layer.type << " in mode " << mode << ": " << result.message;
      EXPECT_TRUE(result.message.empty()) << c.layer.type << " in mode " << mode << ": " << result.message;
    }
  }
}

}  // namespace
}  // namespace vqn
