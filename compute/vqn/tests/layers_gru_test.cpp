/*
 * Compares the GRU layer, with float and with int8 weights, to a double-precision GRU. SeededGru
 * fills the reference and writes the same numbers as the layer's weight stream; Quantise then
 * replaces both by int8 codes and the values those codes stand for. The layer and the reference
 * each carry their hidden rows from call to call, so both must get the same calls in the same
 * order. Other tests cover step-by-step runs, restarts of the rows and refused parameters or
 * weights.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layers/gru/gru.h"
#include "compute/vqn/tests/recurrent_cases.h"

namespace vqn {
namespace {

using recurrent_cases::LayerRun;
using recurrent_cases::Sequence;

double Sigmoid(double x) { return 1 / (1 + std::exp(-x)); }

// Matrices are stored row by row, with row k feeding unit k: `input` rows are `inputs` long,
// `recurrent` rows `units` long. The two flags change only the formula in Run, so they can be set
// after the weights are seeded.
struct Gru {
  int inputs = 0, units = 0;
  bool keras = false, sigmoid = false;
  std::vector<double> input[3], recurrent[3], input_bias[3], recurrent_bias[3];  // gates r, z, n
  std::vector<std::vector<double>> hidden;                                       // a row per image

  // A naive double-precision run of one call, continuing the rows (made anew for another number of images).
  Sequence Run(const Sequence& in) {
    // An empty `hidden` also fails this comparison, so the first call starts from zeros. A change
    // in the number of images drops the rows of all images, not just the added ones.
    if (hidden.size() != size_t(in.n)) hidden.assign(in.n, std::vector<double>(units, 0.0));
    Sequence out{in.n, in.c, units, std::vector<float>(size_t(in.n) * in.c * units)};
    for (int a = 0; a < in.n; ++a)
      for (int t = 0; t < in.c; ++t) {
        const float* x = in.step(a, t);
        std::vector<double>& h = hidden[a];
        // Dot product of row k of a row-major matrix with v; `width` must be the row length of
        // that matrix.
        auto product = [&](const std::vector<double>& rows, int k, const double* v, int width) {
          double sum = 0;
          for (int i = 0; i < width; ++i) sum += rows[k * width + i] * v[i];
          return sum;
        };
        std::vector<double> xd(x, x + inputs), r(units), z(units), next(units);
        for (int k = 0; k < units; ++k) {
          r[k] = Sigmoid(input_bias[0][k] + recurrent_bias[0][k] + product(input[0], k, xd.data(), inputs) +
                         product(recurrent[0], k, h.data(), units));
          z[k] = Sigmoid(input_bias[1][k] + recurrent_bias[1][k] + product(input[1], k, xd.data(), inputs) +
                         product(recurrent[1], k, h.data(), units));
        }
        std::vector<double> reset_state(units);
        for (int k = 0; k < units; ++k) reset_state[k] = r[k] * h[k];
        for (int k = 0; k < units; ++k) {
          double from_input = input_bias[2][k] + product(input[2], k, xd.data(), inputs);
          // The Keras form applies the reset gate to the state before the product; the other form
          // applies it afterwards, to the recurrent bias too. For one unit with r = 0.5, h = 0.4,
          // weight 2 and recurrent bias 0.1, the recurrent part is 0.1 + 2 * 0.2 = 0.5 in the
          // first and 0.5 * (0.1 + 0.8) = 0.45 in the second.
          double sum = keras ? from_input + recurrent_bias[2][k] + product(recurrent[2], k, reset_state.data(), units)
                             : from_input + r[k] * (recurrent_bias[2][k] + product(recurrent[2], k, h.data(), units));
          double n = sigmoid ? Sigmoid(sum) : std::tanh(sum);
          // z is the share of the old state that is kept: z = 0.75, h = 0.4 and n = -0.2 give 0.3
          // - 0.05 = 0.25.
          next[k] = z[k] * h[k] + (1 - z[k]) * n;
        }
        // Replaced only after all units are done, since each unit's products read the whole
        // previous row through `h`.
        h = next;
        for (int k = 0; k < units; ++k) out.step(a, t)[k] = float(h[k]);
      }
    return out;
  }
};

// The stream holds the three input matrices, the three recurrent ones, then the input biases and
// the recurrent biases, each group in the order r, z, n. Every block takes the next seed, so no
// two blocks of one GRU share a seed.
Gru SeededGru(int inputs, int units, uint32_t seed, std::string& stream) {
  Gru gru{inputs, units};
  std::vector<float> all;
  auto take = [&](std::vector<double>& into, size_t count, float scale) {
    auto values = testing::SeededValues(seed++, count, scale);
    into.assign(values.begin(), values.end());
    all.insert(all.end(), values.begin(), values.end());
  };
  for (auto& rows : gru.input) take(rows, size_t(units) * inputs, 0.6f);
  for (auto& rows : gru.recurrent) take(rows, size_t(units) * units, 0.6f);
  for (auto& bias : gru.input_bias) take(bias, units, 0.5f);
  for (auto& bias : gru.recurrent_bias) take(bias, units, 0.5f);
  stream = recurrent_cases::Bytes(all);
  return gru;
}

// Int8 codes with one scale a unit over all its rows; the reference takes the dequantised weights.
std::string Quantise(Gru& gru, Json::Value& table) {
  std::vector<double> multipliers(gru.units);
  for (int k = 0; k < gru.units; ++k) {
    // The small starting value keeps the division below defined for a unit whose weights are all
    // zero.
    double largest = 1e-6;
    for (int q = 0; q < 3; ++q) {
      for (int i = 0; i < gru.inputs; ++i) largest = std::max(largest, std::fabs(gru.input[q][k * gru.inputs + i]));
      for (int i = 0; i < gru.units; ++i) largest = std::max(largest, std::fabs(gru.recurrent[q][k * gru.units + i]));
    }
    // One multiplier covers the unit's six rows, three gates in two matrices. With a largest
    // weight of 0.5 it is 254, so 0.3 becomes 76.2, is coded as 76 and stands for about 0.2992.
    multipliers[k] = 127 / largest;
    table["weight_scale"].append(multipliers[k]);
  }
  std::string stream;
  // The arrays decay to pointers here, so the loop changes `gru` itself and can tell the sets
  // apart by address. The codes keep the block order of the float stream.
  for (auto* set : {gru.input, gru.recurrent})
    for (int q = 0; q < 3; ++q) {
      int width = set == gru.input ? gru.inputs : gru.units;
      for (size_t i = 0; i < set[q].size(); ++i) {
        double m = multipliers[i / width];
        double code = std::clamp(std::round(set[q][i] * m), -128.0, 127.0);
        stream.push_back(static_cast<char>(static_cast<int8_t>(code)));
        // The reference now holds what the code stands for, so the rounding of the weights drops
        // out of the comparison and the tight float limit can serve the int8 form as well.
        set[q][i] = code * (1.0f / float(m));
      }
    }
  // Biases stay float and follow all the codes.
  std::vector<float> biases;
  for (auto* set : {gru.input_bias, gru.recurrent_bias})
    for (int q = 0; q < 3; ++q) biases.insert(biases.end(), set[q].begin(), set[q].end());
  return stream + recurrent_cases::Bytes(biases);
}

// `activation` overrides the name that follows from the flag, so that a test can pass a name the
// reference has no form for.
Json::Value Params(const Gru& gru, const char* activation = nullptr) {
  Json::Value params;
  params["num_input"] = gru.inputs;
  params["num_output"] = gru.units;
  params["is_keras_version"] = gru.keras;
  params["activation_fuc"] = activation ? activation : gru.sigmoid ? "sigmoid" : "tanh";
  return params;
}

struct Form {
  VqnRunningMode_ mode;
  bool int8_weights;
};

std::vector<Form> FormsOfThisProcessor() {
  std::vector<Form> forms{{VQNRUNNINGMODE_C, false}, {VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32, true}};
  if (VqnDevInfo::IsSupportAVX2(nullptr)) forms.push_back({VQNRUNNINGMODE_AVX, false});
  return forms;
}

// The four forms in every class, with sizes below, at and past the vector width, over three calls that carry the
// rows on, for one and for two images.
TEST(GruLayer, MatchesTheEvaluatorInEveryFormAndCarriesTheRowsOn) {
  const int sizes[][2] = {{1, 1}, {5, 3}, {13, 13}, {16, 8}, {40, 21}};
  uint32_t seed = 1;
  for (const Form& form : FormsOfThisProcessor())
    for (const auto& size : sizes)
      for (int variant = 0; variant < 4; ++variant) {
        std::string stream;
        Gru gru = SeededGru(size[0], size[1], seed, stream);
        // Bit 0 selects the Keras form and bit 1 the sigmoid candidate, so variants 0 to 3 cover
        // all four pairs.
        gru.keras = variant & 1;
        gru.sigmoid = variant & 2;
        Json::Value table;
        // Has to come before the layer is loaded and before the reference runs, as it changes both
        // the stream and `gru`.
        if (form.int8_weights) stream = Quantise(gru, table);
        LayerRun run(form.mode, "GRU", Params(gru), stream, table);
        ASSERT_EQ(run.code(), 0) << form.mode;
        for (int call = 0; call < 3; ++call) {
          // Odd unit counts run two images and even ones a single image. The length grows from 2
          // to 4 steps, so the carried rows are also tested across calls of different lengths.
          Sequence in = recurrent_cases::SeededSequence(seed + 100 + call, 1 + (size[1] & 1), 2 + call, size[0]);
          Sequence got;
          ASSERT_EQ(run.Run(in, got), 0) << form.mode;
          EXPECT_LT(recurrent_cases::WorstError(got, gru.Run(in)), 2e-5)
              << "mode " << form.mode << " I " << size[0] << " H " << size[1] << " keras " << gru.keras << " sigmoid "
              << gru.sigmoid << " call " << call;
        }
        ++seed;
      }
}

TEST(GruLayer, Int8WeightsStayNearTheFloatLayer) {
  std::string stream;
  // The copy is taken before Quantise changes it, so `exact` keeps the float weights. The
  // comparison therefore includes the rounding of the weights, hence a limit of 0.02 instead of
  // 2e-5.
  Gru exact = SeededGru(24, 16, 7, stream), quantised = exact;
  Json::Value table;
  stream = Quantise(quantised, table);
  LayerRun run(VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32, "GRU", Params(exact), stream, table);
  ASSERT_EQ(run.code(), 0);
  Sequence in = recurrent_cases::SeededSequence(3, 1, 6, 24), got;
  ASSERT_EQ(run.Run(in, got), 0);
  EXPECT_LT(recurrent_cases::WorstError(got, exact.Run(in)), 0.02);
}

// Step by step equals the whole sequence; ClearCalcCache and another number of images start the rows again.
TEST(GruLayer, StepByStepEqualsTheWholeSequenceAndTheRowsStartAgain) {
  for (const Form& form : FormsOfThisProcessor()) {
    std::string stream;
    Gru gru = SeededGru(12, 9, 11, stream);
    Json::Value table;
    if (form.int8_weights) stream = Quantise(gru, table);
    LayerRun whole(form.mode, "GRU", Params(gru), stream, table);
    LayerRun steps(form.mode, "GRU", Params(gru), stream, table);
    Sequence in = recurrent_cases::SeededSequence(5, 1, 6, 12);
    recurrent_cases::ExpectStepByStepEqualsWhole(whole, steps, in, "mode " + std::to_string(form.mode));

    // Two images, then one again: each change of the batch starts from zero rows.
    LayerRun fresh(form.mode, "GRU", Params(gru), stream, table);
    Sequence pair = recurrent_cases::SeededSequence(6, 2, 1, 12), two, single, first;
    // `fresh` gives the answer for the first step from zero rows. `steps` has since run other
    // steps and a pair, so it can match exactly only if the return to one image cleared its rows.
    ASSERT_EQ(fresh.Run(recurrent_cases::Steps(in, 0, 1), first), 0);
    ASSERT_EQ(steps.Run(pair, two), 0);
    ASSERT_EQ(steps.Run(recurrent_cases::Steps(in, 0, 1), single), 0);
    EXPECT_EQ(single.values, first.values) << form.mode;
  }
}

TEST(GruLayer, RefusesTheLineFormBadParametersAndShortWeights) {
  std::string stream;
  Gru gru = SeededGru(4, 3, 1, stream);
  VQNGRU line;
  VqnTokenList tokens{"3", "4"};
  EXPECT_EQ(line.LoadParam(tokens, true), VQN_ERR_NOT_SUPPORTED);
  // One lacks the output size, the other gives text where a boolean belongs.
  Json::Value missing = Params(gru), keras_text = Params(gru);
  missing.removeMember("num_output");
  keras_text["is_keras_version"] = "yes";
  for (const auto& bad : {missing, keras_text})
    EXPECT_EQ(LayerRun(VQNRUNNINGMODE_C, "GRU", bad, stream).code(), VQN_ERR_MODEL_PARAM);
  // Four bytes fewer leave the last bias one float short.
  EXPECT_EQ(LayerRun(VQNRUNNINGMODE_C, "GRU", Params(gru), stream.substr(0, stream.size() - 4)).code(),
            VQN_ERR_MODEL_FILE);
  // Four inputs and three units need 3 * (12 + 9) = 63 code bytes before the biases, so 20 bytes
  // end within the codes.
  EXPECT_EQ(LayerRun(VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32, "GRU", Params(gru), std::string(20, '\1')).code(),
            VQN_ERR_MODEL_FILE);

  // An unknown activation name keeps the tanh candidate.
  LayerRun unknown(VQNRUNNINGMODE_C, "GRU", Params(gru, "relu"), stream);
  ASSERT_EQ(unknown.code(), 0);
  Sequence in = recurrent_cases::SeededSequence(2, 1, 3, 4), got, other;
  ASSERT_EQ(unknown.Run(in, got), 0);
  EXPECT_LT(recurrent_cases::WorstError(got, gru.Run(in)), 2e-5);
  // Rows of five values for a layer of four inputs are refused by the call, after a successful
  // load.
  EXPECT_EQ(unknown.Run(recurrent_cases::SeededSequence(2, 1, 3, 5), other), VQN_ERR_INVALID_PARAM);
}

}  // namespace
}  // namespace vqn
