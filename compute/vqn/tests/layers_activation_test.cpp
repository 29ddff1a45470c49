/*
 * Checks activation, quantisation and int8 layers in two ways. Float layers are described by a
 * LayerSpec and compared with double-precision formulas that the evaluator finds by type name,
 * over several shapes and the processor's float modes. Int8 layers are taken from the registry
 * directly, given their scales by hand, run once to prepare and once to compute, and compared with
 * codes worked out in the test. The direct route needs VqnLayerMapInit before the first lookup,
 * and int8 elements are reached through the buffer's strides because rows may be padded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/tests/layer_cases.h"

// The activation families, each against the evaluator in every mode this processor has, with odd widths, two images
// and NaN in the inputs' row padding.
namespace vqn {
namespace {

using layer_cases::Layer;
using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

// Turns a formula for one value and its channel into a whole-tensor reference. The output begins
// as a copy of the first input, which gives it the right shape, and then each element is
// overwritten. The formula is captured by value because the returned function outlives this call.
template <typename F>
testing::Reference Pointwise(F f) {
  return [f](const LayerSpec& layer, const std::vector<Blob>& in) {
    Blob out = in.at(0);
    for (int i = 0; i < out.n; ++i)
      for (int k = 0; k < out.c; ++k)
        for (int y = 0; y < out.h; ++y)
          for (int x = 0; x < out.w; ++x) out.at(i, k, y, x) = f(layer, in[0].at(i, k, y, x), k);
    return std::vector<Blob>{out};
  };
}

// The evaluator is built on first use and then shared by the tests. Its formulas parse the tokens
// as text, just as a model line carries them, and compute in double so that the reference error
// stays well below the tolerances.
testing::Evaluator& Activations() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("ReLU", Pointwise([](const LayerSpec& layer, double x, int) {
                 double slope = std::stod(layer.tokens.at(0));
                 return x >= 0 ? x : x * slope;
               }));
    e.Register("ReLUX", Pointwise([](const LayerSpec& layer, double x, int) {
                 double bound = std::stod(layer.tokens.at(0));
                 // The lower limit is applied first, so a negative bound wins everywhere: with
                 // bound -1, x = 3 and x = -5 both give -1.
                 return std::min(std::max(x, 0.0), bound);
               }));
    e.Register("PReLU", Pointwise([](const LayerSpec& layer, double x, int channel) {
                 // A single weight serves all channels; with more than one, the channel number
                 // picks the slope.
                 double slope = layer.weights.at(layer.weights.size() > 1 ? channel : 0);
                 return x >= 0 ? x : x * slope;
               }));
    e.Register("Sigmoid", Pointwise([](const LayerSpec&, double x, int) { return 1 / (1 + std::exp(-x)); }));
    e.Register("Tanh", Pointwise([](const LayerSpec&, double x, int) { return std::tanh(x); }));
    e.Register("ELU", Pointwise([](const LayerSpec& layer, double x, int) {
                 double alpha = std::stod(layer.tokens.at(0));
                 return x >= 0 ? x : alpha * (std::exp(x) - 1);
               }));
    // Rises linearly from 0 at x = -3 through 0.5 at x = 0 to 1 at x = 3. The lambdas below
    // capture it by value, since it is local to this initialiser and they are not.
    auto hard_sigmoid = [](double x) { return std::min(std::max(x + 3, 0.0), 6.0) / 6; };
    e.Register("HSigmoid", Pointwise([=](const LayerSpec&, double x, int) { return hard_sigmoid(x); }));
    e.Register("HSwish", Pointwise([=](const LayerSpec&, double x, int) { return x * hard_sigmoid(x); }));
    // The line form reads whole bounds.
    e.Register("Clip", Pointwise([](const LayerSpec& layer, double x, int) {
                 double lower = std::stoi(layer.tokens.at(0)), upper = std::stoi(layer.tokens.at(1));
                 // The upper bound is applied last and so decides when the bounds are crossed:
                 // with 2 and -1, max gives at least 2 and min then gives -1.
                 return std::min(std::max(x, lower), upper);
               }));
    e.Register("Power", Pointwise([](const LayerSpec& layer, double x, int) {
                 // The tokens are power, factor and shift. With 2, 0.5 and 1, x = 2 gives (2 · 0.5
                 // + 1)^2 = 4.
                 double power = std::stod(layer.tokens.at(0)),
                        base = x * std::stod(layer.tokens.at(1)) + std::stod(layer.tokens.at(2));
                 return std::pow(base, power);
               }));
    // Factors, then biases when the second token is 1.
    e.Register("Scale", Pointwise([](const LayerSpec& layer, double x, int channel) {
                 int channels = std::stoi(layer.tokens.at(0));
                 // With 5 channels and a bias there are 10 weights, and channel 2 uses weight 2 as
                 // its factor and weight 7 as its bias.
                 double bias = layer.tokens.at(1) == "1" ? layer.weights.at(channels + channel) : 0.0;
                 return layer.weights.at(channel) * x + bias;
               }));
    return e;
  }();
  return evaluator;
}

// Leaves from_json at its default of false, so these checks use the line form. The Clip formula
// depends on that, as it drops fractions from the bounds.
void ExpectAllModes(const LayerSpec& layer, double tolerance = 1e-5) {
  layer_cases::ExpectAllModes(layer, Activations(), tolerance);
}

TEST(ReLUFamily, MatchesTheEvaluatorInEveryMode) {
  // A negative slope turns negative inputs positive: -1 · -2 = 2. A kernel that merely clamps at
  // zero would fail here.
  for (const char* slope : {"0", "0.1", "-2"}) ExpectAllModes(Layer("ReLU", {slope}));
  for (const char* bound : {"6", "0.5", "-1"}) ExpectAllModes(Layer("ReLUX", {bound}));
}

// Int8 values at each position of an n=2, c=2, h=3, w=5 tensor; `at` gives the element of a position.
struct Int8Tensor {
  // Held by shared pointer, so copying the struct gives a second handle to the same tensor. The
  // layout has to be filled by CalcRequirement before at() is used.
  std::shared_ptr<VqnTensor> tensor = std::make_shared<VqnTensor>();
  VqnBuff::MemRequirementInfo layout;

  // Looks the buffer up on each call instead of keeping a pointer across a Forward. The strides
  // count int8 elements, which are also bytes.
  int8_t* at(int i, int k, int y, int x) {
    std::shared_ptr<VqnBuff> buffer;
    tensor->GetDataBuff(VQN_INT8_NCHW, buffer);
    return static_cast<int8_t*>(buffer->data()) + i * layout.batch_stride + k * layout.plane_stride +
           y * layout.row_stride + x;
  }
};

// The int8 form: values -20 .. 20 at scale 10 (fp32 -2 .. 2) come back rectified, in both forward forms.
TEST(ReLUFamily, Int8FormDequantisesRunsAndQuantises) {
  VqnLayerMapInit();
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  for (bool in_place : {false, true}) {
    VqnLayerPtr layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C_INT8).at("ReLU")();
    ASSERT_TRUE(layer->is_quantized);
    layer->layer_type = "ReLU";
    // Only the layer's own parameter, the slope; true in the LoadParam call says that no blob
    // names come first.
    VqnTokenList tokens{"0"};
    ASSERT_EQ(layer->LoadParam(tokens, true), VQN_OK);
    layer->input_scales = {10};
    layer->output_scales = {10};
    Int8Tensor in;
    // SetDimension takes n, w, h, c and CalcRequirement n, c, h, w, so the same shape is written
    // in two orders here.
    in.tensor->SetDimension(2, 5, 3, 2);
    VqnBuffInt8::CalcRequirement(2, 2, 3, 5, in.layout);
    ASSERT_EQ(in.tensor->GenerateData(resource, VQN_INT8_NCHW, false), VQN_OK);
    // The 41 codes from -20 to 20 are dealt out over 60 elements, starting again at -20 after 20.
    int value = -20;
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 2; ++k)
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < 5; ++x, value = value == 20 ? -20 : value + 1) *in.at(i, k, y, x) = int8_t(value);
    // The in-place run keeps this copy, which refers to the input tensor. The other run replaces
    // the tensor but keeps the layout, which still fits because the shape is unchanged.
    Int8Tensor out = in;
    VqnTensorList inputs{in.tensor}, outputs{in.tensor};
    if (!in_place) {
      out.tensor = std::make_shared<VqnTensor>();
      outputs = {out.tensor};
      ASSERT_EQ(layer->Forward(resource, true, inputs, outputs), VQN_OK);
      ASSERT_EQ(layer->Forward(resource, false, inputs, outputs), VQN_OK);
    } else {
      ASSERT_EQ(layer->ForwardInplace(resource, true, inputs), VQN_OK);
      ASSERT_EQ(layer->ForwardInplace(resource, false, inputs), VQN_OK);
    }
    // The expected codes are generated again by the same walk, because the in-place run has
    // overwritten the input they could be read from.
    value = -20;
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 2; ++k)
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < 5; ++x, value = value == 20 ? -20 : value + 1)
            EXPECT_EQ(*out.at(i, k, y, x), std::max(value, 0)) << in_place << " at " << i << k << y << x;
  }
}

TEST(PReLUFamily, MatchesTheEvaluatorWithOneSlopeOrOnePerChannel) {
  ExpectAllModes(Layer("PReLU", {"1"}, {0.25f}));
  // Five slopes cover every shape's channels.
  ExpectAllModes(Layer("PReLU", {"5"}, {0.1f, -0.2f, 0.3f, 2.0f, 0.0f}));
}

// The codes separate three causes: fewer stored weights than the count declares, a count too small
// for the input's channels, and no count at all. The second depends on the input's shape and is
// checked in each float mode.
TEST(PReLUFamily, RefusesShortWeightsAndTooFewSlopes) {
  LayerCase short_weights{Layer("PReLU", {"3"}, {0.1f, 0.2f}), {{"in0", 1, 3, 2, 5}}};
  EXPECT_EQ(testing::CheckLayer(short_weights, Activations(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_FILE);
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    LayerCase too_few{Layer("PReLU", {"2"}, {0.1f, 0.2f}), {{"in0", 1, 3, 2, 5}}};
    EXPECT_EQ(testing::CheckLayer(too_few, Activations(), mode).code, VQN_ERR_INVALID_PARAM) << mode;
  }
  LayerCase no_count{Layer("PReLU", {}), {{"in0", 1, 3, 2, 5}}};
  EXPECT_EQ(testing::CheckLayer(no_count, Activations(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
}

TEST(SigmoidAndTanh, MatchTheEvaluatorInEveryMode) {
  ExpectAllModes(Layer("Sigmoid", {}));
  // The vector tanh estimates a reciprocal (relative error up to 1.5 · 2^-12).
  ExpectAllModes(Layer("Tanh", {"0", "0", "0"}), 1e-3);
}

TEST(SigmoidAndTanh, TanhTakesExactlyThreeTokens) {
  // The reference formula ignores these tokens, so only their number is under test: none and four
  // are refused, while three pass in the test above.
  for (auto tokens : {std::vector<std::string>{}, std::vector<std::string>{"0", "0", "0", "0"}}) {
    LayerCase test{Layer("Tanh", tokens), {{"in0", 1, 1, 1, 4}}};
    EXPECT_EQ(testing::CheckLayer(test, Activations(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
  }
}

TEST(EluAndHardActivations, MatchTheEvaluatorInEveryMode) {
  for (const char* alpha : {"0", "1", "0.3"}) ExpectAllModes(Layer("ELU", {alpha}));
  ExpectAllModes(Layer("HSigmoid", {}));
  ExpectAllModes(Layer("HSwish", {}));
}

TEST(ClipFamily, MatchesTheEvaluatorInEveryMode) {
  ExpectAllModes(Layer("Clip", {"-1", "2"}));
  ExpectAllModes(Layer("Clip", {"0.9", "6.5"}));  // fractions dropped: 0 .. 6
  ExpectAllModes(Layer("Clip", {"2", "-1"}));     // every value is the upper bound
  LayerCase one_token{Layer("Clip", {"1"}), {{"in0", 1, 1, 1, 4}}};
  EXPECT_EQ(testing::CheckLayer(one_token, Activations(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
}

TEST(PowerLayer, MatchesTheEvaluatorAndLimitsReciprocalsOfZero) {
  // The powers here are whole numbers, so a negative base still has a real result; std::pow gives
  // NaN for a negative base and a fractional power.
  ExpectAllModes(Layer("Power", {"2", "0.5", "1"}));
  ExpectAllModes(Layer("Power", {"1", "-1", "0.25"}));
  ExpectAllModes(Layer("Power", {"3", "1", "0"}));
  // x · 0 + 0 is zero (32767) or, for negative x, negative zero, which counts as not below zero.
  auto zero = [](bool in_place) {
    VqnLayerMapInit();
    auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C).at("Power")();
    VqnTokenList tokens{"-1", "0", "0"};
    EXPECT_EQ(layer->LoadParam(tokens, true), VQN_OK);
    auto manager = CreateVqnRTResourceMgr(nullptr);
    auto resource = manager->CreateRTResource(0);
    auto tensor = std::make_shared<VqnTensor>();
    tensor->SetDimension(1, 3, 1, 1);
    const float values[3] = {-2.0f, 0.0f, 5.0f};
    tensor->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values);
    // In the in-place form the output list names the input tensor, so the read-back below works
    // for both forms.
    VqnTensorList inputs{tensor}, outputs{in_place ? tensor : std::make_shared<VqnTensor>()};
    for (bool prepare : {true, false})
      EXPECT_EQ(in_place ? layer->ForwardInplace(resource, prepare, inputs)
                         : layer->Forward(resource, prepare, inputs, outputs),
                VQN_OK);
    std::vector<float> got(3);
    outputs[0]->SyncToCustomBuff(resource, VQN_FP32_NCHW, got.data());
    return got;
  };
  EXPECT_EQ(zero(false), (std::vector<float>{32767.0f, 32767.0f, 32767.0f}));
  EXPECT_EQ(zero(true), zero(false));
}

TEST(ScaleFamily, MatchesTheEvaluatorWithAndWithoutBias) {
  // Ten weights are five factors and five biases. Without the bias, five are enough.
  ExpectAllModes(Layer("Scale", {"5", "1"}, testing::SeededValues(7, 10)));
  ExpectAllModes(Layer("Scale", {"5", "0"}, testing::SeededValues(8, 5)));
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    LayerCase too_few{Layer("Scale", {"2", "0"}, {1.0f, 2.0f}), {{"in0", 1, 3, 2, 5}}};
    EXPECT_EQ(testing::CheckLayer(too_few, Activations(), mode).code, VQN_ERR_INVALID_PARAM) << mode;
  }
  // Three factors and three biases make six weights, but four are stored, so the fault lies with
  // the weights and not with the count.
  LayerCase short_bias{Layer("Scale", {"3", "1"}, {1.0f, 2.0f, 3.0f, 4.0f}), {{"in0", 1, 3, 2, 5}}};
  EXPECT_EQ(testing::CheckLayer(short_bias, Activations(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_FILE);
  LayerCase no_channels{Layer("Scale", {"-3", "1"}), {{"in0", 1, 3, 2, 5}}};
  EXPECT_EQ(testing::CheckLayer(no_channels, Activations(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
}

// Each element has its own multiplier and addend, so the weights fit one shape only.
TEST(FmaFamily, MatchesANaiveLoopAndRefusesAnotherShape) {
  // A separate evaluator, because the shared one has no formula for this type.
  testing::Evaluator fma;
  fma.Register("Fma", [](const LayerSpec& layer, const std::vector<Blob>& in) {
    Blob out = in.at(0);
    size_t total = out.values.size();
    // The multipliers come first, then the addends. A 2 × 3 × 4 × 13 tensor has 312 elements and
    // 624 weights, and element 0 uses weights 0 and 312.
    for (size_t i = 0; i < total; ++i) out.values[i] = layer.weights[i] * in[0].values[i] + layer.weights[total + i];
    return std::vector<Blob>{out};
  });
  for (const auto& shape : layer_cases::kShapes) {
    int total = shape.n * shape.c * shape.h * shape.w;
    auto layer = Layer("Fma", {std::to_string(total)}, testing::SeededValues(total, 2 * size_t(total)));
    layer_cases::ExpectAllModes(layer, fma, 1e-5, false, {shape});
    testing::InputSpec other = shape;
    // One more column changes the element count, for example from 1 to 2 in the smallest shape, so
    // the stored weights no longer fit and the layer must refuse.
    other.w += 1;
    for (auto mode : testing::FloatModesOfThisProcessor())
      EXPECT_EQ(testing::CheckLayer({layer, {other}}, fma, mode).code, VQN_ERR_INVALID_PARAM) << mode;
  }
}

}  // namespace
}  // namespace vqn

namespace vqn {
namespace {

// The inserted layers: fp32 → int8 → fp32 at a fixed scale comes back within half a step; dynamic quantisation
// measures its own scale and the dequantiser follows it.
TEST(QuantiseLayers, RoundTripWithinHalfAStep) {
  VqnLayerMapInit();
  auto& registry = VqnLayerRegistry::ShareRegistry();
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  const int n = 2, c = 3, h = 2, w = 13;
  auto values = testing::SeededValues(5, size_t(n) * c * h * w, 3.0f);
  for (bool dynamic : {false, true}) {
    // These types are absent from the per-mode maps and are reached only through the lookup for
    // inserted layers.
    VqnLayerPtr quant = registry.GetInsertedLayerCreator("Quant")();
    VqnLayerPtr dequant = registry.GetInsertedLayerCreator("Dequant")();
    ASSERT_TRUE(quant->is_quantized && dequant->is_quantized);
    // Codes are value · scale, so at 40 the int8 range covers magnitudes up to 127 / 40 = 3.175.
    // The half-step bound checked below holds only for values within that range.
    float scale = 40.0f;
    quant->input_scales = {scale};
    dequant->input_scales = {scale};
    quant->dynamic_quantize = dynamic;
    auto input = std::make_shared<VqnTensor>();
    input->SetDimension(n, w, h, c);
    input->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values.data());
    VqnTensorList in{input}, middle{std::make_shared<VqnTensor>()}, out{std::make_shared<VqnTensor>()};
    for (bool prepare : {true, false}) {
      ASSERT_EQ(quant->Forward(resource, prepare, in, middle), VQN_OK);
      // The dynamic dequantiser would ask its net for the producer; here it is told the measured scale.
      if (dynamic && !prepare) dequant->input_scales = quant->output_scales;
      ASSERT_EQ(dequant->Forward(resource, prepare, middle, out), VQN_OK);
    }
    if (dynamic) {
      float largest = 0;
      for (float v : values) largest = std::max(largest, std::fabs(v));
      // The value of largest magnitude is mapped to code 127, which uses the whole symmetric
      // range.
      scale = 127.0f / largest;
      EXPECT_FLOAT_EQ(quant->output_scales[0], scale);
    }
    std::vector<float> back(values.size());
    ASSERT_EQ(out[0]->SyncToCustomBuff(resource, VQN_FP32_NCHW, back.data()), VQN_OK);
    // At scale 40 half a step is 0.0125; the small addition allows for float rounding.
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(back[i], values[i], 0.5f / scale + 1e-6f) << i;
  }
}

}  // namespace
}  // namespace vqn

namespace vqn {
namespace {

// An int8 tensor of n=1, c=2, h=3, w=5 holding value(k, y, x).
std::shared_ptr<VqnTensor> Int8Input(const VqnResourcePtr& resource, int (*value)(int, int, int)) {
  auto tensor = std::make_shared<VqnTensor>();
  tensor->SetDimension(1, 5, 3, 2);
  tensor->GenerateData(resource, VQN_INT8_NCHW, false);
  VqnBuff::MemRequirementInfo layout;
  VqnBuffInt8::CalcRequirement(1, 2, 3, 5, layout);
  std::shared_ptr<VqnBuff> buffer;
  tensor->GetDataBuff(VQN_INT8_NCHW, buffer);
  auto* bytes = static_cast<int8_t*>(buffer->data());
  for (int k = 0; k < 2; ++k)
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) bytes[k * layout.plane_stride + y * layout.row_stride + x] = int8_t(value(k, y, x));
  return tensor;
}

// Strides come from the tensor's current dimensions, so this also reads outputs whose shape
// differs from the input, such as a pooled plane or joined channels.
int8_t Int8At(VqnTensor& tensor, int i, int k, int y, int x) {
  VqnBuff::MemRequirementInfo layout;
  VqnBuffInt8::CalcRequirement(tensor.n, tensor.c, tensor.h, tensor.w, layout);
  std::shared_ptr<VqnBuff> buffer;
  tensor.GetDataBuff(VQN_INT8_NCHW, buffer);
  return static_cast<const int8_t*>(
      buffer->data())[i * layout.batch_stride + k * layout.plane_stride + y * layout.row_stride + x];
}

// The tokens are taken by value because LoadParam needs a list it may modify. The caller still has
// to set the scales before running the layer.
VqnLayerPtr Int8Layer(const std::string& type, VqnTokenList tokens) {
  VqnLayerMapInit();
  VqnLayerPtr layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C_INT8).at(type)();
  EXPECT_TRUE(layer->is_quantized) << type;
  layer->layer_type = type;
  EXPECT_EQ(layer->LoadParam(tokens, true), VQN_OK) << type;
  return layer;
}

TEST(Int8Forms, PoolingAndConcatDequantiseEachInputWithItsScale) {
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  // The expression k · 15 + y · 5 + x numbers the 30 elements from 0 to 29, so an expected code
  // can be worked out from its position. Codes rise by 3 in a and fall by 4 in b.
  auto a = Int8Input(resource, [](int k, int y, int x) { return (k * 15 + y * 5 + x) * 3 - 40; });
  auto b = Int8Input(resource, [](int k, int y, int x) { return 60 - (k * 15 + y * 5 + x) * 4; });

  // Global maximum at scale 10 in and out: the largest code of each plane.
  auto pool = Int8Layer("Pooling", {"0", "1", "1", "0", "1"});
  pool->input_scales = {10};
  pool->output_scales = {10};
  VqnTensorList inputs{a}, outputs{std::make_shared<VqnTensor>()};
  for (bool prepare : {true, false}) ASSERT_EQ(pool->Forward(resource, prepare, inputs, outputs), VQN_OK);
  // Element 14 is the last and largest of the first plane, code 2; the second plane ends at
  // element 29, code 47.
  EXPECT_EQ(Int8At(*outputs[0], 0, 0, 0, 0), 14 * 3 - 40);
  EXPECT_EQ(Int8At(*outputs[0], 0, 1, 0, 0), 29 * 3 - 40);

  // Channels joined: b is at scale 20, the output at 10, so b's codes halve.
  auto concat = Int8Layer("Concat", {});
  // One scale for each input, in input order. Using the first for both would leave b's codes
  // unhalved.
  concat->input_scales = {10, 20};
  concat->output_scales = {10};
  VqnTensorList pair{a, b}, joined{std::make_shared<VqnTensor>()};
  for (bool prepare : {true, false}) ASSERT_EQ(concat->Forward(resource, prepare, pair, joined), VQN_OK);
  ASSERT_EQ(joined[0]->c, 4);
  // Output channel 1 is a's second channel, already at the output scale, so code 47 comes through
  // unchanged. Channels 2 and 3 are b's.
  EXPECT_EQ(Int8At(*joined[0], 0, 1, 2, 4), 29 * 3 - 40);
  EXPECT_EQ(Int8At(*joined[0], 0, 2, 0, 1), 28);   // 56 at scale 20 is 2.8
  EXPECT_EQ(Int8At(*joined[0], 0, 3, 2, 4), -28);  // (60 - 116) / 2

  // Summed element by element: a at scale 10 plus b at 20, quantised at 10.
  auto sum = Int8Layer("Eltwise", {"1", "0"});
  sum->input_scales = {10, 20};
  sum->output_scales = {10};
  VqnTensorList summed{std::make_shared<VqnTensor>()};
  for (bool prepare : {true, false}) ASSERT_EQ(sum->Forward(resource, prepare, pair, summed), VQN_OK);
  // The codes are 47 and -56; the second halves to -28 at the output scale, which gives 19. The
  // next check is -37 + 28 = -9.
  EXPECT_EQ(Int8At(*summed[0], 0, 1, 2, 4), 29 * 3 - 40 + (60 - 116) / 2);
  EXPECT_EQ(Int8At(*summed[0], 0, 0, 0, 1), 3 - 40 + 28);

  // Scale with int8 factors 20 and -10 at weight scale 10 (2 and -1) and int32 biases 300 and 0 at 10 × 10 (3, 0).
  auto scale = Int8Layer("Scale", {"2", "1"});
  scale->int8_weights = true;
  scale->weight_scales.reset(new float[1]{10.0f});
  scale->weight_scale_count = 1;
  scale->input_scales = {10};
  scale->output_scales = {10};
  const int8_t factors[2] = {20, -10};
  const int32_t biases[2] = {300, 0};
  // The weight record is packed: 2 bytes of factors and then 8 bytes of biases, 10 in all. The
  // biases therefore start at offset 2, which is not a multiple of their size.
  std::string record(reinterpret_cast<const char*>(factors), 2);
  record.append(reinterpret_cast<const char*>(biases), 8);
  std::istringstream stream(record);
  ASSERT_EQ(scale->LoadBin(stream), VQN_OK);
  VqnTensorList scaled{std::make_shared<VqnTensor>()};
  for (bool prepare : {true, false}) ASSERT_EQ(scale->Forward(resource, prepare, inputs, scaled), VQN_OK);
  EXPECT_EQ(Int8At(*scaled[0], 0, 0, 1, 2), (7 * 3 - 40) * 2 + 30);  // code -19: -1.9 · 2 + 3 = -0.8
  // Element 15 has code 5, and a factor of -1 with no bias makes it -5.
  EXPECT_EQ(Int8At(*scaled[0], 0, 1, 0, 0), -(15 * 3 - 40));
}

}  // namespace
}  // namespace vqn
