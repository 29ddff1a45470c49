/*
 * Tests the Eltwise layer along two paths. Float cases become a LayerCase that CheckLayer runs in
 * each float mode of the processor, against a double-precision evaluator written here; refused
 * shapes and parameters take the same path, but only the returned code is compared. The uint8
 * tests drive the layer by hand instead: they look it up in the registry, load its tokens, set
 * scales and zero points, fill NHWC4 tensors and call Forward. Where output is expected, Forward
 * runs twice, first with prepare true and then with false, and the bytes are compared with values
 * computed in the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/proxy.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::InputSpec;
using testing::LayerCase;
using testing::LayerSpec;

// Reads each input at coordinate 0 along its axes of size 1.
const testing::Evaluator& Eltwise() {
  // Built on the first call and then shared by the float tests, so the lambda must keep no state
  // between layers.
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("Eltwise", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      int op = std::stoi(layer.tokens.at(0));
      int count = std::stoi(layer.tokens.at(1));
      Blob out = Blob::Shaped(in[0].n, 0, 0, 0);
      // Each of c, h and w takes the largest size among the inputs, starting from zero, while n
      // comes from the first input alone because batches do not broadcast. The second Shaped call
      // then builds a blob of the final size.
      for (const auto& b : in) out.c = std::max(out.c, b.c), out.h = std::max(out.h, b.h), out.w = std::max(out.w, b.w);
      out = Blob::Shaped(out.n, out.c, out.h, out.w);
      for (size_t i = 0; i < in.size(); ++i) {
        // A count of zero stands for coefficients of 1. Otherwise they follow the count in input
        // order: tokens 1, 2, 0.5, -2 give 0.5 to the first input and -2 to the second. A list
        // shorter than the inputs makes at() throw.
        double k = count ? std::stod(layer.tokens.at(2 + i)) : 1.0;
        const Blob& b = in[i];
        for (int n = 0; n < out.n; ++n)
          for (int c = 0; c < out.c; ++c)
            for (int y = 0; y < out.h; ++y)
              for (int x = 0; x < out.w; ++x) {
                double v = b.at(n, b.c == 1 ? 0 : c, b.h == 1 ? 0 : y, b.w == 1 ? 0 : x);
                double& o = out.at(n, c, y, x);
                // 0 is the product, 1 the weighted sum and 2 the maximum; coefficients touch the
                // sum only. The first input overwrites the output instead of combining with it,
                // since a starting value of zero would spoil a product or a maximum of negative
                // numbers.
                if (op == 0) o = i == 0 ? v : o * v;
                if (op == 1) o = i == 0 ? k * v : o + k * v;
                if (op == 2) o = i == 0 ? v : std::max(o, v);
              }
      }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

// Inputs are named in0, in1 and so on, and the InputSpec entries of the cases must carry the same
// names in the same order.
LayerSpec Layer(std::vector<std::string> tokens, int inputs) {
  LayerSpec layer{"Eltwise", "layer", {}, {"out0"}, std::move(tokens)};
  for (int i = 0; i < inputs; ++i) layer.inputs.push_back("in" + std::to_string(i));
  return layer;
}

struct Case {
  std::vector<std::string> tokens;
  std::vector<InputSpec> inputs;
};

TEST(EltwiseFamily, MatchesTheEvaluatorWithAndWithoutBroadcasting) {
  // The sizes after each name are n, c, h, w. Widths such as 13, 19 and 21 are multiples of
  // neither four nor eight, so rows end in a tail after whole vectors.
  const std::vector<Case> cases = {
      {{"1", "2", "0.5", "-2"}, {{"in0", 2, 3, 4, 13}, {"in1", 2, 3, 4, 13}}},
      {{"1", "3", "1", "2", "3"}, {{"in0", 1, 2, 3, 21}, {"in1", 1, 2, 3, 21}, {"in2", 1, 2, 3, 21}}},
      {{"0", "0"}, {{"in0", 2, 1, 3, 19}, {"in1", 2, 4, 3, 19}}},  // channels of the first
      {{"2", "0"}, {{"in0", 1, 3, 5, 9}, {"in1", 1, 3, 1, 1}}},    // one value a channel
      {{"1", "0"}, {{"in0", 1, 2, 1, 17}, {"in1", 1, 2, 6, 17}}},  // one row
      {{"2", "0"}, {{"in0", 2, 3, 4, 1}, {"in1", 2, 3, 4, 35}}},   // one column
      {{"0", "0"}, {{"in0", 1, 1, 1, 1}, {"in1", 1, 1, 1, 1}}},
  };
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (const auto& c : cases) {
      LayerCase test{Layer(c.tokens, static_cast<int>(c.inputs.size())), c.inputs};
      auto result = testing::CheckLayer(test, Eltwise(), mode);
      // Code and message are checked separately, so a run that returns 0 yet leaves a message
      // still fails.
      EXPECT_EQ(result.code, 0) << "mode " << mode << " op " << c.tokens[0] << ": " << result.message;
      EXPECT_TRUE(result.message.empty()) << "mode " << mode << " op " << c.tokens[0] << ": " << result.message;
    }
}

TEST(EltwiseFamily, RefusesShapesThatDoNotBroadcastAndBadCoefficients) {
  struct Refusal {
    std::vector<std::string> tokens;
    std::vector<InputSpec> inputs;
    int code;
  };
  // The codes separate the kinds of failure. Channels 3 against 2 and batches 2 against 1 are
  // invalid shapes, and broadcasting among three inputs is unsupported. A count of 3 with two
  // values, or a count of -4, is a malformed token list, whereas three well-formed coefficients
  // clash only with the two inputs and so give VQN_ERR_INVALID_PARAM.
  const std::vector<Refusal> refusals = {
      {{"1", "0"}, {{"in0", 1, 3, 2, 5}, {"in1", 1, 2, 2, 5}}, VQN_ERR_INVALID_PARAM},
      {{"1", "0"}, {{"in0", 2, 3, 2, 5}, {"in1", 1, 3, 2, 5}}, VQN_ERR_INVALID_PARAM},
      {{"1", "0"}, {{"in0", 1, 3, 2, 5}, {"in1", 1, 3, 2, 5}, {"in2", 1, 1, 2, 5}}, VQN_ERR_NOT_SUPPORTED},
      {{"1", "3", "1", "2"}, {{"in0", 1, 3, 2, 5}, {"in1", 1, 3, 2, 5}}, VQN_ERR_MODEL_PARAM},
      {{"1", "3", "1", "2", "3"}, {{"in0", 1, 3, 2, 5}, {"in1", 1, 3, 2, 5}}, VQN_ERR_INVALID_PARAM},
      {{"1", "-4"}, {{"in0", 1, 3, 2, 5}, {"in1", 1, 3, 2, 5}}, VQN_ERR_MODEL_PARAM},
  };
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (const auto& r : refusals) {
      LayerCase test{Layer(r.tokens, static_cast<int>(r.inputs.size())), r.inputs};
      EXPECT_EQ(testing::CheckLayer(test, Eltwise(), mode).code, r.code) << "mode " << mode;
    }
}

// Sums of NHWC4 uint8 tensors against the byte formula: (a − za)·sa + (b − zb)·sb over the output step, plus the
// output zero point. The plain form rounds halves away from zero; the AVX2 form rounds its groups of eight and four
// half to even and only a flat sum's last bytes away from zero.
struct U8Tensor {
  std::shared_ptr<VqnTensor> tensor = std::make_shared<VqnTensor>();
  // Fetches the buffer anew on each call, so it also works for an output tensor once Forward has
  // filled it. The local shared pointer ends with the call, so use the proxy only while the tensor
  // holds its buffer.
  VqnBuffNhwc4UInt8Proxy view() const {
    std::shared_ptr<VqnBuff> buffer;
    tensor->GetDataBuff(VQN_NHWC4_UINT8, buffer);
    VqnBuffNhwc4UInt8Proxy v;
    VqnDataStructProxyInitLogic::InitVqnBuffNhwc4UInt8Proxy(static_cast<VqnBuffNhwc4UInt8*>(buffer.get()), &v);
    return v;
  }
  uint8_t& at(int i, int k, int y, int x) const {
    auto v = view();
    // Channels lie next to each other within a pixel. For 3 channels in a 3 by 3 image of 36
    // bytes, a pixel takes 4 bytes and a row 12, so y 1, x 2, k 1 is byte 12 + 8 + 1 = 21.
    return v.data[i * v.batch_stride + y * v.row_stride + x * v.pixel_stride + k];
  }
};

U8Tensor U8Input(const VqnResourcePtr& resource, int n, int c, int h, int w, uint32_t seed) {
  U8Tensor t;
  // SetDimension takes width before height and channels last, unlike the n, c, h, w order of
  // InputSpec. The buffer must be generated before at() can write to it.
  t.tensor->SetDimension(n, w, h, c);
  EXPECT_EQ(t.tensor->GenerateData(resource, VQN_NHWC4_UINT8, false), VQN_OK);
  // A linear congruential sequence that wraps modulo 2^32 and yields its top byte, so a seed gives
  // the same bytes on every run; seed 1 starts with 65. Only the c real channels are written, not
  // the padding of the pixel.
  uint32_t state = seed;
  for (int i = 0; i < n; ++i)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < c; ++k) t.at(i, k, y, x) = uint8_t((state = state * 1103515245u + 12345u) >> 24);
  return t;
}

// A byte stands for (byte − zero point) · scale. Only n, c, h and w of the two specs are read
// here; their names play no part.
struct U8Case {
  InputSpec a, b;
  float scale_a, scale_b, scale_out;
  uint8_t zero_a, zero_b, zero_out;
};

TEST(EltwiseFamily, SumsUint8TensorsByteForByteWithChannelBroadcast) {
  // The layer map is filled first, because the lookup by name below throws when the layer is not
  // registered for the mode.
  VqnLayerMapInit();
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  const std::vector<U8Case> cases = {
      {{"in0", 1, 3, 3, 3}, {"in1", 1, 3, 3, 3}, 0.5f, 0.25f, 1.0f, 10, 20, 0},  // 36 bytes: a tail of four
      {{"in0", 2, 5, 2, 3}, {"in1", 2, 5, 2, 3}, 0.03f, 0.05f, 0.04f, 128, 3, 77},
      {{"in0", 1, 1, 4, 4}, {"in1", 1, 6, 4, 4}, 0.1f, 0.02f, 0.05f, 100, 50, 20},   // broadcast, groups of eight
      {{"in0", 2, 10, 3, 2}, {"in1", 2, 1, 3, 2}, 0.02f, 0.1f, 0.07f, 9, 200, 128},  // the second is single: 8 + 4
  };
  for (auto mode : {VQNRUNNINGMODE_QAT_C_UINT8, VQNRUNNINGMODE_QAT_AVX2_UINT8})
    for (const auto& c : cases) {
      auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode).at("Eltwise")();
      ASSERT_TRUE(layer->is_quantized);
      ASSERT_TRUE(layer->is_support_u8_static_quantize());
      layer->layer_type = "Eltwise";
      VqnTokenList tokens{"1", "0"};
      ASSERT_EQ(layer->LoadParam(tokens, true), VQN_OK);
      // One scale and one zero point per input, in input order, and one pair for the output; the
      // test sets them itself before the first Forward.
      layer->input_scales = {c.scale_a, c.scale_b};
      layer->input_zero_points = {c.zero_a, c.zero_b};
      layer->output_scales = {c.scale_out};
      layer->output_zero_points = {c.zero_out};
      auto a = U8Input(resource, c.a.n, c.a.c, c.a.h, c.a.w, 1);
      auto b = U8Input(resource, c.b.n, c.b.c, c.b.h, c.b.w, 2);
      U8Tensor out;
      VqnTensorList inputs{a.tensor, b.tensor}, outputs{out.tensor};
      // The output tensor starts without dimensions, so its view is taken only after both passes.
      for (bool prepare : {true, false}) ASSERT_EQ(layer->Forward(resource, prepare, inputs, outputs), VQN_OK);
      bool broadcast = c.a.c != c.b.c;
      // These pairs matter only when the channel counts differ. With equal counts the formulas
      // below read a and b directly.
      const U8Tensor& single = c.a.c == 1 ? a : b;
      const U8Tensor& full = c.a.c == 1 ? b : a;
      float single_scale = c.a.c == 1 ? c.scale_a : c.scale_b, full_scale = c.a.c == 1 ? c.scale_b : c.scale_a;
      uint8_t single_zero = c.a.c == 1 ? c.zero_a : c.zero_b, full_zero = c.a.c == 1 ? c.zero_b : c.zero_a;
      auto view = out.view();
      // Counts whole groups of eight over the entire buffer, padding included, not per row. The
      // first case has 36 bytes, so 32 are in groups and offsets 32 to 35, its last pixel, form
      // the tail.
      int64_t vector_bytes = int64_t(view.n) * view.batch_stride / 8 * 8;
      int channels = std::max(c.a.c, c.b.c);
      for (int i = 0; i < c.a.n; ++i)
        for (int y = 0; y < c.a.h; ++y)
          for (int x = 0; x < c.a.w; ++x)
            for (int k = 0; k < channels; ++k) {
              // When broadcasting, va is the share of the single-channel tensor whichever input
              // that is; the order does not matter to the sum.
              double va = broadcast ? (single.at(i, 0, y, x) - single_zero) * double(single_scale)
                                    : (a.at(i, k, y, x) - c.zero_a) * double(c.scale_a);
              double vb = broadcast ? (full.at(i, k, y, x) - full_zero) * double(full_scale)
                                    : (b.at(i, k, y, x) - c.zero_b) * double(c.scale_b);
              double q = (va + vb) / c.scale_out;
              int64_t offset = i * view.batch_stride + y * view.row_stride + x * view.pixel_stride + k;
              bool to_even = mode == VQNRUNNINGMODE_QAT_AVX2_UINT8 && (broadcast || offset < vector_bytes);
              double rounded = to_even ? std::nearbyint(q) : std::round(q);
              // The zero point is added after rounding and the result then saturates. In the first
              // case two zero bytes give (−5 − 5) / 1 = −10, which becomes 0.
              int want = static_cast<int>(std::clamp(rounded + c.zero_out, 0.0, 255.0));
              // Single precision may land a value near a half on either side.
              EXPECT_NEAR(out.at(i, k, y, x), want, std::fabs(std::fabs(q - std::trunc(q)) - 0.5) < 1e-3 ? 1 : 0)
                  << "mode " << mode << " at " << i << "," << k << "," << y << "," << x << " q " << q;
            }
    }
}

TEST(EltwiseFamily, Uint8SumRoundsExactHalvesByItsForm) {
  VqnLayerMapInit();
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  // (15 − 10)·0.5 + (20 − 20)·0.25 = 2.5 everywhere; 8 channels make a whole group, one pixel of one channel (four
  // bytes) only a tail.
  for (auto [channels, width] : {std::pair{8, 1}, std::pair{1, 1}}) {
    std::map<VqnRunningMode_, int> got;
    for (auto mode : {VQNRUNNINGMODE_QAT_C_UINT8, VQNRUNNINGMODE_QAT_AVX2_UINT8}) {
      auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode).at("Eltwise")();
      layer->layer_type = "Eltwise";
      VqnTokenList tokens{"1", "0"};
      ASSERT_EQ(layer->LoadParam(tokens, true), VQN_OK);
      layer->input_scales = {0.5f, 0.25f};
      layer->input_zero_points = {10, 20};
      layer->output_scales = {1.0f};
      layer->output_zero_points = {0};
      auto a = U8Input(resource, 1, channels, 1, width, 1), b = U8Input(resource, 1, channels, 1, width, 2);
      // Replaces the seeded bytes with constants, so every output byte has the same value and
      // reading the first one is enough.
      for (int k = 0; k < channels; ++k)
        for (int x = 0; x < width; ++x) a.at(0, k, 0, x) = 15, b.at(0, k, 0, x) = 20;
      U8Tensor out;
      VqnTensorList inputs{a.tensor, b.tensor}, outputs{out.tensor};
      for (bool prepare : {true, false}) ASSERT_EQ(layer->Forward(resource, prepare, inputs, outputs), VQN_OK);
      got[mode] = out.at(0, 0, 0, 0);
    }
    EXPECT_EQ(got[VQNRUNNINGMODE_QAT_C_UINT8], 3);
    // Away from zero 2.5 becomes 3, to even it becomes 2. Eight bytes fill a group and give 2;
    // four bytes are a tail and give 3, as in the plain form.
    EXPECT_EQ(got[VQNRUNNINGMODE_QAT_AVX2_UINT8], channels == 8 ? 2 : 3) << channels;
  }
}

TEST(EltwiseFamily, Uint8SumRefusesOtherOperationsAndShapes) {
  VqnLayerMapInit();
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  struct Refusal {
    std::string op;
    InputSpec a, b;
  };
  const std::vector<Refusal> refused = {
      {"0", {"in0", 1, 8, 2, 2}, {"in1", 1, 8, 2, 2}},
      {"2", {"in0", 1, 8, 2, 2}, {"in1", 1, 8, 2, 2}},
      {"1", {"in0", 1, 8, 2, 2}, {"in1", 1, 8, 3, 2}},  // another height
      {"1", {"in0", 1, 8, 2, 2}, {"in1", 1, 3, 2, 2}},  // channels differ, neither is single
  };
  for (auto mode : {VQNRUNNINGMODE_QAT_C_UINT8, VQNRUNNINGMODE_QAT_AVX2_UINT8})
    for (const auto& r : refused) {
      auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode).at("Eltwise")();
      layer->layer_type = "Eltwise";
      VqnTokenList tokens{r.op, "0"};
      // Product and maximum load without error even in the uint8 modes; the refusal is expected
      // from Forward.
      ASSERT_EQ(layer->LoadParam(tokens, true), VQN_OK);
      layer->input_scales = {1, 1};
      layer->input_zero_points = {0, 0};
      layer->output_scales = {1};
      layer->output_zero_points = {0};
      auto a = U8Input(resource, r.a.n, r.a.c, r.a.h, r.a.w, 1), b = U8Input(resource, r.b.n, r.b.c, r.b.h, r.b.w, 2);
      VqnTensorList inputs{a.tensor, b.tensor}, outputs{std::make_shared<VqnTensor>()};
      // No prepare pass comes first, so the running call must detect the unsupported operation or
      // shape itself.
      EXPECT_EQ(layer->Forward(resource, false, inputs, outputs), VQN_ERR_NOT_SUPPORTED) << "op " << r.op;
    }
}

}  // namespace
}  // namespace vqn
