/*
 * Seeded produces one set of float weights twice, as the blocks of Reference and as the stream for
 * the layer, and WeightScales derives the multipliers for the layer's table. Int8Run loads the
 * layer, codes the input, runs it and turns the output codes back into floats. The reference is
 * fed through Dequantised, so the rounding of the input is not counted as an error of the layer.
 * Both sides carry state between calls and must be given the same calls in the same order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/quantize.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/layers/lstm/lstm_int8.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/tests/recurrent_cases.h"

// The LSTM of the int8 running modes against a double-precision LSTM of the float weights: the input codes stand for
// the values the reference gets, and the output codes, read with the layer's output scale, stay within the
// quantisation error.
namespace vqn {
namespace {

using recurrent_cases::Sequence;

struct Reference {
  int inputs, units, directions;
  // Within each group the order is input gate, forget gate, candidate, output gate. Direction d
  // starts at block 16 * d, so the recurrent forget weights of direction 1 are block 16 + 4 + 1 =
  // 21.
  std::vector<std::vector<double>> blocks;  // per direction: 4 input, 4 recurrent, 4 + 4 biases
  std::vector<std::vector<double>> hidden, cell;

  Sequence Run(const Sequence& in) {
    // The state is zeroed once, on the first call, and nothing here resets it; a fresh start needs
    // a new Reference.
    if (hidden.empty()) hidden = cell = std::vector<std::vector<double>>(directions, std::vector<double>(units));
    Sequence out{1, in.c, units * directions, std::vector<float>(size_t(in.c) * units * directions)};
    for (int d = 0; d < directions; ++d) {
      const auto* b = &blocks[d * 16];
      for (int n = 0; n < in.c; ++n) {
        // Direction 1 walks from the last step to the first but writes its output at step t, so
        // both halves of an output row belong to the same input step. With five steps its first t
        // is 4.
        int t = d == 0 ? n : in.c - 1 - n;
        // Collects the new row apart, because every unit still reads the old `hidden[d]`. The cell
        // can be updated in place, as unit j reads only its own cell.
        std::vector<double> next(units);
        for (int j = 0; j < units; ++j) {
          double pre[4];
          for (int q = 0; q < 4; ++q) {
            double sum = b[8 + q][j] + b[12 + q][j];
            for (int k = 0; k < inputs; ++k) sum += b[q][j * inputs + k] * in.step(0, t)[k];
            for (int k = 0; k < units; ++k) sum += b[4 + q][j * units + k] * hidden[d][k];
            pre[q] = sum;
          }
          auto s = [](double x) { return 1 / (1 + std::exp(-x)); };
          cell[d][j] = s(pre[1]) * cell[d][j] + s(pre[0]) * std::tanh(pre[2]);
          next[j] = std::tanh(cell[d][j]) * s(pre[3]);
        }
        hidden[d] = next;
        for (int j = 0; j < units; ++j) out.step(0, t)[d * units + j] = float(next[j]);
      }
    }
    return out;
  }
};

// Appends to `stream` in block order, which is also the order Reference reads, so callers pass an
// empty vector. Blocks 0 to 3 are units by inputs, 4 to 7 units by units, and the other eight are
// biases with one value a unit.
Reference Seeded(int inputs, int units, int directions, uint32_t seed, std::vector<float>& stream) {
  Reference r{inputs, units, directions};
  for (int d = 0; d < directions; ++d)
    for (int block = 0; block < 16; ++block) {
      size_t count = block < 4 ? size_t(units) * inputs : block < 8 ? size_t(units) * units : size_t(units);
      auto values = testing::SeededValues(seed++, count, block < 8 ? 0.5f : 0.4f);
      r.blocks.emplace_back(values.begin(), values.end());
      stream.insert(stream.end(), values.begin(), values.end());
    }
  return r;
}

// The multipliers of the weight method, from the largest weights they cover.
Json::Value WeightScales(const Reference& r, const std::string& method) {
  // Gives the multiplier 127 / m, not the weight itself, where m is the largest magnitude over all
  // gates and directions. Part 0 is the input matrices and part 1 the recurrent ones; a negative
  // unit takes in all units.
  auto largest = [&](int part, int unit) {
    double m = 1e-6;
    for (int d = 0; d < r.directions; ++d)
      for (int q = 0; q < 4; ++q) {
        const auto& rows = r.blocks[d * 16 + part * 4 + q];
        int width = part == 0 ? r.inputs : r.units;
        for (int j = 0; j < r.units; ++j)
          if (unit < 0 || unit == j)
            for (int k = 0; k < width; ++k) m = std::max(m, std::fabs(rows[j * width + k]));
      }
    return 127 / m;
  };
  Json::Value scales(Json::arrayValue);
  // For 7 units this gives 14 values, input and recurrent alternating by unit; per_tensor gives 2
  // and any other method 7.
  if (method == "per_channel") {
    for (int j = 0; j < r.units; ++j) {
      scales.append(largest(0, j));
      scales.append(largest(1, j));
    }
  } else if (method == "per_tensor") {
    scales.append(largest(0, -1));
    scales.append(largest(1, -1));
  } else {
    // The smaller multiplier belongs to the larger weight, so one scale fits both matrices:
    // largest weights of 0.5 and 0.4 give 254 and 317.5, and 254 is kept.
    for (int j = 0; j < r.units; ++j) scales.append(std::min(largest(0, j), largest(1, j)));
  }
  return scales;
}

class Int8Run {
 public:
  // `code_` holds the result of LoadBin alone. A failure to load the parameters or the table is
  // reported by the expectations here, so callers check code() for the weights.
  Int8Run(VqnRunningMode_ mode, const Reference& r, const std::vector<float>& weights, const std::string& method,
          bool dynamic, bool reduce_range, float input_scale, float output_scale) {
    VqnLayerMapInit();
    auto creators = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode);
    layer_ = std::dynamic_pointer_cast<VqnLstmINT8>(creators.at("LSTM")());
    layer_->output_blob_names = {"out0"};
    layer_->input_blob_names = {"in0"};
    Json::Value description;
    description["layer_param"]["num_input"] = r.inputs;
    description["layer_param"]["num_output"] = r.units;
    description["layer_param"]["direction"] = r.directions;
    EXPECT_EQ(layer_->LoadParamJson(description, true), 0);
    Json::Value entry;
    entry["weight_scale"] = WeightScales(r, method);
    entry["output_scale"].append(output_scale);
    EXPECT_EQ(layer_->LoadTable(entry, false, dynamic, reduce_range, method), 0);
    layer_->input_scales = {input_scale};
    std::istringstream stream(recurrent_cases::Bytes(weights));
    code_ = layer_->LoadBin(stream);
    manager_ = CreateVqnRTResourceMgr(nullptr);
    resource_ = manager_->CreateRTResource(0);
    resource_->reuse_memory = false;
  }

  int code() const { return code_; }
  VqnLstmINT8& layer() { return *layer_; }
  float input_scale() const { return layer_->input_scales[0]; }

  // Runs the codes of `in` (with the input scale) and reads the output codes with the output scale.
  int Run(const Sequence& in, Sequence& out) {
    auto input = std::make_shared<VqnTensor>();
    // Steps are the channels and the values of a step are the width, with a height of 1.
    input->SetDimension(in.n, in.w, 1, in.c);
    input->GenerateData(resource_, VQN_INT8_NCHW, false);
    std::shared_ptr<VqnBuff> buffer;
    input->GetDataBuff2Write(VQN_INT8_NCHW, buffer);
    VqnBuffInt8Proxy view;
    VqnDataStructProxyInitLogic::InitVqnBuffInt8Proxy(static_cast<VqnBuffInt8*>(buffer.get()), &view);
    // Steps lie `plane_stride` apart, which need not equal the width. Only image 0 is filled, so a
    // larger batch serves just to test the refusal.
    for (int t = 0; t < in.c; ++t)
      for (int k = 0; k < in.w; ++k)
        view.data[t * view.plane_stride + k] = float2int8(in.step(0, t)[k] * input_scale());
    VqnTensorList inputs{input}, outputs{std::make_shared<VqnTensor>()};
    // Two passes, with the flag true and then false; the second runs only if the first succeeds,
    // and its code is then the one returned.
    int ret = layer_->Forward(resource_, true, inputs, outputs);
    if (ret == VQN_OK) ret = layer_->Forward(resource_, false, inputs, outputs);
    if (ret != VQN_OK) return ret;
    outputs[0]->GetDataBuff(VQN_INT8_NCHW, buffer);
    VqnDataStructProxyInitLogic::InitVqnBuffInt8Proxy(static_cast<VqnBuffInt8*>(buffer.get()), &view);
    out = {1, view.c, view.w, {}};
    // The output scale is read after the run, since a dynamic layer sets it during the call.
    for (int t = 0; t < view.c; ++t)
      for (int k = 0; k < view.w; ++k)
        out.values.push_back(view.data[t * view.plane_stride + k] / layer_->output_scales[0]);
    return VQN_OK;
  }

  // The reference's view of the input: the values its codes stand for.
  Sequence Dequantised(const Sequence& in) const {
    Sequence d = in;
    // With a scale of 63.5, an input of 0.3 gets the code 19 and so stands for about 0.2992.
    for (float& v : d.values) v = float2int8(v * input_scale()) / input_scale();
    return d;
  }

 private:
  int code_ = 0;
  std::shared_ptr<VqnLstmINT8> layer_;
  std::shared_ptr<VqnRTResourceMgr> manager_;
  VqnResourcePtr resource_;
};

std::vector<VqnRunningMode_> ModesOfThisProcessor() {
  std::vector<VqnRunningMode_> modes{VQNRUNNINGMODE_C_INT8};
  if (VqnDevInfo::IsSupportAVX2(nullptr)) modes.push_back(VQNRUNNINGMODE_AVX2_INT8);
  return modes;
}

// Every weight method in both regimes, one and two directions, sizes below and past the 32 columns of a block,
// over two calls that carry the state on.
TEST(LstmInt8Layer, StaysWithinTheQuantisationErrorOfTheFloatLstm) {
  struct Case {
    const char* method;
    bool reduce_range;
  };
  const Case methods[] = {{"per_channel", false}, {"per_channel", true}, {"per_tensor", true}, {"", true}};
  const int sizes[][2] = {{5, 7}, {40, 12}, {33, 16}};
  uint32_t seed = 1;
  for (auto mode : ModesOfThisProcessor())
    for (const Case& method : methods)
      for (bool dynamic : {true, false})
        for (const auto& size : sizes)
          for (int directions : {1, 2}) {
            std::vector<float> weights;
            Reference reference = Seeded(size[0], size[1], directions, seed++, weights);
            // The input scale lets code 127 stand for 2. The output scale lets it stand for 1,
            // which suits an LSTM output, a tanh times a sigmoid that stays between -1 and 1.
            Int8Run run(mode, reference, weights, method.method, dynamic, method.reduce_range, 127 / 2.0f, 127);
            ASSERT_EQ(run.code(), 0);
            // The seed has already moved on: the first case sees 2 and gets false, the next sees 3
            // and gets true.
            run.layer().approximate = (seed & 1) != 0;
            for (int call = 0; call < 2; ++call) {
              Sequence in = recurrent_cases::SeededSequence(seed + 50 + call, 1, 3 + call, size[0]), got;
              ASSERT_EQ(run.Run(in, got), 0);
              // The reference has to run on both calls, or its state would fall behind the
              // layer's.
              Sequence want = reference.Run(run.Dequantised(in));
              EXPECT_LT(recurrent_cases::WorstError(got, want), 0.06)
                  << "mode " << mode << " method '" << method.method << "' reduce " << method.reduce_range
                  << " dynamic " << dynamic << " I " << size[0] << " H " << size[1] << " directions " << directions
                  << " call " << call;
            }
          }
}

// The dynamic output scale is measured over each call's output: the largest value takes the code 127.
TEST(LstmInt8Layer, MeasuresTheDynamicOutputScaleAndStartsAgainAfterAClear) {
  for (auto mode : ModesOfThisProcessor()) {
    std::vector<float> weights;
    Reference reference = Seeded(9, 6, 2, 3, weights);
    // The output scale of 1 is only a starting value that the measured one replaces.
    Int8Run run(mode, reference, weights, "per_channel", true, false, 127 / 2.0f, 1);
    ASSERT_EQ(run.code(), 0);
    Sequence in = recurrent_cases::SeededSequence(4, 1, 5, 9), first, second, again;
    ASSERT_EQ(run.Run(in, first), 0);
    double largest = 0;
    for (float v : first.values) largest = std::max(largest, std::fabs(double(v)));
    // The values were divided by this same scale, so multiplying the largest by it recovers its
    // code.
    EXPECT_NEAR(largest * run.layer().output_scales[0], 127, 1e-3) << mode;
    ASSERT_EQ(run.Run(in, second), 0);
    // The same input must give another result because the state was carried on. After the clear
    // the first result has to return exactly, which shows that no state was left.
    EXPECT_NE(first.values, second.values) << mode;
    ASSERT_EQ(run.layer().ClearCalcCache(), 0);
    ASSERT_EQ(run.Run(in, again), 0);
    EXPECT_EQ(again.values, first.values) << mode;
  }
}

// With exact products and per-channel scales, the AVX2 form (or, without AVX2, the plain one it falls back to) agrees
// with the plain one up to rounding.
TEST(LstmInt8Layer, TheAvx2FormAgreesWithThePlainOne) {
  std::vector<float> weights;
  Reference reference = Seeded(70, 19, 1, 9, weights);
  Int8Run plain(VQNRUNNINGMODE_C_INT8, reference, weights, "per_channel", true, false, 127 / 2.0f, 1);
  Int8Run vector(VQNRUNNINGMODE_AVX2_INT8, reference, weights, "per_channel", true, false, 127 / 2.0f, 1);
  // Rows of 70 values fill two blocks of 32 columns and leave 6 over.
  Sequence in = recurrent_cases::SeededSequence(4, 1, 6, 70), a, b;
  ASSERT_EQ(plain.Run(in, a), 0);
  ASSERT_EQ(vector.Run(in, b), 0);
  // Each run is read with its own measured scale, so the values can be compared even where the
  // codes differ.
  EXPECT_LT(recurrent_cases::WorstError(a, b), 0.02);
}

TEST(LstmInt8Layer, RefusesBatchesAndMissingScales) {
  for (auto mode : ModesOfThisProcessor()) {
    std::vector<float> weights;
    Reference reference = Seeded(4, 3, 1, 1, weights);
    Int8Run run(mode, reference, weights, "per_channel", true, true, 60, 1);
    ASSERT_EQ(run.code(), 0);
    Sequence out;
    EXPECT_EQ(run.Run(recurrent_cases::SeededSequence(1, 2, 3, 4), out), VQN_ERR_NOT_SUPPORTED);
    // Three units need six multipliers, so five is one short. The count is changed after loading,
    // so it is the run that has to notice it.
    run.layer().weight_scale_count = 5;  // per_channel needs two a unit
    EXPECT_EQ(run.Run(recurrent_cases::SeededSequence(1, 1, 3, 4), out), VQN_ERR_QUANT_TABLE);
  }
}

}  // namespace
}  // namespace vqn
