/*
 * Drives the complex-spectrum suppressor with small generated models and checks its masking, its
 * refusals and two bare routines. A model is written to disk with zero weights, so that its bias
 * fixes the mask in advance, and is opened at 16 kHz on a context made in SetUp. The models are
 * locals of the test bodies and so close before TearDown takes that context down. The last test
 * needs neither a model nor a context.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/neural/csenn.h"
#include "compute/orvane/neural/model.h"
#include "compute/orvane/tests/signals.h"
#include "compute/vqn/api/vqn_api.h"
#include "compute/vqn/testing/model_writer.h"
#include "tests/support/home.h"

namespace orvane::test {
namespace {

constexpr int kHop = 320;
constexpr int kBins = 257;

// Both planes of the spectrum in one row, a linear layer whose bias alone decides, and the sigmoid: a mask of `mask`
// in every bin whatever the input.
vqn::testing::WrittenModel ConstantMaskModel(float mask, int outputs = kBins) {
  using vqn::testing::LayerSpec;
  std::vector<float> linear(2 * kBins * outputs, 0.0f);
  // The bias is the inverse of the sigmoid: for a mask of 0.25 it is ln(0.25 / 0.75) ≈ −1.099,
  // which the sigmoid turns back into 0.25. The mask must lie strictly between 0 and 1.
  linear.resize(linear.size() + outputs, std::log(mask / (1 - mask)));
  const vqn::testing::ModelSpec spec{
      .layers = {LayerSpec{"Input", "input", {"Input_0_0"}, {"Input_0_0"}},
                 LayerSpec{"Reshape", "flatten", {"Input_0_0"}, {"planes"}, {std::to_string(2 * kBins), "1", "1"}},
                 LayerSpec{"Linear",
                           "mask",
                           {"planes"},
                           {"logits"},
                           {std::to_string(2 * kBins), std::to_string(outputs)},
                           {},
                           linear},
                 LayerSpec{"Sigmoid", "Sigmoid_0", {"logits"}, {"Sigmoid_0_0"}}},
      .inputs = {{"Input_0_0", 1, 2, 1, kBins}},
      .outputs = {"Sigmoid_0_0"}};
  return vqn::testing::WriteLineModel(spec, test_support::Home(), "csenn");
}

using Model = Handle<nn_model_t, MISTRA_orvane_nn_ns_close>;

// The models share one context, whose usage reports go nowhere.
class ComplexSpectrumNetwork : public testing::Test {
 protected:
  void SetUp() override {
    VqnInitParam_* init = nullptr;
    ASSERT_EQ(MISTRA_VqnGetInitParam4CPU(0, &init), 0);
    init->parallel_task_count = 0;
    ASSERT_EQ(MISTRA_VqnInitialize(init, &context_), 0);
    ASSERT_EQ(MISTRA_VqnSetCustomReport(context_, [](const char*, unsigned char*, int32_t) {}), 0);
  }
  void TearDown() override { EXPECT_EQ(MISTRA_VqnUninitialize(context_), 0); }

  Model Open(const vqn::testing::WrittenModel& files, int* results = nullptr) {
    const nn_model_params_t params{.description_file = files.model.c_str(),
                                   .results = results,
                                   .shared_context = context_,
                                   .kind = nn_model_params_t::kComplexSpectrum};
    return Model(MISTRA_orvane_nn_ns_open(16000, files.weights.c_str(), &params));
  }

  VqnContextHandle context_ = nullptr;
};

TEST_F(ComplexSpectrumNetwork, MasksTheSpectrumByTheModelsOutput) {
  const Model model = Open(ConstantMaskModel(0.25f));
  ASSERT_NE(model, nullptr);
  const Pcm noise = PcmNoise(16000, 8000);
  Pcm out(noise.size());
  for (size_t at = 0; at < noise.size(); at += kHop) {
    ASSERT_EQ(MISTRA_orvane_nn_ns_run(model.get(), &noise[at], kHop, &out[at]), 0);
  }
  // Ten blocks, or 200 ms, are left out of both levels so that the start-up does not count.
  const size_t settled = 3200;
  EXPECT_NEAR(Rms(std::span(out).subspan(settled)) / Rms(std::span(noise).subspan(settled)), 0.25, 0.01);
  const float* gain = MISTRA_orvane_nn_ns_get_gain(model.get());
  EXPECT_FLOAT_EQ(gain[0], 0.25f);
  EXPECT_FLOAT_EQ(gain[kBins - 1], 0.25f);
  // Without a power spectrum this kind of model hands back the same gain buffer that the last
  // block filled.
  EXPECT_EQ(MISTRA_orvane_nn_ns_calc_gain(model.get(), nullptr, 0), gain);
  int status = -7;
  EXPECT_EQ(MISTRA_orvane_nn_ns_ctrl(model.get(), 1000, &status), 0);
  EXPECT_EQ(MISTRA_orvane_nn_ns_ctrl(model.get(), 1000, nullptr), -1);
}

TEST_F(ComplexSpectrumNetwork, RefusesMissingAndMisshapedModels) {
  int results = 0;
  // With 256 outputs the layer and its weights still agree with each other, but not with the 257
  // bins.
  EXPECT_EQ(Open(ConstantMaskModel(0.5f, kBins - 1), &results), nullptr);
  EXPECT_NE(results, 0);
  // Cleared, so that the next check cannot pass on the code left by the first refusal.
  results = 0;
  const vqn::testing::WrittenModel missing{test_support::Home() / "none.param", test_support::Home() / "none.bin"};
  EXPECT_EQ(Open(missing, &results), nullptr);
  EXPECT_NE(results, 0);
}

TEST(ComplexSpectrumRoutines, ReportAMissingEngineAndCompleteSpectra) {
  EXPECT_EQ(MISTRA_csenn_vqn_run(nullptr, nullptr, nullptr), 5);
  EXPECT_EQ(MISTRA_csenn_vqn_destroy(nullptr, nullptr), 0);

  std::vector<float> spectrum(2 * 640);
  // Fills bins 0 to 320 of a 640-point spectrum, real and imaginary parts interleaved, and leaves
  // the upper half zero. Bin k above 320 must become the conjugate of bin 640 − k: bin 319 holds
  // (639, 640), so bin 321 becomes (639, −640).
  for (size_t i = 0; i < 2 * 321; ++i) spectrum[i] = static_cast<float>(i + 1);
  MISTRA_conj_csenn(spectrum.data());
  EXPECT_EQ(spectrum[2 * 321], spectrum[2 * 319]);
  EXPECT_EQ(spectrum[2 * 321 + 1], -spectrum[2 * 319 + 1]);
  EXPECT_EQ(spectrum[2 * 639 + 1], -spectrum[2 * 1 + 1]);
}

}  // namespace
}  // namespace orvane::test
