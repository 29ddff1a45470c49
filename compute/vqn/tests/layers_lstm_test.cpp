#include <gtest/gtest.h>

#include <cmath>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layers/lstm/lstm.h"
#include "compute/vqn/tests/recurrent_cases.h"

namespace vqn {
namespace {

using recurrent_cases::LayerRun;
using recurrent_cases::Sequence;

// The weights of one direction as the weight stream holds them.
struct Direction {
  std::vector<double> input[4], recurrent[4], input_bias[4], recurrent_bias[4];  // gates i, f, g, o
};

struct Lstm {
  int inputs = 0, units = 0;
  std::vector<Direction> directions;
  std::vector<double> scales;  // int8 weights: per unit, input then recurrent; empty for floats
  // The state each direction carries between calls, as the layer should.
  std::vector<std::vector<double>> hidden, cell;

  void Reset() {
    hidden.assign(directions.size(), std::vector<double>(units, 0.0));
    cell = hidden;
  }

  // A naive double-precision run of one call.
  Sequence Run(const Sequence& in) {
    Sequence out{1, in.c, units * int(directions.size()), {}};
    out.values.assign(size_t(in.c) * out.w, 0.0f);
    for (size_t d = 0; d < directions.size(); ++d) {
      const Direction& w = directions[d];
      for (int n = 0; n < in.c; ++n) {
        int t = d == 0 ? n : in.c - 1 - n;
        std::vector<double> next(units);
        for (int j = 0; j < units; ++j) {
          double pre[4];
          for (int q = 0; q < 4; ++q) {
            double sum = w.input_bias[q][j] + w.recurrent_bias[q][j];
            for (int k = 0; k < inputs; ++k) sum += w.input[q][j * inputs + k] * in.step(0, t)[k];
            for (int k = 0; k < units; ++k) sum += w.recurrent[q][j * units + k] * hidden[d][k];
            pre[q] = sum;
          }
          double i = 1 / (1 + std::exp(-pre[0])), f = 1 / (1 + std::exp(-pre[1])), o = 1 / (1 + std::exp(-pre[3]));
          cell[d][j] = std::tanh(pre[2]) * i + f * cell[d][j];
          next[j] = std::tanh(cell[d][j]) * o;
        }
        hidden[d] = next;
        for (int j = 0; j < units; ++j) out.step(0, t)[d * units + j] = float(next[j]);
      }
    }
    return out;
  }
};

// Seeded float weights, and the stream that holds them.
Lstm SeededLstm(int inputs, int units, int directions, uint32_t seed, std::string& stream) {
  Lstm lstm{inputs, units, std::vector<Direction>(directions)};
  std::vector<float> all;
  for (auto& d : lstm.directions) {
    auto take = [&](std::vector<double>& into, size_t count, float scale) {
      auto values = testing::SeededValues(seed++, count, scale);
      into.assign(values.begin(), values.end());
      all.insert(all.end(), values.begin(), values.end());
    };
    for (auto& rows : d.input) take(rows, size_t(units) * inputs, 0.6f);
    for (auto& rows : d.recurrent) take(rows, size_t(units) * units, 0.6f);
    for (auto& bias : d.input_bias) take(bias, units, 0.5f);
    for (auto& bias : d.recurrent_bias) take(bias, units, 0.5f);
  }
  stream = recurrent_cases::Bytes(all);
  lstm.Reset();
  return lstm;
}

// Int8 codes of the same weights with a scale pair per unit (the table's scales are the multipliers), the reference
// changed to the dequantised weights, and the stream of codes and float biases.
std::string Quantise(Lstm& lstm, Json::Value& table) {
  const int units = lstm.units, inputs = lstm.inputs;
  std::vector<double> multipliers(2 * units);
  for (int j = 0; j < units; ++j)
    for (int part = 0; part < 2; ++part) {
      double largest = 1e-6;
      for (auto& d : lstm.directions)
        for (int q = 0; q < 4; ++q) {
          const auto& rows = part == 0 ? d.input[q] : d.recurrent[q];
          int width = part == 0 ? inputs : units;
          for (int k = 0; k < width; ++k) largest = std::max(largest, std::fabs(rows[j * width + k]));
        }
      multipliers[2 * j + part] = 127 / largest;
    }
  table = Json::Value(Json::objectValue);
  for (double m : multipliers) table["weight_scale"].append(m);
  std::string stream;
  for (auto& d : lstm.directions) {
    for (int part = 0; part < 2; ++part)
      for (int q = 0; q < 4; ++q) {
        auto& rows = part == 0 ? d.input[q] : d.recurrent[q];
        int width = part == 0 ? inputs : units;
        for (size_t k = 0; k < rows.size(); ++k) {
          // The layer dequantises with the float reciprocal of the table's scale.
          float scale = 1.0f / float(multipliers[2 * (k / width) + part]);
          double code = std::clamp(std::round(rows[k] * multipliers[2 * (k / width) + part]), -128.0, 127.0);
          stream.push_back(static_cast<char>(static_cast<int8_t>(code)));
          rows[k] = code * scale;
        }
      }
    std::vector<float> biases;
    for (auto* set : {d.input_bias, d.recurrent_bias})
      for (int q = 0; q < 4; ++q) biases.insert(biases.end(), set[q].begin(), set[q].end());
    stream += recurrent_cases::Bytes(biases);
  }
  return stream;
}

Json::Value Params(int inputs, int units, int directions) {
  Json::Value params;
  params["num_input"] = inputs;
  params["num_output"] = units;
  params["direction"] = directions;
  return params;
}

struct Form {
  VqnRunningMode_ mode;
  bool int8_weights;
};

std::vector<Form> FormsOfThisProcessor() {
  std::vector<Form> forms{{VQNRUNNINGMODE_C, false}, {VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32, true}};
  if (VqnDevInfo::IsSupportAVX2(nullptr)) {
    forms.push_back({VQNRUNNINGMODE_AVX, false});
    forms.push_back({VQNRUNNINGMODE_AVX2_WTS_INT8_ACT_FP32, true});
  }
  return forms;
}

// Sizes below, at and past the vector width and the two-vector step, in both directions, over three calls that carry
// the state on; the int8 forms against their dequantised weights.
TEST(LstmLayer, MatchesTheEvaluatorInEveryFormAndCarriesTheStateOn) {
  const int sizes[][2] = {{1, 1}, {5, 3}, {13, 10}, {16, 8}, {40, 17}};
  uint32_t seed = 1;
  for (const Form& form : FormsOfThisProcessor())
    for (const auto& size : sizes)
      for (int directions : {1, 2}) {
        std::string stream;
        Lstm lstm = SeededLstm(size[0], size[1], directions, seed, stream);
        Json::Value table;
        if (form.int8_weights) stream = Quantise(lstm, table);
        LayerRun run(form.mode, "LSTM", Params(size[0], size[1], directions), stream, table);
        ASSERT_EQ(run.code(), 0) << form.mode;
        for (int call = 0; call < 3; ++call) {
          Sequence in = recurrent_cases::SeededSequence(seed + 100 + call, 1, 2 + call, size[0]);
          Sequence got;
          ASSERT_EQ(run.Run(in, got), 0) << form.mode;
          EXPECT_LT(recurrent_cases::WorstError(got, lstm.Run(in)), 2e-5)
              << "mode " << form.mode << " I " << size[0] << " H " << size[1] << " directions " << directions
              << " call " << call;
        }
        ++seed;
      }
}

// The int8 weights stay within their quantisation error of the float layer they were made from.
TEST(LstmLayer, Int8WeightsStayNearTheFloatLayer) {
  for (const Form& form : FormsOfThisProcessor()) {
    if (!form.int8_weights) continue;
    std::string stream;
    Lstm exact = SeededLstm(24, 16, 2, 7, stream);
    Lstm quantised = exact;
    Json::Value table;
    stream = Quantise(quantised, table);
    LayerRun run(form.mode, "TorchLstm", Params(24, 16, 2), stream, table);
    ASSERT_EQ(run.code(), 0);
    Sequence in = recurrent_cases::SeededSequence(3, 1, 6, 24), got;
    ASSERT_EQ(run.Run(in, got), 0);
    EXPECT_LT(recurrent_cases::WorstError(got, exact.Run(in)), 0.02) << form.mode;
  }
}

// A stream fed step by step equals the whole sequence at once; after ClearCalcCache the layer is as new.
TEST(LstmLayer, StepByStepEqualsTheWholeSequenceAndAClearStartsAgain) {
  for (const Form& form : FormsOfThisProcessor()) {
    std::string stream;
    Lstm lstm = SeededLstm(12, 9, 1, 11, stream);
    Json::Value table;
    if (form.int8_weights) stream = Quantise(lstm, table);
    LayerRun whole(form.mode, "LSTM", Params(12, 9, 1), stream, table);
    LayerRun steps(form.mode, "LSTM", Params(12, 9, 1), stream, table);
    Sequence in = recurrent_cases::SeededSequence(5, 1, 6, 12);
    recurrent_cases::ExpectStepByStepEqualsWhole(whole, steps, in, "mode " + std::to_string(form.mode));
  }
}

// With two directions, plane 0 holds the forward output of the first step and the backward one of the last.
TEST(LstmLayer, TwoDirectionsWriteTheBackwardHalfInTimeOrder) {
  std::string stream;
  Lstm lstm = SeededLstm(4, 3, 2, 21, stream);
  Lstm forwards_only = lstm;
  forwards_only.directions.resize(1);
  forwards_only.Reset();
  LayerRun run(VQNRUNNINGMODE_C, "LSTM", Params(4, 3, 2), stream);
  Sequence in = recurrent_cases::SeededSequence(8, 1, 3, 4), got;
  ASSERT_EQ(run.Run(in, got), 0);
  Sequence forwards = forwards_only.Run(in);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(got.step(0, 0)[j], forwards.step(0, 0)[j], 1e-6);
  // The backward pass takes plane 2 first, so plane 2's backward half is that of a one-step sequence of plane 2.
  Lstm fresh = lstm;
  fresh.Reset();
  Sequence last = fresh.Run(recurrent_cases::Steps(in, 2, 1));
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(got.step(0, 2)[3 + j], last.step(0, 0)[3 + j], 1e-6);
}

TEST(LstmLayer, RefusesBadParametersShortWeightsAndBatches) {
  std::string stream;
  SeededLstm(4, 3, 1, 1, stream);
  Json::Value params = Params(4, 3, 1);
  Json::Value three = params, missing = params, non_bool = params;
  three["direction"] = 3;
  missing.removeMember("num_input");
  non_bool["approximate"] = "yes";
  for (const auto& bad : {three, missing, non_bool})
    EXPECT_EQ(LayerRun(VQNRUNNINGMODE_C, "LSTM", bad, stream).code(), VQN_ERR_MODEL_PARAM);
  EXPECT_EQ(LayerRun(VQNRUNNINGMODE_C, "LSTM", params, stream.substr(0, stream.size() - 4)).code(), VQN_ERR_MODEL_FILE);
  EXPECT_EQ(LayerRun(VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32, "LSTM", params, std::string(40, '\0')).code(),
            VQN_ERR_MODEL_FILE);

  VqnLstm line;
  for (VqnTokenList tokens : {VqnTokenList{"3", "4"}, VqnTokenList{"3", "4", "3"}, VqnTokenList{"3", "x", "1"}})
    EXPECT_EQ(line.LoadParam(tokens, true), VQN_ERR_MODEL_PARAM);
  VqnTokenList good{"3", "4", "2"};
  EXPECT_EQ(line.LoadParam(good, true), 0);
  EXPECT_EQ(line.direction, 2);

  for (const Form& form : FormsOfThisProcessor()) {
    Json::Value table;
    std::string weights = stream;
    Lstm lstm = SeededLstm(4, 3, 1, 1, weights);
    if (form.int8_weights) weights = Quantise(lstm, table);
    LayerRun run(form.mode, "LSTM", params, weights, table);
    ASSERT_EQ(run.code(), 0);
    Sequence out;
    EXPECT_EQ(run.Run(recurrent_cases::SeededSequence(1, 2, 3, 4), out), VQN_ERR_NOT_SUPPORTED) << form.mode;
    EXPECT_EQ(run.Run(recurrent_cases::SeededSequence(1, 1, 3, 5), out), VQN_ERR_INVALID_PARAM) << form.mode;
  }
  // Int8 weights without a scale pair for every unit cannot be dequantised.
  std::string codes = std::string(4 * 3 * 4 + 4 * 3 * 3, '\1') + std::string(8 * 3 * 4, '\0');
  Json::Value few;
  few["weight_scale"].append(1.0);
  LayerRun unscaled(VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32, "LSTM", params, codes, few);
  ASSERT_EQ(unscaled.code(), 0);
  Sequence out;
  EXPECT_EQ(unscaled.Run(recurrent_cases::SeededSequence(1, 1, 3, 4), out), VQN_ERR_QUANT_TABLE);
}

}  // namespace
}  // namespace vqn
