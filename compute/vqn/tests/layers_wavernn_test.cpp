/*
 * Checks the WaveRnn layer sample for sample against a reference built here from dense stages and
 * two gated recurrent cells. Generator lays out one flat weight array and runs the stages; Block
 * loads that same array into a real layer through its parameter, weight and device steps. Both
 * keep cell state between calls, so they must see the same calls in the same order. Each call is
 * preceded by the same std::srand seed on both sides, because the draws come from the process-wide
 * std::rand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/tests/recurrent_cases.h"

// The waveform generator against a double-precision run of its stages that draws from the same seeded `rand`.
namespace vqn {
namespace {

// The residual sums in Generator::Run need the input stage and both cells to share the width
// kHidden.
constexpr int kFeatures = 3, kAux = 2, kHidden = 8, kFc1 = 12, kFc2 = 9, kClasses = 5;

// A fully connected stage over borrowed weights: one row of inputs per output, then one bias per
// output. With 10 inputs and 12 outputs the biases start at 120 and the stage takes 132 floats.
struct Dense {
  int inputs, outputs;
  const float* w;
  std::vector<double> operator()(const std::vector<double>& x) const {
    std::vector<double> y(outputs);
    for (int o = 0; o < outputs; ++o) {
      y[o] = w[outputs * inputs + o];
      for (int i = 0; i < inputs; ++i) y[o] += w[o * inputs + i] * x[i];
    }
    return y;
  }
  size_t size() const { return size_t(outputs) * inputs + outputs; }
};

// A gated recurrent unit whose state h starts at zero and lasts across Step calls. Its weights
// hold three input matrices, three state matrices and six bias rows, the groups of three ordered
// reset, update, candidate. It borrows w, which must be set before Step.
struct Cell {
  int inputs, units;
  const float* w;
  std::vector<double> h = std::vector<double>(units, 0.0);
  std::vector<double> Step(const std::vector<double>& x) {
    // Finds row k of a block: 0 to 2 are input matrices, 3 to 5 state matrices. With 10 inputs and
    // 8 units, row 2 of block 4 starts at 240 + 64 + 16 = 320.
    auto row = [&](int block, int k, int width, const std::vector<double>& v) {
      const float* r = w + (block < 3 ? block * units * inputs + k * inputs
                                      : 3 * units * inputs + (block - 3) * units * units + k * units);
      double sum = 0;
      for (int i = 0; i < width; ++i) sum += r[i] * v[i];
      return sum;
    };
    const float* bias = w + 3 * units * (inputs + units);
    // The new state is built apart because every unit's gates read the whole old state.
    std::vector<double> next(units);
    for (int k = 0; k < units; ++k) {
      auto s = [](double v) { return 1 / (1 + std::exp(-v)); };
      double r = s(bias[k] + bias[3 * units + k] + row(0, k, inputs, x) + row(3, k, units, h));
      double z = s(bias[units + k] + bias[4 * units + k] + row(1, k, inputs, x) + row(4, k, units, h));
      // The reset gate scales the state product together with its bias, after the multiplication,
      // not the state before it.
      double n =
          std::tanh(bias[2 * units + k] + row(2, k, inputs, x) + r * (bias[5 * units + k] + row(5, k, units, h)));
      // The update gate weighs the old state: z near 1 keeps h, z near 0 replaces it with the
      // candidate.
      next[k] = z * h[k] + (1 - z) * n;
    }
    return h = next;
  }
  size_t size() const { return 3 * size_t(units) * (inputs + units) + 6 * size_t(units); }
};

std::vector<double> Join(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Owns the weights that its stages point into, so a copied Generator would still read the
// original's array. Only the two cells carry state from one Run to the next.
struct Generator {
  std::vector<float> weights;
  Dense input{1 + kFeatures + kAux, kHidden, nullptr};
  Cell cell1{kHidden, kHidden, nullptr}, cell2{kHidden + kAux, kHidden, nullptr};
  Dense fc1{kHidden + kAux, kFc1, nullptr}, fc2{kFc1 + kAux, kFc2, nullptr}, fc3{kFc2, kClasses, nullptr};

  explicit Generator(uint32_t seed) {
    size_t total = input.size() + cell1.size() + cell2.size() + fc1.size() + fc2.size() + fc3.size();
    weights = testing::SeededValues(seed, total, 0.8f);
    const float* at = weights.data();
    // Hands out consecutive slices in the order the layer reads them: 56, 432, 480, 132, 135 and
    // 50 floats, 1285 in all. Changing this order breaks the match with the layer.
    for (auto* part : {&input.w, &cell1.w, &cell2.w, &fc1.w, &fc2.w, &fc3.w}) {
      *part = at;
      at += part == &input.w   ? input.size()
            : part == &cell1.w ? cell1.size()
            : part == &cell2.w ? cell2.size()
            : part == &fc1.w   ? fc1.size()
            : part == &fc2.w   ? fc2.size()
                               : fc3.size();
    }
  }

  // One call: the samples of every step, feedback from 0, the cells carrying on.
  std::vector<float> Run(const recurrent_cases::Sequence& condition, const recurrent_cases::Sequence& aux) {
    std::vector<float> samples;
    // The fed-back sample restarts at 0 on every call, although the cells do not.
    double previous = 0;
    auto relu = [](std::vector<double> v) {
      for (double& x : v) x = std::max(x, 0.0);
      return v;
    };
    for (int t = 0; t < condition.c; ++t) {
      std::vector<double> cond(condition.step(0, t), condition.step(0, t) + kFeatures), a[4];
      // Each step's auxiliary row is cut into four slices of kAux values, for the input stage, the
      // second cell, fc1 and fc2 in turn.
      for (int k = 0; k < 4; ++k) a[k].assign(aux.step(0, t) + k * kAux, aux.step(0, t) + (k + 1) * kAux);
      std::vector<double> x = input(Join(Join({previous}, cond), a[0]));
      std::vector<double> h1 = cell1.Step(x), r1(kHidden), r2(kHidden);
      // Each cell's output is added to its own input, leaving out the auxiliary slice joined on
      // for the second cell.
      for (int i = 0; i < kHidden; ++i) r1[i] = x[i] + h1[i];
      std::vector<double> h2 = cell2.Step(Join(r1, a[1]));
      for (int i = 0; i < kHidden; ++i) r2[i] = r1[i] + h2[i];
      // The auxiliary slices are joined after the rectifier, so their negative values reach the
      // next stage; the logits are not rectified.
      std::vector<double> logits = fc3(relu(fc2(Join(relu(fc1(Join(r2, a[2]))), a[3]))));
      double sum = 0;
      for (double l : logits) sum += std::exp(l);
      // One draw per step, from 0.00 to 1.00 in hundredths. Another call to rand on either side
      // would shift all later draws.
      double u = (std::rand() % 101) / 100.0;
      // This 0 stands when no share exceeds the draw, as with u = 1.00.
      previous = 0;
      // Each class's own share is compared with the draw, not a running sum. Shares 0.1, 0.3, 0.2,
      // 0.25, 0.15 with u = 0.22 pick class 1.
      for (int j = 0; j < kClasses; ++j)
        if (std::exp(logits[j]) / sum > u) {
          // Spreads the classes evenly over -1 to 1: classes 0 to 4 give -1, -0.5, 0, 0.5 and 1.
          previous = 2.0 * j / (kClasses - 1) - 1;
          break;
        }
      samples.push_back(float(previous));
    }
    return samples;
  }
};

// Sizes must agree with Generator's stages; input counts include the joined auxiliary slice, such
// as 12 + 2 for fc2.
Json::Value Params() {
  Json::Value p;
  p["I_num_input"] = 1 + kFeatures + kAux;
  p["I_num_output"] = kHidden;
  p["rnn1_num_input"] = kHidden;
  p["rnn1_num_output"] = kHidden;
  p["rnn2_num_input"] = kHidden + kAux;
  p["rnn2_num_output"] = kHidden;
  p["fc1_num_input"] = kHidden + kAux;
  p["fc1_num_output"] = kFc1;
  p["fc2_num_input"] = kFc1 + kAux;
  p["fc2_num_output"] = kFc2;
  p["fc3_num_input"] = kFc2;
  p["fc3_num_output"] = kClasses;
  return p;
}

// Wraps a registry-made layer with its own resource. Construction stops at the first failing step
// and keeps its code, so check code() before Run.
class Block {
 public:
  Block(VqnRunningMode_ mode, const Json::Value& params, const std::vector<float>& weights) {
    VqnLayerMapInit();
    layer_ = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode).at("WaveRnn")();
    layer_->layer_name = "wave";
    Json::Value description;
    description["layer_param"] = params;
    if ((code_ = layer_->LoadParamJson(description, true)) != VQN_OK) return;
    std::istringstream stream(recurrent_cases::Bytes(weights));
    if ((code_ = layer_->LoadBin(stream)) != VQN_OK) return;
    code_ = layer_->SyncParamToDev();
  }
  int code() const { return code_; }
  VqnLayer& layer() { return *layer_; }

  int Run(const recurrent_cases::Sequence& condition, const recurrent_cases::Sequence& aux, std::vector<float>& out) {
    VqnTensorList inputs, outputs{std::make_shared<VqnTensor>()};
    for (const auto* s : {&condition, &aux}) {
      auto tensor = std::make_shared<VqnTensor>();
      // Steps go on the channel axis and the values of a step along the width.
      tensor->SetDimension(s->n, s->w, 1, s->c);
      tensor->SyncFromCustomBuff(resource_, VQN_FP32_NCHW, VQN_FP32_NCHW, s->values.data());
      inputs.push_back(tensor);
    }
    // The preparing pass must succeed before the computing one, and the first failure is returned
    // with out untouched.
    int ret = layer_->Forward(resource_, true, inputs, outputs);
    if (ret == VQN_OK) ret = layer_->Forward(resource_, false, inputs, outputs);
    if (ret != VQN_OK) return ret;
    out.assign(condition.c, 0.0f);
    return outputs[0]->SyncToCustomBuff(resource_, VQN_FP32_NCHW, out.data());
  }

 private:
  int code_ = VQN_OK;
  VqnLayerPtr layer_;
  // Declared before resource_, whose initialiser uses it; members are initialised in declaration
  // order.
  std::shared_ptr<VqnRTResourceMgr> manager_ = CreateVqnRTResourceMgr(nullptr);
  VqnResourcePtr resource_ = manager_->CreateRTResource(0);
};

TEST(WaveRnnBlock, DrawsTheEvaluatorsSamplesOverCallsAndStartsAgainAfterAClear) {
  std::vector<VqnRunningMode_> modes{VQNRUNNINGMODE_C};
  if (VqnDevInfo::IsSupportAVX2(nullptr)) modes.push_back(VQNRUNNINGMODE_AVX);
  for (auto mode : modes) {
    // Reference and block are both made anew for each mode, so their cells start from zero
    // together.
    Generator reference(3);
    Block block(mode, Params(), reference.weights);
    ASSERT_EQ(block.code(), 0) << mode;
    for (int call = 0; call < 3; ++call) {
      // The auxiliary width 9 leaves one value unused.
      auto condition = recurrent_cases::SeededSequence(10 + call, 1, 6, kFeatures);
      auto aux = recurrent_cases::SeededSequence(20 + call, 1, 6, 4 * kAux + 1);
      std::vector<float> got;
      std::srand(100 + call);
      ASSERT_EQ(block.Run(condition, aux, got), 0) << mode;
      std::srand(100 + call);
      // Exact equality works because samples are class values that a float holds exactly, not
      // rounded sums.
      EXPECT_EQ(got, reference.Run(condition, aux)) << "mode " << mode << " call " << call;
      EXPECT_GT(std::set<float>(got.begin(), got.end()).size(), 1u) << "the draws should vary";
    }
    // A clear starts the cells again: the first call's samples come out as they did from a fresh generator.
    ASSERT_EQ(block.layer().ClearCalcCache(), 0);
    // Seeds 10, 20 and 100 repeat call 0, so leftover cell state in the block would show against
    // this zeroed generator.
    Generator fresh(3);
    auto condition = recurrent_cases::SeededSequence(10, 1, 6, kFeatures);
    auto aux = recurrent_cases::SeededSequence(20, 1, 6, 4 * kAux + 1);
    std::vector<float> got;
    std::srand(100);
    ASSERT_EQ(block.Run(condition, aux, got), 0);
    std::srand(100);
    EXPECT_EQ(got, fresh.Run(condition, aux)) << mode;
  }
}

TEST(WaveRnnBlock, RefusesMissingSizesShortWeightsBatchesAndTheLineForm) {
  Generator reference(3);
  Json::Value missing = Params();
  missing.removeMember("I_num_input");
  EXPECT_EQ(Block(VQNRUNNINGMODE_C, missing, reference.weights).code(), VQN_ERR_MODEL_PARAM);
  auto weights = reference.weights;
  // One float short, 1284 instead of 1285, so loading the weights must fail.
  weights.pop_back();
  EXPECT_EQ(Block(VQNRUNNINGMODE_C, Params(), weights).code(), VQN_ERR_MODEL_FILE);
  Block block(VQNRUNNINGMODE_C, Params(), reference.weights);
  std::vector<float> out;
  // Two sequences at once are refused as unsupported; below, three condition steps against two
  // auxiliary steps are an invalid input.
  EXPECT_EQ(
      block.Run(recurrent_cases::SeededSequence(1, 2, 3, kFeatures), recurrent_cases::SeededSequence(1, 2, 3, 8), out),
      VQN_ERR_NOT_SUPPORTED);
  EXPECT_EQ(
      block.Run(recurrent_cases::SeededSequence(1, 1, 3, kFeatures), recurrent_cases::SeededSequence(1, 1, 2, 8), out),
      VQN_ERR_INVALID_PARAM);
  VqnTokenList tokens;
  EXPECT_EQ(block.layer().LoadParam(tokens, true), VQN_ERR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace vqn
