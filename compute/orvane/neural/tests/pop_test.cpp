/*
 * Checks the pop remover, the pop detector and the stage that runs both inside a call, using
 * models whose answers are fixed in advance. The remover's model gives one constant gain and the
 * detector's parts one constant score, so the results show how the surrounding code handles these
 * numbers, not how well a network hears pops. Models are written to the test home first and then
 * passed on by path.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/engine/tests/call.h"
#include "compute/orvane/neural/pop_detector.h"
#include "compute/orvane/neural/pop_remover.h"
#include "compute/orvane/neural/tests/model_writer.h"
#include "compute/vqn/testing/model_writer.h"
#include "tests/support/home.h"

namespace orvane::test {
namespace {

using Remover = Handle<lite_gru_popremover_t, MISTRA_orvane_lite_gru_popremover_close>;
using Detector = Handle<CnnMicPopDetector, MISTRA_CnnMicPopDetector_destroy>;

std::string PopRemoverModel(float gain) {
  constexpr int kBands = 26;
  LayerSpec dense{.kind = "dense", .activation = "actn_purelin", .input_size = kBands + 20, .units = kBands};
  // With all weights zero, each of the 26 outputs is its bias, whatever the 46 inputs hold. Each
  // call rewrites the same file, so a model must be opened before the next gain is written.
  dense.weights.assign(dense.input_size * kBands, 0);
  dense.bias.assign(kBands, gain);
  return WriteModel({.layers = {dense}}, "pop_remover.bin");
}

TEST(PopRemover, GivesTheModelsGainsAndAnswersFromTheLowBins) {
  // The same kind of model opens at 16000 below, so it is the sample rate that is refused here.
  EXPECT_EQ(MISTRA_orvane_lite_gru_popremover_open(44100, PopRemoverModel(1).c_str()), nullptr);
  const Pcm noise = PcmNoise(320, 8000);
  // A low gain makes the remover answer 1, and a gain of 0.5 makes it answer 0.
  for (const auto& [gain, answer] : {std::pair(0.1f, 1), {0.5f, 0}}) {
    const Remover remover(MISTRA_orvane_lite_gru_popremover_open(16000, PopRemoverModel(gain).c_str()));
    ASSERT_NE(remover, nullptr);
    EXPECT_EQ(MISTRA_orvane_popremover_get_gain(remover.get())[1], 0) << "before the first block";
    Pcm silence(320, 0);
    silence[7] = 4;  // An energy of 16, below that of digital silence.
    MISTRA_orvane_lite_gru_popremover_run(remover.get(), silence.data(), 320, silence.data());
    // The model would give its constant for any input, so a zero here shows that the silent block
    // did not take its gains from the model.
    EXPECT_EQ(MISTRA_orvane_popremover_get_gain(remover.get())[1], 0) << "after silence";
    MISTRA_orvane_lite_gru_popremover_run(remover.get(), noise.data(), 320, nullptr);
    const float* gains = MISTRA_orvane_popremover_get_gain(remover.get());
    EXPECT_FLOAT_EQ(gains[1], gain);
    // All of the model's outputs equal the gain, so this zero is not one of them.
    EXPECT_EQ(gains[128], 0);
    EXPECT_EQ(MISTRA_orvane_popremover_forReducingFAR(remover.get()), answer);
    EXPECT_EQ(MISTRA_orvane_popremover_forPopTimes(remover.get()), answer);
  }
}

// The six parts of a detector whose verdict is the softmax of `score` and 1 − score, whatever it hears. Each part
// keeps the stated shapes with layers the inference library has: rows of a few values through a small linear layer.
std::vector<vqn::testing::WrittenModel> DetectorModels(double score) {
  using vqn::testing::LayerSpec;
  // Adds the input layer each part needs and takes the last layer's first output as the part's
  // own. The index goes into the file name, which keeps the parts from overwriting each other.
  const auto part = [](int index, vqn::testing::InputSpec input, std::vector<LayerSpec> layers) {
    layers.insert(layers.begin(), LayerSpec{"Input", "input", {"Input_0_0"}, {"Input_0_0"}});
    input.name = "Input_0_0";
    const std::string output = layers.back().outputs.front();
    return vqn::testing::WriteLineModel({.layers = layers, .inputs = {input}, .outputs = {output}},
                                        test_support::Home(), "pop" + std::to_string(index));
  };
  // Cuts the input into rows of `from` values, maps each to `to` values and reshapes the result,
  // so the totals must agree. Part 1 has 3 × 64 × 92 = 17664 values, or 5888 rows of 3; rows of 4
  // make 23552, which is 46 × 64 × 8.
  const auto resize = [](int from, int to, std::string w, std::string h, std::string c, std::string out) {
    return std::vector<LayerSpec>{
        LayerSpec{"Reshape", "rows", {"Input_0_0"}, {"rows"}, {std::to_string(from), "-1", "1"}},
        LayerSpec{"Linear",
                  "linear",
                  {"rows"},
                  {"mixed"},
                  {std::to_string(from), std::to_string(to)},
                  {},
                  std::vector<float>(from * to + to, 0.5f)},
        LayerSpec{"Reshape", "shape", {"mixed"}, {"shaped"}, {w, h, c}},
        LayerSpec{"ReLU", "relu", {"shaped"}, {out}, {"0"}}};
  };
  // A lone ReLU keeps the shape. The two variants differ only in the name of their output.
  const std::vector<LayerSpec> same0{LayerSpec{"ReLU", "relu", {"Input_0_0"}, {"ReLU_0_0"}, {"0"}}};
  const std::vector<LayerSpec> same1{LayerSpec{"ReLU", "relu", {"Input_0_0"}, {"ReLU_1_0"}, {"0"}}};
  std::vector<float> verdict(2 * 11776 + 2, 0.0f);
  // The weights stay zero, so the logits are the two biases, log(s / (1 - s)) and 0, and their
  // softmax is s and 1 - s. For 0.64 the first is about 0.575. The score must lie strictly between
  // 0 and 1, or the logarithm is not finite.
  verdict[2 * 11776] = static_cast<float>(std::log(score / (1 - score)));
  const std::vector<LayerSpec> decide{LayerSpec{"Reshape", "flat", {"Input_0_0"}, {"flat"}, {"11776", "1", "1"}},
                                      LayerSpec{"Linear", "linear", {"flat"}, {"logits"}, {"11776", "2"}, {}, verdict},
                                      LayerSpec{"Reshape", "planes", {"logits"}, {"planes"}, {"1", "1", "2"}},
                                      LayerSpec{"Softmax", "softmax", {"planes"}, {"Softmax_0_0"}, {"0", "0", "0"}}};
  // Each part's output has the shape of the next one's input, ending in 16 × 32 × 23 = 11776
  // values for the decision.
  return {part(1, {"", 1, 3, 64, 92}, resize(3, 4, "46", "64", "8", "ReLU_0_0")),
          part(2, {"", 1, 8, 64, 46}, same0),
          part(3, {"", 1, 8, 64, 46}, same0),
          part(4, {"", 1, 8, 64, 46}, resize(2, 1, "23", "32", "16", "ReLU_1_0")),
          part(5, {"", 1, 16, 32, 23}, same1),
          part(6, {"", 1, 16, 32, 23}, decide)};
}

// Passes weights before description for each part, with an empty string where a part has no
// weights file. The pointers belong to the paths in `m` and last only as long as it does.
Detector Create(const std::vector<vqn::testing::WrittenModel>& m) {
  const auto w = [&](int i) { return m[i].weights.empty() ? "" : m[i].weights.c_str(); };
  const auto d = [&](int i) { return m[i].model.c_str(); };
  return Detector(
      MISTRA_CnnMicPopDetector_create(w(0), d(0), w(1), d(1), w(2), d(2), w(3), d(3), w(4), d(4), w(5), d(5)));
}

TEST(PopDetector, DecidesOnTheLastPartsScore) {
  const std::vector<int16_t> ring(100 * 160, 100);
  // The two scores lie on either side of the threshold, and the higher one gives 0.
  for (const auto& [score, verdict] : {std::pair(0.66, 0), {0.64, 1}}) {
    const Detector detector = Create(DetectorModels(score));
    ASSERT_NE(detector, nullptr);
    // State 0 takes the frames one at a time. The states after it run once each, in order, and
    // return 3 until state 6 gives the verdict.
    for (int frame = 0; frame < 100; ++frame) {
      ASSERT_EQ(MISTRA_CnnMicPopDetector_run(detector.get(), ring.data(), 0, frame), 3);
    }
    for (int state = 1; state <= 5; ++state)
      EXPECT_EQ(MISTRA_CnnMicPopDetector_run(detector.get(), ring.data(), state, 0), 3);
    EXPECT_EQ(MISTRA_CnnMicPopDetector_run(detector.get(), ring.data(), 6, 0), verdict) << score;
    EXPECT_NEAR(MISTRA_CnnMicPopDetector_score(detector.get()), score, 1e-5);
    // A state past the last gives 4, and a null detector below gives 5, so neither can be taken
    // for a verdict.
    EXPECT_EQ(MISTRA_CnnMicPopDetector_run(detector.get(), ring.data(), 7, 0), 4);
  }
  EXPECT_EQ(MISTRA_CnnMicPopDetector_run(nullptr, ring.data(), 0, 0), 5);
}

TEST(PopDetector, RefusesPartsOfOtherShapes) {
  std::vector<vqn::testing::WrittenModel> models = DetectorModels(0.9);
  // Parts 2 and 4 take the same input shape, so only what they put out tells them apart.
  std::swap(models[1], models[3]);
  EXPECT_EQ(Create(models), nullptr);
}

TEST(PopStage, ConfirmsPopsOnceEveryHundredBlocksAndHoldsThem) {
  // A score of 0.9 lies on the side where the detector returns 0, and a gain of 0.1 makes the
  // remover answer 1. Together they lead to a confirmed pop.
  const auto detector = DetectorModels(0.9);
  std::string remover = PopRemoverModel(0.1f);
  Call call(16000);
  MISTRA_orvane_voip_ctrl(call.engine.get(), kSetPopRemoverModel, remover.data());
  for (int i = 0; i < 6; ++i) {
    std::string weights = detector[i].weights.string(), description = detector[i].model.string();
    // The settings come in pairs: part 3, at i = 2, uses offsets 4 for weights and 5 for
    // description.
    MISTRA_orvane_voip_ctrl(call.engine.get(), kSetPopNetworkFirst + 2 * i, weights.data());
    MISTRA_orvane_voip_ctrl(call.engine.get(), kSetPopNetworkFirst + 2 * i + 1, description.data());
  }
  // Setting the models does not start the stage; its state leaves 0 only once removal is switched
  // on.
  EXPECT_EQ(call.Ask(kGetPopState), 0);
  call.Send(kSetPopRemoval, 1);
  EXPECT_EQ(call.Ask(kGetPopState), 2);

  // 110 blocks of 320 samples, split after 104 so that the first run ends just before the
  // decision.
  const Pcm noise = PcmNoise(320 * 110, 8000);
  call.Run(Pcm(noise.begin(), noise.begin() + 320 * 104));
  EXPECT_EQ(call.Ask(kGetPopFlag), 0) << "before the first decision, in block 105";
  call.Run(Pcm(noise.begin() + 320 * 104, noise.end()));
  // Read five blocks after the decision, so the flag must have been held. The episode count shows
  // that it was counted once.
  EXPECT_EQ(call.Ask(kGetPopFlag), 1);
  EXPECT_EQ(call.Ask(kGetPopEpisodes), 1);

  call.Send(kClearReports, 1);
  EXPECT_EQ(call.Ask(kGetPopFlag), 0);
  call.Send(kSetPopRemoval, 0);
  EXPECT_EQ(call.Ask(kGetPopState), 0);
}

TEST(PopStage, StaysOffWithoutItsModels) {
  Call call(16000);
  call.Send(kSetPopRemoval, 1);
  // A failed start shows as -1, apart from 0 for switched off and 2 for running.
  EXPECT_EQ(call.Ask(kGetPopState), -1);
  // Nothing is checked afterwards: the call only has to get through ten blocks without the models.
  call.Run(PcmNoise(320 * 10, 8000));
}

}  // namespace
}  // namespace orvane::test
