/*
 * Checks the Spectrogram layer, which turns a row of samples into log-compressed magnitudes per
 * segment and frequency bin. The evaluator reads segment length and hop from the layer's tokens
 * and the window from its weights, so one description drives both sides of a comparison. Further
 * tests pin a separate return code to bad tokens, a short window and an unsuitable input shape.
 * The last test shares one loaded layer between threads, each with its own resource and tensors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <thread>

#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

// The log-compressed magnitudes of every windowed segment, from a naive double-precision DFT.
const testing::Evaluator& Spectrogram() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("Spectrogram", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      int length = std::stoi(layer.tokens.at(0)), hop = std::stoi(layer.tokens.at(1));
      const Blob& x = in.at(0);
      // Only whole segments count. With 47 samples, length 15 and hop 5 there are 32 / 5 + 1 = 7
      // segments; the last covers samples 30 to 44, and 45 and 46 go unused. A real signal's
      // spectrum mirrors itself, so length / 2 + 1 bins hold all of it, here 8.
      int segments = (x.w - length) / hop + 1, bins = length / 2 + 1;
      double sum = 0;
      for (int i = 0; i < length; ++i) sum += layer.weights[i];
      double scale = 1 / (sum * sum + 1e-5) * (sum * sum + 1e-5);  // the window's normalisation and its inverse
      // Segments lie along the channel axis and bins along the width.
      Blob out = Blob::Shaped(x.n, segments, 1, bins);
      for (int b = 0; b < x.n; ++b)
        for (int t = 0; t < segments; ++t)
          for (int k = 0; k < bins; ++k) {
            std::complex<double> bin;
            for (int i = 0; i < length; ++i)
              bin += layer.weights[i] * x.at(b, 0, 0, hop * t + i) * std::polar(1.0, -2 * M_PI * i * k / length);
            // The 1e-5 under the root keeps silence slightly above zero: the magnitude is about
            // 0.00316 and the stored value about 0.0063.
            double magnitude = std::sqrt(std::norm(bin * scale) + 1e-5);
            out.at(b, t, 0, k) = std::log((1 + magnitude) * (1 + magnitude));
          }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

// The length also seeds the window, so equal lengths get equal windows.
LayerSpec Layer(int length, int hop) {
  return layer_cases::Layer("Spectrogram", {std::to_string(length), std::to_string(hop)},
                            testing::SeededValues(length, length, 0.5f));
}

// Even, odd and prime segments (the last bin of an odd length from both its parts), bin counts below, at and past a
// vector, one and several items, a block that ends inside a segment.
TEST(SpectrogramLayer, MatchesTheEvaluatorInEveryMode) {
  // Columns are segment length, hop, items and samples per item. The 7-sample case holds exactly
  // one segment, and length 1 has a single bin.
  const int cases[][4] = {{16, 8, 1, 64},   {15, 5, 2, 47},  {7, 3, 1, 7},       {1, 1, 1, 3},
                          {32, 10, 2, 101}, {13, 13, 1, 40}, {512, 128, 1, 1100}};
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (const auto& c : cases) {
      LayerCase test{Layer(c[0], c[1]), {{"in0", c[2], 1, 1, c[3]}}, {}, 2e-5};
      auto result = testing::CheckLayer(test, Spectrogram(), mode);
      EXPECT_EQ(result.code, 0) << "mode " << mode << ": " << result.message;
      EXPECT_TRUE(result.message.empty()) << "mode " << mode << " nperseg " << c[0] << ": " << result.message;
    }
}

TEST(SpectrogramLayer, RefusesEmptySegmentsShortWindowsAndShortBlocks) {
  // The window has its full eight values, so the tokens are what is wrong: zero or negative sizes,
  // a missing hop, and a hop that is not a number.
  for (auto tokens : {std::vector<std::string>{"0", "4"}, {"8", "0"}, {"-8", "2"}, {"8"}, {"8", "x"}}) {
    LayerCase test{layer_cases::Layer("Spectrogram", tokens, std::vector<float>(8, 1.0f)), {{"in0", 1, 1, 1, 32}}};
    EXPECT_EQ(testing::CheckLayer(test, Spectrogram(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM) << tokens[0];
  }
  LayerCase short_window{Layer(8, 4), {{"in0", 1, 1, 1, 32}}};
  short_window.layer.weights.pop_back();
  EXPECT_EQ(testing::CheckLayer(short_window, Spectrogram(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_FILE);
  // The shapes are one sample short of a segment, two channels, and three rows.
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (const testing::InputSpec& shape :
         {testing::InputSpec{"in0", 1, 1, 1, 7}, {"in0", 1, 2, 1, 32}, {"in0", 1, 1, 3, 32}}) {
      LayerCase test{Layer(8, 4), {shape}};
      EXPECT_EQ(testing::CheckLayer(test, Spectrogram(), mode).code, VQN_ERR_INVALID_PARAM) << mode;
    }
}

}  // namespace
}  // namespace vqn

namespace vqn {
namespace {

// Workers with resources of their own run one layer at once, each with its own plan, and give what one alone gives.
TEST(SpectrogramLayer, RunsOnSeveralResourcesAtOnce) {
  VqnLayerMapInit();
  auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C).at("Spectrogram")();
  VqnTokenList tokens{"64", "16"};
  ASSERT_EQ(layer->LoadParam(tokens, true), 0);
  auto window = testing::SeededValues(1, 64, 0.5f);
  // LoadBin reads raw floats, so the 64 window values become a 256-byte stream.
  std::istringstream stream(std::string(reinterpret_cast<const char*>(window.data()), window.size() * 4));
  ASSERT_EQ(layer->LoadBin(stream), 0);
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto samples = testing::SeededValues(2, 2048);
  auto run = [&](const VqnResourcePtr& resource, int repeats) {
    std::vector<float> out;
    for (int r = 0; r < repeats; ++r) {
      auto input = std::make_shared<VqnTensor>();
      input->SetDimension(1, 2048, 1, 1);
      input->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, samples.data());
      VqnTensorList inputs{input}, outputs{std::make_shared<VqnTensor>()};
      // Every repeat prepares again, so one worker may be preparing while another computes on the
      // same layer.
      EXPECT_EQ(layer->Forward(resource, true, inputs, outputs), 0);
      EXPECT_EQ(layer->Forward(resource, false, inputs, outputs), 0);
      // For 2048 samples this is (2048 - 64) / 16 + 1 = 125 segments of 33 bins.
      out.assign(size_t(outputs[0]->c) * outputs[0]->w, 0.0f);
      outputs[0]->SyncToCustomBuff(resource, VQN_FP32_NCHW, out.data());
    }
    return out;
  };
  auto alone = run(manager->CreateRTResource(0), 1);
  std::vector<std::vector<float>> results(4);
  std::vector<std::thread> workers;
  // The results are sized beforehand and each worker writes only its own slot, so no lock is
  // needed; the index is captured by value because the loop goes on changing it.
  for (size_t i = 0; i < results.size(); ++i)
    workers.emplace_back([&, i] { results[i] = run(manager->CreateRTResource(int(i) + 1), 20); });
  for (auto& worker : workers) worker.join();
  for (const auto& result : results) EXPECT_EQ(result, alone);
}

}  // namespace
}  // namespace vqn
