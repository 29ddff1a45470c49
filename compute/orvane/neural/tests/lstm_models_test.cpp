/*
 * Writes small LSTM models to disk, opens them through the public wrappers and compares the gains,
 * levels and scores with values worked out by hand. Most heads have zero weights, which cuts them
 * off from the LSTM and leaves their biases as scores; seeded heads are used where the recurrent
 * state itself has to show. Tests on a bare model come first in a group, then those that pass
 * paths and modes to a whole engine and compare levels. The last two tests cover the 32 kHz band
 * features and the log bridge, without a model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/engine/commands.h"
#include "compute/orvane/engine/instance.h"
#include "compute/orvane/engine/tests/call.h"
#include "compute/orvane/neural/band_layout.h"
#include "compute/orvane/neural/inference_engine.h"
#include "compute/orvane/neural/lstm/lstm_models.h"
#include "compute/orvane/neural/lstm/ns32k_features.h"
#include "compute/orvane/neural/model.h"
#include "compute/orvane/suppressor/ns_state.h"
#include "compute/orvane/tests/signals.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/testing/model_writer.h"
#include "tests/support/home.h"

// The recurrent models on seeded weights: an LSTM feeds linear heads whose biases alone set the scores where a test
// needs known gains, so what shows is the wrappers' arithmetic and their handling of the recurrent state.
namespace orvane::test {
namespace {

using vqn::testing::LayerSpec;
using vqn::testing::ModelSpec;
using vqn::testing::WrittenModel;

constexpr int kUnits = 8;

// The weights hold four gates of input and recurrent weights for the 8 units, then 8 biases a
// unit: for 257 inputs, 4 · 8 · (257 + 8) + 64 = 8544 values. The count has to follow `inputs`, or
// the layer and its weight file disagree.
LayerSpec Lstm(const std::string& from, int inputs, uint32_t seed) {
  return LayerSpec{"LSTM",
                   "lstm",
                   {from},
                   {"lstm"},
                   {std::to_string(kUnits), std::to_string(inputs), "1"},
                   {},
                   vqn::testing::SeededValues(seed, 4 * kUnits * (inputs + kUnits) + 8 * kUnits, 0.3f)};
}

// Weights of `scale` (seeded) or none, then the bias of each output.
LayerSpec Linear(const std::string& name, const std::string& from, int inputs, const std::vector<float>& bias,
                 float scale = 0, uint32_t seed = 7) {
  // A scale of 0 makes the output equal to `bias` whatever the LSTM says. With another scale the
  // output follows the recurrent state, which the tests of state resets rely on.
  const int outputs = static_cast<int>(bias.size());
  std::vector<float> weights = scale == 0 ? std::vector<float>(size_t(inputs) * outputs, 0.0f)
                                          : vqn::testing::SeededValues(seed, size_t(inputs) * outputs, scale);
  weights.insert(weights.end(), bias.begin(), bias.end());
  return LayerSpec{"Linear", name, {from}, {name}, {std::to_string(inputs), std::to_string(outputs)}, {}, weights};
}

// `bins` rows of the same class scores.
std::vector<float> Repeated(const std::vector<float>& scores, int bins) {
  // The class runs fastest: three scores for 257 bins give 771 values, with bin k at 3k to 3k + 2.
  std::vector<float> all;
  for (int k = 0; k < bins; ++k) all.insert(all.end(), scores.begin(), scores.end());
  return all;
}

// The gain that the class values 0, 1, 2 … have on average under the softmax of `scores`, in double precision.
double Expectation(const std::vector<float>& scores) {
  // For scores 1, 0, −1 the exponentials are 2.718, 1 and 0.368, with sum 4.086. Weighted by 0, 1
  // and 2 they give 1.736, so the gain is about 0.425. Equal scores give 1, and a dominant last
  // class of three gives nearly 2.
  double sum = 0, weighted = 0;
  for (size_t c = 0; c < scores.size(); ++c) {
    sum += std::exp(double{scores[c]});
    weighted += c * std::exp(double{scores[c]});
  }
  return weighted / sum;
}

// Input → LSTM → one linear head per output.
WrittenModel Recurrent(const std::string& stem, const std::string& input, int width, std::vector<LayerSpec> heads) {
  ModelSpec spec{.layers = {LayerSpec{"Input", "input", {input}, {input}}, Lstm(input, width, 1)},
                 .inputs = {{input, 1, 1, 1, width}}};
  for (LayerSpec& head : heads) {
    // The name is copied before the head is moved into the layers; after the move it could no
    // longer be relied on. Outputs keep the order of `heads`.
    spec.outputs.push_back(head.name);
    spec.layers.push_back(std::move(head));
  }
  return vqn::testing::WriteLineModel(spec, test_support::Home(), stem);
}

using Model = Handle<nn_model_t, MISTRA_orvane_nn_ns_close>;

Model OpenSuppressor(int rate, const WrittenModel& files, int kind = 0, int variant = 0, int* results = nullptr) {
  // The parameters point into the paths held by `files`, so `files` has to live until the open
  // call returns. A temporary in the caller's expression does.
  const nn_model_params_t params{
      .description_file = files.model.c_str(), .variant = variant, .results = results, .kind = kind};
  return Model(MISTRA_orvane_nn_ns_open(rate, files.weights.c_str(), &params));
}

// Half of a 32 ms window plus one: 256 samples and 129 bins at 8 kHz, 512 and 257 at 16 kHz.
int Bins(int rate) { return rate * 32 / 1000 / 2 + 1; }

// The settled level of noise through the model, against the input's.
double LevelThrough(nn_model_t* model, int rate) {
  const int hop = rate / 50;
  const Pcm noise = PcmNoise(rate, 8000);
  Pcm out(noise.size());
  for (size_t at = 0; at + hop <= noise.size(); at += hop) {
    EXPECT_EQ(MISTRA_orvane_nn_ns_run(model, &noise[at], hop, &out[at]), 0);
  }
  // The first 200 ms are left out of both levels, so the ratio is the steady gain of the model.
  const size_t settled = rate / 5;
  return Rms(std::span(out).subspan(settled)) / Rms(std::span(noise).subspan(settled));
}

TEST(LstmSuppressor, GainsAreTheExpectedClassValueInEveryBin) {
  const std::vector<float> scores{1.0f, 0.0f, -1.0f};
  for (const int rate : {8000, 16000}) {
    SCOPED_TRACE(rate);
    const int bins = Bins(rate);
    const Model model = OpenSuppressor(rate, Recurrent("lstm" + std::to_string(rate), "Input_1", bins,
                                                       {Linear("Linear_4", "lstm", kUnits, Repeated(scores, bins))}));
    ASSERT_NE(model, nullptr);
    int length = 0;
    EXPECT_EQ(MISTRA_orvane_nn_ns_ctrl(model.get(), nn_model_t::kGainLength, &length), 0);
    EXPECT_EQ(length, bins);
    // About 0.425, the same in every bin, so the level of the whole signal drops by that factor
    // too.
    const double expected = Expectation(scores);
    EXPECT_NEAR(LevelThrough(model.get(), rate), expected, 0.01);
    const float* gain = MISTRA_orvane_nn_ns_get_gain(model.get());
    for (const int k : {0, bins / 2, bins - 1}) EXPECT_NEAR(gain[k], expected, 1e-5);

    const std::vector<float> power(bins, 1e9f);
    // The call returns the very buffer that `gain` points to, so the check below reads the new
    // values through the old pointer.
    EXPECT_EQ(MISTRA_orvane_nn_ns_calc_gain(model.get(), power.data(), bins), gain);
    EXPECT_NEAR(gain[1], expected, 1e-5);
    // Set to the largest value, so that the bound below fails if the command does not write it.
    uint64_t cost = ~0ull;
    EXPECT_EQ(MISTRA_orvane_nn_ns_ctrl(model.get(), nn_model_t::kModelTime, &cost), 0);
    EXPECT_LT(cost, 10'000'000u);
    EXPECT_EQ(MISTRA_orvane_nn_ns_ctrl(model.get(), 402, &cost), -1);
    EXPECT_EQ(MISTRA_orvane_nn_ns_ctrl(model.get(), nn_model_t::kGainLength, nullptr), -1);
  }
}

TEST(LstmSuppressor, TheSigmoidVariantGivesItsOutputAsTheGain) {
  const int bins = Bins(16000);
  // About −1.099, the score that the sigmoid turns into 0.25. This variant has one output per bin
  // instead of three class scores, and other names for its input and output.
  const float logit = std::log(0.25f / 0.75f);
  ModelSpec spec{.layers = {LayerSpec{"Input", "input", {"Input_0_0"}, {"Input_0_0"}}, Lstm("Input_0_0", bins, 2),
                            Linear("logits", "lstm", kUnits, std::vector<float>(bins, logit)),
                            LayerSpec{"Sigmoid", "sigmoid", {"logits"}, {"Sigmoid_0_0"}}},
                 .inputs = {{"Input_0_0", 1, 1, 1, bins}},
                 .outputs = {"Sigmoid_0_0"}};
  const Model model = OpenSuppressor(16000, vqn::testing::WriteLineModel(spec, test_support::Home(), "sigmoid"), 0, 1);
  ASSERT_NE(model, nullptr);
  const std::vector<float> power(bins, 4e8f);
  const float* gain = MISTRA_orvane_nn_ns_calc_gain(model.get(), power.data(), bins);
  ASSERT_NE(gain, nullptr);
  EXPECT_NEAR(gain[0], 0.25f, 1e-5);
  EXPECT_NEAR(gain[bins - 1], 0.25f, 1e-5);
}

// Seeded heads, so that the gains follow the recurrent state: it carries from block to block and starts again after
// every 250.
TEST(LstmSuppressor, StartsItsStateAgainAfterEveryTwoHundredAndFiftyBlocks) {
  const int bins = Bins(16000);
  const Model model = OpenSuppressor(
      16000,
      Recurrent("stream", "Input_1", bins, {Linear("Linear_4", "lstm", kUnits, std::vector<float>(3 * bins), 1.0f)}));
  ASSERT_NE(model, nullptr);
  // The input never changes, so any difference between two calls comes from the recurrent state.
  const std::vector<float> power(bins, 1e10f);
  std::vector<std::vector<float>> gains;
  for (int call = 1; call <= 252; ++call) {
    const float* gain = MISTRA_orvane_nn_ns_calc_gain(model.get(), power.data(), bins);
    // Copied, because later calls write their gains into the same buffer.
    gains.emplace_back(gain, gain + bins);
    for (int k = 0; k < bins; ++k) {
      // An average over the class values 0, 1 and 2 cannot leave this range, whatever the seeded
      // scores are.
      ASSERT_TRUE(gain[k] >= 0 && gain[k] <= 2) << call << " " << k;
    }
  }
  EXPECT_NE(gains[1], gains[0]);
  EXPECT_NE(gains[249], gains[0]);
  // Index 250 is the 251st call, the first on a fresh state, and must repeat the first call bit
  // for bit. Index 249 is the last call of the old run.
  EXPECT_EQ(gains[250], gains[0]);
  EXPECT_EQ(gains[251], gains[1]);
}

TEST(LstmSuppressor, RefusesOtherRatesAndModelsOfTheWrongShape) {
  const int bins = Bins(16000);
  const WrittenModel good =
      Recurrent("good", "Input_1", bins, {Linear("Linear_4", "lstm", kUnits, Repeated({0, 0, 0}, bins))});
  EXPECT_EQ(OpenSuppressor(44100, good), nullptr);
  EXPECT_EQ(OpenSuppressor(48000, good), nullptr);
  // Zeroed before each open that reports through it, so that a code from one refusal cannot
  // satisfy the check of the next.
  int results = 0;
  // Two scores a bin give 514 outputs where 771 are needed.
  EXPECT_EQ(
      OpenSuppressor(16000,
                     Recurrent("short", "Input_1", bins, {Linear("Linear_4", "lstm", kUnits, Repeated({0, 0}, bins))}),
                     0, 0, &results),
      nullptr);
  EXPECT_NE(results, 0);
  results = 0;
  EXPECT_EQ(OpenSuppressor(8000, good, 0, 0, &results), nullptr);  // its input is 257 wide
  EXPECT_NE(results, 0);
  results = 0;
  const WrittenModel missing{test_support::Home() / "none.param", test_support::Home() / "none.bin"};
  EXPECT_EQ(OpenSuppressor(16000, missing, 0, 0, &results), nullptr);
  EXPECT_NE(results, 0);
}

WrittenModel BandModel(const std::string& stem, float bias) {
  // The 49 inputs are the features of one hop and the 29 outputs its bands. Biases of 30 and −30
  // lie so far out that the band gains come to 1 and 0.
  return Recurrent(stem, "Input_0_0", 49, {Linear("Linear_0_0", "lstm", kUnits, std::vector<float>(29, bias))});
}

TEST(LstmSuppressor32k, PassesTheSignalWithUnityBandGainsAndMutesItWithNone) {
  // The delay is the window less the hop: 1024 − 640 = 384 samples. The output is compared with
  // the input that much earlier.
  constexpr int kRate = 32000, kHop = 640, kDelay = 384;
  const Model open = OpenSuppressor(kRate, BandModel("open", 30));
  const Model shut = OpenSuppressor(kRate, BandModel("shut", -30));
  ASSERT_NE(open, nullptr);
  ASSERT_NE(shut, nullptr);
  int length = 0;
  MISTRA_orvane_nn_ns_ctrl(open.get(), nn_model_t::kGainLength, &length);
  EXPECT_EQ(length, 513);
  Pcm voice = Tone(220, kRate, kRate, 6000);
  const Pcm overtone = Tone(1330, kRate, kRate, 3000);
  for (size_t i = 0; i < voice.size(); ++i) voice[i] = static_cast<int16_t>(voice[i] + overtone[i]);
  Pcm passed(voice.size()), muted(voice.size());
  // One second at 32 kHz is exactly 50 hops, so the last block ends with the buffers.
  for (size_t at = 0; at < voice.size(); at += kHop) {
    ASSERT_EQ(MISTRA_orvane_nn_ns_run(open.get(), &voice[at], kHop, &passed[at]), 0);
    ASSERT_EQ(MISTRA_orvane_nn_ns_run(shut.get(), &voice[at], kHop, &muted[at]), 0);
  }
  double error = 0, power = 0;
  // Starts after two hops, past the start-up, which also keeps i − 384 from going below zero. The
  // bound is relative: the error may reach half a percent of the signal's RMS.
  for (size_t i = 2 * kHop; i < voice.size(); ++i) {
    error += std::pow(passed[i] - voice[i - kDelay], 2);
    power += std::pow(voice[i - kDelay], 2);
  }
  EXPECT_LT(std::sqrt(error / power), 0.005);
  EXPECT_LT(Rms(std::span(muted).subspan(2 * kHop)), 1);
  const float* gain = MISTRA_orvane_nn_ns_get_gain(open.get());
  EXPECT_FLOAT_EQ(gain[0], 1);
  EXPECT_FLOAT_EQ(gain[511], 1);
  // The last of the 513 bins stays 0 even with the bands fully open.
  EXPECT_FLOAT_EQ(gain[512], 0);

  // Without an output block only the gains move.
  ASSERT_EQ(MISTRA_orvane_nn_ns_run(shut.get(), voice.data(), kHop, nullptr), 0);
  EXPECT_NEAR(MISTRA_orvane_nn_ns_get_gain(shut.get())[3], 0, 1e-6);
}

TEST(FarFieldSuppressor, AveragesItsTwoHeadsAndMayRaiseTheLevel) {
  const int bins = Bins(16000);
  // `loud` puts its weight on the class of value 2 and `even` gives 1, so the average is 1.5 and
  // the output is louder than the input.
  const std::vector<float> loud{-20, -20, 20}, even{0, 0, 0};
  const WrittenModel files = Recurrent("far", "Input_0_0", bins,
                                       {Linear("Linear_0_0", "lstm", kUnits, Repeated(loud, bins)),
                                        Linear("Linear_1_0", "lstm", kUnits, Repeated(even, bins))});
  const Model model = OpenSuppressor(16000, files, nn_model_params_t::kFarField);
  ASSERT_NE(model, nullptr);
  const double expected = 0.5 * Expectation(loud) + 0.5 * Expectation(even);
  EXPECT_NEAR(LevelThrough(model.get(), 16000), expected, 0.02);
  const std::vector<float> power(bins, 1e9f);
  const float* gain = MISTRA_orvane_nn_ns_calc_gain(model.get(), power.data(), bins);
  EXPECT_NEAR(gain[0], expected, 1e-5);
  EXPECT_NEAR(gain[bins - 1], expected, 1e-5);
  // Behind the 257 averaged gains lie those of the second head alone, so index 264 is its bin 7
  // and gives 1 rather than 1.5.
  EXPECT_NEAR(gain[257 + 7], Expectation(even), 1e-5);

  EXPECT_EQ(OpenSuppressor(32000, files, nn_model_params_t::kFarField), nullptr);
  const WrittenModel one_head =
      Recurrent("far1", "Input_0_0", bins, {Linear("Linear_0_0", "lstm", kUnits, Repeated(loud, bins))});
  // This kind needs both heads: a model with the first one alone is refused even though that head
  // has the right shape.
  EXPECT_EQ(OpenSuppressor(16000, one_head, nn_model_params_t::kFarField), nullptr);
}

// The mask comes from the spectrum through the LSTM, the class scores from the embedding.
WrittenModel ExtractionModel(float mask, const std::vector<float>& scores) {
  constexpr int kBins = 257, kEmbedding = nn_model_t::kEmbeddingSize;
  // Both heads have zero weights, so `mask` and `scores` come out as given, whatever spectrum or
  // embedding goes in. The reshapes turn the two inputs into the flat rows that the layers after
  // them take.
  const ModelSpec spec{
      .layers = {LayerSpec{"Input", "features", {"Input_0_0"}, {"Input_0_0"}},
                 LayerSpec{"Input", "embedding", {"Input_1_0"}, {"Input_1_0"}},
                 LayerSpec{"Reshape", "steps", {"Input_0_0"}, {"steps"}, {std::to_string(kBins), "1", "1"}},
                 Lstm("steps", kBins, 3), Linear("Permute_14_0", "lstm", kUnits, std::vector<float>(kBins, mask)),
                 LayerSpec{"Reshape", "row", {"Input_1_0"}, {"row"}, {std::to_string(kEmbedding), "1", "1"}},
                 Linear("Permute_11_0", "row", kEmbedding, scores)},
      .inputs = {{"Input_0_0", 1, kBins, 1, 1}, {"Input_1_0", 1, 1, kEmbedding, 1}},
      .outputs = {"Permute_14_0", "Permute_11_0"}};
  return vqn::testing::WriteLineModel(spec, test_support::Home(), "extraction");
}

TEST(SpeakerExtraction, GivesTheMaskAndTheSpeakersProbability) {
  const WrittenModel files = ExtractionModel(0.3f, {0, 1, 2});
  const nn_model_params_t params{.description_file = files.model.c_str()};
  std::vector<float> embedding(nn_model_t::kEmbeddingSize, 0.5f);
  EXPECT_EQ(MISTRA_orvane_se_main_open(48000, files.weights.c_str(), &params, embedding.data(), 1), nullptr);
  const Model model(MISTRA_orvane_se_main_open(16000, files.weights.c_str(), &params, embedding.data(), 1));
  ASSERT_NE(model, nullptr);
  const std::vector<float> power(257, 1e9f);
  const float* gain = MISTRA_orvane_nn_ns_calc_gain(model.get(), power.data(), 257);
  EXPECT_NEAR(gain[0], 0.3f, 1e-6);
  EXPECT_NEAR(gain[256], 0.3f, 1e-6);
  // The softmax share of the last class: e² / (1 + e + e²) = 7.389 / 11.107 ≈ 0.665. It sits at
  // index 257, right behind the mask.
  const double probability = std::exp(2.0) / (1 + std::exp(1.0) + std::exp(2.0));
  EXPECT_NEAR(gain[257], probability, 1e-6);
  float asked = 0;
  EXPECT_EQ(MISTRA_orvane_nn_ns_ctrl(model.get(), nn_model_t::kExtractionGain, &asked), 0);
  EXPECT_FLOAT_EQ(asked, gain[257]);
  int length = 0;
  // The command for the gain length belongs to the suppressors; a model opened for extraction
  // refuses it.
  EXPECT_EQ(MISTRA_orvane_nn_ns_ctrl(model.get(), nn_model_t::kGainLength, &length), -1);

  // A block runs with the embedding given with it; one that starts with two zeros leaves the block as it was.
  const Pcm noise = PcmNoise(16000, 8000);
  Pcm out(noise.size());
  // Zeroing the first two values is enough to mark the embedding as empty; the others keep their
  // 0.5.
  std::fill_n(embedding.begin(), 2, 0.0f);
  for (size_t at = 0; at < noise.size(); at += 320) {
    ASSERT_EQ(MISTRA_orvane_se_main_run(model.get(), &noise[at], embedding.data(), &out[at]), 0);
  }
  EXPECT_FLOAT_EQ(MISTRA_orvane_nn_ns_get_gain(model.get())[257], 1);
  // The block still passes through the overlap, so it comes out 512 − 320 = 192 samples late and
  // within one step of rounding. An empty embedding also sets the probability to 1, as checked
  // above.
  for (size_t i = 512; i < noise.size(); ++i) ASSERT_NEAR(out[i], noise[i - 192], 1) << i;
}

// The suppressor's model passes everything; the speaker's mask then decides, unless its embedding is empty.
TEST(SpeakerExtraction, MasksSpeechInTheEngineWhileItIsOn) {
  constexpr int kRate = 16000;
  const int bins = Bins(kRate);
  // Equal scores give a gain of 1 in every bin, so the main model changes nothing and a drop in
  // level can be put down to the speaker's mask.
  const WrittenModel main_model =
      Recurrent("neutral", "Input_1", bins, {Linear("Linear_4", "lstm", kUnits, Repeated({0, 0, 0}, bins))});
  // A mask of 0.01 is 40 dB down, and the last class has a share of about 0.987. The test asks for
  // 20 dB, which leaves room for the rest of the chain.
  const WrittenModel speaker = ExtractionModel(0.01f, {0, 0, 5});
  const Pcm speech = Speech(Talker::kNear, kRate, 6);
  const auto level_db = [&](int extraction, float embedding_value) {
    Call call(kRate);
    call.Send(kSetEchoCancellation, 0);
    // The command takes its text through a pointer to writable memory, hence the local string.
    // Paths and embeddings are set before the modes that use them are switched on.
    const auto path = [&](int command, const std::filesystem::path& file) {
      std::string text = file.string();
      MISTRA_orvane_voip_ctrl(call.engine.get(), command, text.data());
    };
    path(kSetLstmParams16k, main_model.model);
    path(kSetLstmWeights16k, main_model.weights);
    path(kSetExtractionParams1, speaker.model);
    path(kSetExtractionWeights1, speaker.weights);
    path(kSetExtractionParams2, speaker.model);
    path(kSetExtractionWeights2, speaker.weights);
    std::vector<float> embedding(nn_model_t::kEmbeddingSize, embedding_value);
    MISTRA_orvane_voip_ctrl(call.engine.get(), kSetSpeakerEmbedding1, embedding.data());
    MISTRA_orvane_voip_ctrl(call.engine.get(), kSetSpeakerEmbedding2, embedding.data());
    call.Send(kSetNeuralMode, 1);
    call.Send(kSetSpeakerExtraction, extraction);
    return LevelDb(call.Run(speech), kRate, 2, 6);
  };
  const double alone = level_db(0, 0.5f);
  EXPECT_LT(level_db(1, 0.5f), alone - 20);
  // An embedding of zeros must leave the level within half a dB of the call without extraction.
  EXPECT_NEAR(level_db(1, 0), alone, 0.5);
}

WrittenModel ClapModel(int outputs) {
  // The head is seeded and has zero biases, so its scores move with the recurrent state from frame
  // to frame. A frame is a row of 64 features.
  const ModelSpec spec{.layers = {LayerSpec{"Input", "input", {"Input_0_0"}, {"Input_0_0"}}, Lstm("Input_0_0", 64, 4),
                                  Linear("Linear_0_0", "lstm", kUnits, std::vector<float>(outputs), 1.0f)},
                       .inputs = {{"Input_0_0", 1, 1, 1, 64}},
                       .outputs = {"Linear_0_0"}};
  return vqn::testing::WriteLineModel(spec, test_support::Home(), "clap" + std::to_string(outputs));
}

Model OpenClap(const WrittenModel& files, int outputs) {
  // `outputs` is what the caller expects, which the open call checks against the model. It is
  // passed apart from `files` so that a test can make the two disagree.
  const nn_model_params_t params{.description_file = files.model.c_str()};
  return Model(MISTRA_orvane_nn_calp_open(files.weights.c_str(), &params, outputs));
}

TEST(ClapDetector, DecidesOnceEverySeventyFiveFramesOrStartsAgainEveryHundred) {
  const WrittenModel files = ClapModel(2);
  EXPECT_EQ(MISTRA_orvane_nn_calp_open(files.weights.c_str(), nullptr, 2), nullptr);
  EXPECT_EQ(OpenClap(files, 3), nullptr);  // the model gives two scores
  const Model decider = OpenClap(files, 2);
  const Model streamer = OpenClap(files, 2);
  ASSERT_NE(decider, nullptr);
  ASSERT_NE(streamer, nullptr);
  // The same row goes in at every call, so scores that differ show that the state was carried over
  // and equal ones that it started again.
  const std::vector<float> features = vqn::testing::SeededValues(9, 64, 1.0f);
  // Marks a destination that the call did not write.
  constexpr float kUntouched = -99;

  std::vector<std::vector<float>> decisions;
  for (int call = 1; call <= 150; ++call) {
    std::vector<float> dest(2, kUntouched);
    MISTRA_orvane_nn_clap_run(decider.get(), features.data(), 0, dest.data());
    // With the flag at 0 the scores are written at calls 75 and 150 only; the others just feed the
    // state.
    if (call % 75 != 0) {
      ASSERT_EQ(dest[0], kUntouched) << call;
      continue;
    }
    decisions.push_back(dest);
  }
  ASSERT_EQ(decisions.size(), 2u);
  EXPECT_NE(decisions[0][0], kUntouched);
  EXPECT_EQ(decisions[0], decisions[1]);  // each over the same 75 frames from a fresh state

  std::vector<std::vector<float>> scores;
  for (int call = 1; call <= 102; ++call) {
    std::vector<float> dest(2, kUntouched);
    // With the flag at 1 the scores are written at every call.
    MISTRA_orvane_nn_clap_run(streamer.get(), features.data(), 1, dest.data());
    scores.push_back(dest);
  }
  EXPECT_NE(scores[1], scores[0]);
  // Index 99 is the hundredth call. It gives the fixed pair 0 and 1 instead of the model's scores,
  // and the call after it begins on a fresh state.
  EXPECT_EQ(scores[99], (std::vector<float>{0.0f, 1.0f}));
  EXPECT_EQ(scores[100], scores[0]);
  EXPECT_EQ(scores[101], scores[1]);

  int length = 0;
  EXPECT_EQ(MISTRA_orvane_nn_ns_ctrl(streamer.get(), nn_model_t::kGainLength, &length), 0);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(MISTRA_orvane_nn_ns_ctrl(streamer.get(), 420, &length), -1);
}

TEST(ModelCosts, AreZeroBeforeTheFirstInferenceAndForNoModel) {
  EXPECT_EQ(MISTRA_orvane_ns_lstm_get_vqn_cost(nullptr), 0u);
  EXPECT_EQ(MISTRA_orvane_se_main_lstm_get_vqn_cost(nullptr), 0u);
  EXPECT_EQ(MISTRA_orvane_clap_lstm_get_vqn_cost(nullptr), 0u);
  const WrittenModel files = ClapModel(2);
  // Uses the inner interface directly, so the result is a bare pointer that the test has to close
  // itself. Closing null is allowed as well.
  clap_lstm_t* clap = MISTRA_orvane_clap_lstm_open(files.model.c_str(), files.weights.c_str(), nullptr, -1, nullptr, 2);
  ASSERT_NE(clap, nullptr);
  EXPECT_EQ(MISTRA_orvane_clap_lstm_get_vqn_cost(clap), 0u);
  MISTRA_orvane_clap_lstm_close(clap);
  MISTRA_orvane_clap_lstm_close(nullptr);
  EXPECT_EQ(MISTRA_orvane_ns_lstm_get_mask(nullptr), nullptr);
  int bins = 0;
  EXPECT_EQ(MISTRA_orvane_ns_lstm_ctrl(nullptr, 401, &bins), -1);
}

// Through the engine's commands: the paths, then the neural mode on and off again. The model hears every bin as noise.
TEST(LstmSuppressor, SilencesSpeechInTheEngineWhileItsModeIsOn) {
  constexpr int kRate = 16000;
  const int bins = Bins(kRate);
  const WrittenModel files =
      Recurrent("engine", "Input_1", bins, {Linear("Linear_4", "lstm", kUnits, Repeated({20, -20, -20}, bins))});
  // Nearly all the weight falls on the class of value 0, so the gain is practically zero in every
  // bin.
  const Pcm speech = Speech(Talker::kNear, kRate, 6);
  const auto level_db = [&](int mode, bool with_files) {
    Call call(kRate);
    call.Send(kSetEchoCancellation, 0);
    if (with_files) {
      std::string description = files.model.string(), weights = files.weights.string();
      MISTRA_orvane_voip_ctrl(call.engine.get(), kSetLstmParams16k, description.data());
      MISTRA_orvane_voip_ctrl(call.engine.get(), kSetLstmWeights16k, weights.data());
    }
    call.Send(kSetNeuralMode, mode);
    const Pcm out = call.Run(speech);
    // No sample may sit at the negative limit of 16 bits, which would show that the output had
    // overflowed or clipped.
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](int16_t s) { return s == INT16_MIN; }), 0);
    return LevelDb(out, kRate, 2, 6);
  };
  // The paths are set here too, but the mode stays 0, so the reference shows that giving paths
  // does not by itself start the model.
  const double classic = level_db(0, true);
  EXPECT_LT(level_db(1, true), classic - 20);
  EXPECT_NEAR(level_db(1, false), classic, 0.01);  // no model: the classic chain alone
}

// Models as a deployment ships them: int8 LSTM weights with their table, run in the quantised mode. The LSTM's codes
// are zero, so the heads' biases alone set the scores. Every layer has its entry in the table, in the model's order.
WrittenModel Quantised(const std::string& stem, int width, const std::vector<std::vector<float>>& head_biases) {
  LayerSpec input{"Input", "input", {"Input_0_0"}, {"Input_0_0"}};
  // A scale of 127 maps values from −1 to 1 onto the codes −127 to 127. That also suits the LSTM's
  // output, which stays within ±1.
  input.table["output_scale"].append(127.0);
  LayerSpec lstm = Lstm("Input_0_0", width, 1);
  // For 257 inputs there are 4 · 8 · 265 = 8480 codes of one byte, which fill 2120 floats; the 64
  // biases stay floats, which makes 2184 in all. The seeded float weights are replaced, not
  // reinterpreted.
  lstm.weights.assign(size_t(kUnits) * (width + kUnits) + 8 * kUnits, 0.0f);  // four int8 codes to a float, biases
  for (int j = 0; j < kUnits; ++j) lstm.table["weight_scale"].append(127.0);
  lstm.table["output_scale"].append(127.0);
  ModelSpec spec{.layers = {input, lstm}, .inputs = {{"Input_0_0", 1, 1, 1, width}}};
  for (size_t i = 0; i < head_biases.size(); ++i) {
    spec.layers.push_back(Linear("Linear_" + std::to_string(i) + "_0", "lstm", kUnits, head_biases[i]));
    // A score of 20 becomes the code 120, which still fits in 8 bits.
    spec.layers.back().table["output_scale"].append(6.0);  // codes cover scores of ±20
    spec.outputs.push_back(spec.layers.back().name);
  }
  return vqn::testing::WriteLineModel(spec, test_support::Home(), stem);
}

void SetPath(Call& call, int command, const std::filesystem::path& path) {
  std::string text = path.string();
  MISTRA_orvane_voip_ctrl(call.engine.get(), command, text.data());
}

// Through the engine's commands: the three paths, then the far-field mode of the neural suppressor. Both heads hear
// every bin as noise.
TEST(FarFieldSuppressor, RunsItsQuantisedModelInTheEngine) {
  constexpr int kRate = 16000;
  const int bins = Bins(kRate);
  const std::vector<float> noise = Repeated({20, -20, -20}, bins);
  const WrittenModel files = Quantised("far_int8", bins, {noise, noise});
  // Without a table the open call below would not be testing the quantised mode.
  ASSERT_FALSE(files.table.empty());
  const nn_model_params_t params{.description_file = files.model.c_str(),
                                 .table_file = files.table.c_str(),
                                 .running_mode = nn_model_params_t::kQuantisedMode,
                                 .kind = nn_model_params_t::kFarField};
  const Model model(MISTRA_orvane_nn_ns_open(kRate, files.weights.c_str(), &params));
  ASSERT_NE(model, nullptr);
  // Both heads expect the value 0, so their average mutes the noise.
  EXPECT_NEAR(LevelThrough(model.get(), kRate), 0, 0.01);

  const Pcm speech = Speech(Talker::kNear, kRate, 6);
  const auto level_db = [&](int mode, const std::filesystem::path& table) {
    Call call(kRate);
    call.Send(kSetEchoCancellation, 0);
    SetPath(call, kSetFarFieldParams, files.model);
    SetPath(call, kSetFarFieldWeights, files.weights);
    // An empty path leaves the command out altogether, which stands for a caller who never gave a
    // table.
    if (!table.empty()) SetPath(call, kSetFarFieldTable, table);
    call.Send(kSetNeuralMode, mode);
    return LevelDb(call.Run(speech), kRate, 2, 6);
  };
  const double classic = level_db(0, files.table);
  EXPECT_LT(level_db(7, files.table), classic - 20);
  EXPECT_NEAR(level_db(7, {}), classic, 0.01);           // the far-field model needs its table
  EXPECT_NEAR(level_db(7, files.model), classic, 0.01);  // a table that is none: no model
}

// The suppressor opens both clap detectors from the paths given to the engine, each with its table, or neither.
TEST(ClapDetector, OpensItsQuantisedModelsFromTheEnginesPaths) {
  const WrittenModel files = Quantised("clap_int8", 64, {{0.0f, 0.0f}});
  const auto clap_mode = [&](bool second_table) {
    Call call(16000);
    const int sets[][3] = {{kSetClapParams1, kSetClapWeights1, kSetClapTable1},
                           {kSetClapParams2, kSetClapWeights2, kSetClapTable2}};
    // Both detectors share the same files; only the table of the second is left out on request.
    for (const auto& set : sets) {
      SetPath(call, set[0], files.model);
      SetPath(call, set[1], files.weights);
      if (second_table || set[2] == kSetClapTable1) SetPath(call, set[2], files.table);
    }
    // Reaches into the first lane's suppressor, because the outcome is kept in its fields and not
    // in the sound.
    NsState& ns = *call.engine->lanes[0].ns;
    const int result = MISTRA_ORVANE_Ns_Set_Clap_Mode(&ns, 1);
    const bool open = ns.clap_models[0] && ns.clap_models[1];
    return std::tuple(result, ns.clap_state, open);
  };
  EXPECT_EQ(clap_mode(true), std::tuple(0, 1, true));
  // One missing table fails the whole request: the call returns −1, the state records −6 and at
  // least one of the two models is not open.
  EXPECT_EQ(clap_mode(false), std::tuple(-1, -6, false));
}

TEST(BandFeatures32k, DescribeASilentHopAsTheLowestSpectrum) {
  auto state = std::make_unique<ns32k_state_t>();
  DspFft* fft_x = MISTRA_dsp_fft_open(ns32k::kWindow);
  DspFft* fft_p = MISTRA_dsp_fft_open(ns32k::kWindow);
  ns32k::Analysis a{};
  std::array<float, ns32k::kFeatures> f;
  const std::vector<float> silence(ns32k::kHop);
  // The spectra, bands and features are written to buffers of the caller's. The two transforms
  // serve this one call and are closed right after it.
  EXPECT_EQ(MISTRA_orvane_compute_frame_features(state.get(), a.X.data(), a.P.data(), fft_x, fft_p, a.Ex.data(),
                                                 a.Ep.data(), a.Exp.data(), f.data(), silence.data()),
            0);
  MISTRA_dsp_fft_close(&fft_x);
  MISTRA_dsp_fft_close(&fft_p);
  // Every band at the floor of −2; the two cepstra before are still zero rows.
  const double c0 = -2 * 29 * 0.70710677 * 0.26261288 - 12;
  // The 29 bands at −2 add up to −58; the transform's factors for coefficient 0 make that about
  // −10.77, and the offset of 12 takes it to −22.77. With nothing in the history, that value
  // appears unchanged at f[29] and f[35] as well.
  EXPECT_NEAR(f[0], c0, 1e-4);
  // A flat spectrum has no other coefficients than the first, so what remains here is the offset
  // of −4, and the features from 6 to 28 are 0.
  EXPECT_NEAR(f[1], -4, 1e-4);
  for (int k = 6; k < 29; ++k) EXPECT_NEAR(f[k], 0, 1e-4) << k;
  EXPECT_NEAR(f[29], c0, 1e-4);
  EXPECT_NEAR(f[35], c0, 1e-4);
  // The history has moved on by one row, so the next hop would find this cepstrum as the one
  // before it.
  EXPECT_EQ(state->memid, 1);
  EXPECT_EQ(state->last_period, 510);
  EXPECT_EQ(state->last_gain, 0);
  EXPECT_FLOAT_EQ(f[47], 2.1f);
  for (const float v : f) EXPECT_TRUE(std::isfinite(v));

  // The same weighting over a table of the caller's.
  const int16_t edges[] = {0, 4, 8};
  const std::vector<float> ones = [] {
    std::vector<float> spectrum(2 * 9);
    for (size_t k = 0; k < 9; ++k) spectrum[2 * k] = 1;
    return spectrum;
  }();
  float bands[3];
  // Each bin is shared between its two neighbouring edges by distance. From 0 to 4 the lower band
  // collects 1 + 0.75 + 0.5 + 0.25 = 2.5 and the upper one 1.5; the next interval does the same.
  // The first and last bands see one side only and are doubled, which gives 5, 1.5 + 2.5 = 4, and
  // 3.
  MISTRA_orvane_gru32k_band_corr(edges, ones.data(), ones.data(), bands, 3);
  EXPECT_FLOAT_EQ(bands[0], 5);
  EXPECT_FLOAT_EQ(bands[1], 4);
  EXPECT_FLOAT_EQ(bands[2], 3);
}

struct Forwarded {
  int level;
  std::string prefix, message;
};
// Global, because the transport is a plain function pointer and its lambda can capture nothing.
std::vector<Forwarded> forwarded;

// Turns a call with variable arguments into the va_list that the bridge takes. The tests pass no
// arguments after `line`, so a bridge that expanded its percent signs would read ones that are not
// there.
void Bridge(int level, const char* line, ...) {
  va_list args;
  va_start(args, line);
  inference::VqnLogFuncORVANE2<51>(level, "VQN", line, args);
  va_end(args);
}

// The library's lines reach the speech engine's log as the text they are, levels 1 to 3 only.
TEST(InferenceLogBridge, HandsOnFinishedLinesAndDropsOtherLevels) {
  MISTRA_ORVANE_SetLogTransportEx(static_cast<VqnLogTransport>([](int32_t level, const char* prefix, const char* m) {
    forwarded.push_back({level, prefix, m});
  }));
  const std::string head = "2026-01-01 00:00:00|1|vqn.VqnLstm|";
  // The line's own header is cut off, the percent signs survive as text, and the level goes on as
  // 4. The template's number turns up in the prefix, as `vqn|51|`.
  Bridge(3, (head + "lstm.cpp:9||100%s%n of %d").c_str());
  Bridge(0, (head + "debug").c_str());
  Bridge(4, (head + "beyond").c_str());
  // Too long on purpose: the line is cut to 511 characters, header included. The header takes 34
  // of them, so 477 of the 600 letters are left, followed by the newline.
  Bridge(1, (head + std::string(600, 'x')).c_str());
  // The transport outlives the test unless it is taken out again, and would go on adding lines to
  // the vector.
  MISTRA_ORVANE_SetLogTransportEx(static_cast<VqnLogTransport>(nullptr));
  ASSERT_EQ(forwarded.size(), 2u);
  EXPECT_EQ(forwarded[0].level, 4);
  EXPECT_EQ(forwarded[0].prefix, "vqn|51|");
  EXPECT_EQ(forwarded[0].message, "lstm.cpp:9||100%s%n of %d\n");
  EXPECT_EQ(forwarded[1].message, std::string(511 - head.size(), 'x') + "\n");
}

}  // namespace
}  // namespace orvane::test
