/*
 * Tests the layers that rearrange, join, cut, tile or pad values, comparing them with index loops
 * collected in Shapes(). The float cases go through ExpectMatches, which asks for zero error in
 * each mode the processor offers, and refused parameters are checked by their error code. One
 * Concat test drives the layer by hand over several runs, because its result depends on memory and
 * sizes left by the run before. The int8 tests also call the layer directly and compare codes read
 * through the buffer's strides.
 */
#include <gtest/gtest.h>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/tests/layer_cases.h"

// Reshape and concatenation: they move values, so they must match the evaluator exactly.
namespace vqn {
namespace {

using testing::Blob;
using testing::InputSpec;
using testing::LayerCase;
using testing::LayerSpec;

// Built on the first call and shared by the tests after that. The lambdas do no checks on their
// parameters; the refusal tests look just at the code CheckLayer returns.
const testing::Evaluator& Shapes() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("Reshape", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& a = in.at(0);
      int total = a.n * a.c * a.h * a.w;
      int w = std::stoi(layer.tokens.at(0)), h = std::stoi(layer.tokens.at(1)), c = std::stoi(layer.tokens.at(2));
      int n = a.n;
      // The tokens come as w, h, c, and one of them may be -1. Its size follows from the other two
      // and the image count: {-1, 2, 3} on a 2x2x3x5 input gives 60 / (2 * 2 * 3) = 5.
      if (w == -1) w = total / (n * h * c);
      if (h == -1) h = total / (n * w * c);
      if (c == -1) c = total / (n * w * h);
      Blob out{n, c, h, w, a.values};  // NCHW order is kept
      return std::vector<Blob>{out};
    });
    e.Register("Concat", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      int axis = layer.params.get("axis", 1).asInt();
      // The sizes across the joined axis come from the first input. Only the size along the axis
      // grows, and an axis other than 1 or 2 is taken as width.
      Blob out = in.at(0);
      for (size_t i = 1; i < in.size(); ++i)
        (axis == 1 ? out.c : axis == 2 ? out.h : out.w) += axis == 1 ? in[i].c : axis == 2 ? in[i].h : in[i].w;
      out = Blob::Shaped(out.n, out.c, out.h, out.w);
      // The offset is where the current input starts along the joined axis. Inputs of 1, 4 and 2
      // channels start at 0, 1 and 5 in an output of 7.
      int offset = 0;
      for (const auto& b : in) {
        for (int n = 0; n < b.n; ++n)
          for (int c = 0; c < b.c; ++c)
            for (int y = 0; y < b.h; ++y)
              for (int x = 0; x < b.w; ++x)
                out.at(n, c + (axis == 1 ? offset : 0), y + (axis == 2 ? offset : 0), x + (axis == 3 ? offset : 0)) =
                    b.at(n, c, y, x);
        offset += axis == 1 ? b.c : axis == 2 ? b.h : b.w;
      }
      return std::vector<Blob>{out};
    });
    e.Register("Permute", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& a = in.at(0);
      // Each token names the input axis (0 = c, 1 = h, 2 = w) that an output axis takes its size
      // and index from. {2, 1, 0} therefore changes nothing, while {0, 2, 1} turns 3x4x13 (c, h,
      // w) into 4x13x3.
      int w_dim = std::stoi(layer.tokens.at(0)), h_dim = std::stoi(layer.tokens.at(1)),
          c_dim = std::stoi(layer.tokens.at(2));
      int sizes[3] = {a.c, a.h, a.w};
      Blob out = Blob::Shaped(a.n, sizes[c_dim], sizes[h_dim], sizes[w_dim]);
      for (int b = 0; b < out.n; ++b)
        for (int i = 0; i < out.c; ++i)
          for (int j = 0; j < out.h; ++j)
            for (int k = 0; k < out.w; ++k) {
              int at[3] = {0, 0, 0};
              // The order of these assignments matters when an axis is named twice. With {2, 0, 0}
              // both h and c point at the input's channels; c is written last and wins, so the
              // output's rows repeat, and the unnamed height stays at row 0.
              at[w_dim] = k, at[h_dim] = j, at[c_dim] = i;
              out.at(b, i, j, k) = a.at(b, at[0], at[1], at[2]);
            }
      return std::vector<Blob>{out};
    });
    e.Register("Slice", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& a = in.at(0);
      int axis = layer.params.get("axis", 1).asInt();
      int start = std::stoi(layer.tokens.at(0)), end = std::stoi(layer.tokens.at(1));
      int extent[4] = {a.n, a.c, a.h, a.w};
      // A negative start counts from the end, and so does an end of zero or less, which makes 0
      // mean "up to the end". On 4 channels, -2 and 0 select channels 2 and 3.
      int first = start >= 0 ? start : start + extent[axis], last = end > 0 ? end : end + extent[axis];
      extent[axis] = last - first;
      Blob out = Blob::Shaped(extent[0], extent[1], extent[2], extent[3]);
      for (int n = 0; n < out.n; ++n)
        for (int c = 0; c < out.c; ++c)
          for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x)
              out.at(n, c, y, x) = a.at(n + (axis == 0 ? first : 0), c + (axis == 1 ? first : 0),
                                        y + (axis == 2 ? first : 0), x + (axis == 3 ? first : 0));
      return std::vector<Blob>{out};
    });
    e.Register("Shuffle", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& a = in.at(0);
      // Channel j of group g moves to j * groups + g. Six channels in two groups come out in the
      // order 0, 3, 1, 4, 2, 5.
      int groups = std::stoi(layer.tokens.at(0)), per_group = a.c / groups;
      Blob out = a;
      for (int n = 0; n < a.n; ++n)
        for (int g = 0; g < groups; ++g)
          for (int j = 0; j < per_group; ++j)
            for (int y = 0; y < a.h; ++y)
              for (int x = 0; x < a.w; ++x) out.at(n, j * groups + g, y, x) = a.at(n, g * per_group + j, y, x);
      return std::vector<Blob>{out};
    });
    e.Register("Repeat", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& a = in.at(0);
      // Only the last two entries, for rows and columns, are used here. The modulo starts the
      // plane again after its last row or column, so whole planes are tiled, unlike
      // NearestUnsampling below, which repeats single values side by side.
      int rh = layer.params["repeat_param"][2].asInt(), rw = layer.params["repeat_param"][3].asInt();
      Blob out = Blob::Shaped(a.n, a.c, a.h * rh, a.w * rw);
      for (int n = 0; n < out.n; ++n)
        for (int c = 0; c < out.c; ++c)
          for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) out.at(n, c, y, x) = a.at(n, c, y % a.h, x % a.w);
      return std::vector<Blob>{out};
    });
    e.Register("NearestUnsampling", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& a = in.at(0);
      // Integer division maps s neighbouring output positions to one input position: with s = 2,
      // columns 0 and 1 both read column 0.
      int s = std::stoi(layer.tokens.at(0));
      Blob out = Blob::Shaped(a.n, a.c, a.h * s, a.w * s);
      for (int n = 0; n < out.n; ++n)
        for (int c = 0; c < out.c; ++c)
          for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) out.at(n, c, y, x) = a.at(n, c, y / s, x / s);
      return std::vector<Blob>{out};
    });
    e.Register("Pad", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Json::Value& p = layer.params;
      const Blob& a = in.at(0);
      int top = p["PadOnHBegin"].asInt(), left = p["PadOnWBegin"].asInt();
      Blob out = Blob::Shaped(a.n, a.c, top + a.h + p["PadOnHEnd"].asInt(), left + a.w + p["PadOnWEnd"].asInt());
      // The constant goes everywhere first and the input is then copied over the middle, so just
      // the border keeps it. Pads of 1, 2, 3 and 4 turn a 4x13 plane into 8x19.
      for (auto& v : out.values) v = p["ConstantValue"].asFloat();
      for (int n = 0; n < a.n; ++n)
        for (int c = 0; c < a.c; ++c)
          for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) out.at(n, c, y + top, x + left) = a.at(n, c, y, x);
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

// Requires both a zero code and a worst error of exactly 0. Rounding is no excuse here, since
// these layers do no arithmetic on the values.
void ExpectMatches(const LayerCase& test) {
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    auto result = testing::CheckLayer(test, Shapes(), mode);
    EXPECT_EQ(result.code, 0) << test.layer.type << " mode " << mode << ": " << result.message;
    EXPECT_EQ(result.worst_error, 0) << test.layer.type << " mode " << mode << ": " << result.message;
  }
}

TEST(ReshapeLayer, KeepsTheElementOrderInEveryShape) {
  const std::vector<std::pair<std::vector<std::string>, InputSpec>> cases = {
      {{"12", "1", "1"}, {"in0", 1, 3, 2, 2}},   // flattened
      {{"-1", "2", "3"}, {"in0", 2, 2, 3, 5}},   // width inferred, two images
      {{"7", "-1", "1"}, {"in0", 1, 1, 3, 7}},   // rows inferred
      {{"3", "5", "-1"}, {"in0", 1, 5, 1, 15}},  // channels inferred
      {{"1", "1", "1"}, {"in0", 1, 1, 1, 1}},
  };
  for (const auto& [tokens, shape] : cases) ExpectMatches({layer_cases::Layer("Reshape", tokens), {shape}, {}, 0});
}

TEST(ReshapeLayer, RefusesShapesThatDoNotHoldTheInput) {
  // The input holds 12 values. In turn: 5 is too few, two sizes are open, 12 does not divide by 5,
  // a size is zero, and the third token is absent.
  const std::vector<std::vector<std::string>> refused = {
      {"5", "1", "1"}, {"-1", "-1", "3"}, {"-1", "5", "1"}, {"0", "3", "4"}, {"1", "2"}};
  for (const auto& tokens : refused) {
    LayerCase test{layer_cases::Layer("Reshape", tokens), {{"in0", 1, 3, 2, 2}}};
    int code = testing::CheckLayer(test, Shapes(), VQNRUNNINGMODE_C).code;
    // Only the list of two tokens is a malformed model; the others parse but do not fit the input.
    EXPECT_EQ(code, tokens.size() == 3 ? VQN_ERR_INVALID_PARAM : VQN_ERR_MODEL_PARAM) << tokens[0];
  }
}

LayerSpec Concat(int axis, int inputs) {
  LayerSpec layer{"Concat", "layer", {}, {"out0"}};
  layer.params["axis"] = axis;
  // The names must match those in the InputSpec lists, which are numbered from "in0" in the same
  // way.
  for (int i = 0; i < inputs; ++i) layer.inputs.push_back("in" + std::to_string(i));
  return layer;
}

TEST(ConcatLayer, JoinsEveryImageAlongEachAxis) {
  ExpectMatches({Concat(1, 3), {{"in0", 2, 1, 3, 5}, {"in1", 2, 4, 3, 5}, {"in2", 2, 2, 3, 5}}, {}, 0, true});
  ExpectMatches({Concat(2, 2), {{"in0", 2, 3, 2, 9}, {"in1", 2, 3, 5, 9}}, {}, 0, true});
  ExpectMatches({Concat(3, 2), {{"in0", 1, 2, 3, 13}, {"in1", 1, 2, 3, 6}}, {}, 0, true});
  ExpectMatches({Concat(1, 1), {{"in0", 1, 1, 1, 1}}, {}, 0, true});
  // Whole channel blocks, copied block by block in the channel-block form.
  ExpectMatches({Concat(1, 2), {{"in0", 2, 4, 3, 5}, {"in1", 2, 8, 3, 5}}, {}, 0, true});
}

// A net's run as the runtime drives it: the memory adjustment before each run, then the producers writing their
// outputs (here: fresh values into the inputs), then the layer. Along channels with one image the inputs end up inside
// the output, and the output stays right when an input's size changes, when a second image comes, and after the
// cache is cleared.
TEST(ConcatLayer, PlacesItsInputsInsideTheOutputAndCopiesWhenTheyMoved) {
  VqnLayerMapInit();
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  for (auto mode : {VQNRUNNINGMODE_C, VQNRUNNINGMODE_AVX512}) {
    // The plain C mode runs on any machine; the AVX512 pass is skipped where the processor cannot
    // execute it.
    if (mode == VQNRUNNINGMODE_AVX512 && !VqnDevInfo::IsSupportAVX512(nullptr)) continue;
    auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode).at("Concat")();
    layer->layer_type = "Concat";
    // The ids are positions in the tensor list below, which AdjustTensorMemory receives whole.
    // Forward gets the inputs and outputs as separate lists instead.
    layer->input_blob_ids = {0, 1};
    layer->output_blob_ids = {2};
    int32_t type = layer->perfer_input_data_type();
    VqnTensorList tensors{std::make_shared<VqnTensor>(), std::make_shared<VqnTensor>(), std::make_shared<VqnTensor>()};
    // Plays the part of the layer before: sets the size, has the tensor provide its data, then
    // writes seeded values in the layer's preferred type. It returns the same values as a Blob for
    // the evaluator. SetDimension takes n, w, h, c, not the n, c, h, w order of the specs.
    auto produce = [&](int index, const InputSpec& shape, uint32_t seed) {
      auto values = testing::SeededValues(seed, size_t(shape.n) * shape.c * shape.h * shape.w, 3.0f);
      auto& tensor = *tensors[index];
      tensor.SetDimension(shape.n, shape.w, shape.h, shape.c);
      EXPECT_EQ(tensor.GenerateData(resource, type, false), VQN_OK);
      std::shared_ptr<VqnBuff> buffer;
      EXPECT_EQ(tensor.GetDataBuff2Write(type, buffer), VQN_OK);
      EXPECT_EQ(buffer->SyncFromCustomBuff(VQN_FP32_NCHW, values.data()), VQN_OK);
      return testing::FromFloats(values, shape.n, shape.c, shape.h, shape.w);
    };
    struct Step {
      InputSpec a, b;
      bool cleared = false;
    };
    // Steps one to three repeat one pair of shapes, so placement can settle. Step four shrinks the
    // second input from 5 to 2 channels and step five repeats that. Step six has two images, step
    // seven returns to one with the cache cleared, and step eight runs once more.
    const std::vector<Step> steps = {
        {{"in0", 1, 3, 4, 5}, {"in1", 1, 5, 4, 5}},       {{"in0", 1, 3, 4, 5}, {"in1", 1, 5, 4, 5}},
        {{"in0", 1, 3, 4, 5}, {"in1", 1, 5, 4, 5}},       {{"in0", 1, 3, 4, 5}, {"in1", 1, 2, 4, 5}},
        {{"in0", 1, 3, 4, 5}, {"in1", 1, 2, 4, 5}},       {{"in0", 2, 3, 4, 5}, {"in1", 2, 2, 4, 5}},
        {{"in0", 1, 3, 4, 5}, {"in1", 1, 2, 4, 5}, true}, {{"in0", 1, 3, 4, 5}, {"in1", 1, 2, 4, 5}},
    };
    bool placed = false;
    uint32_t seed = 1;
    for (const auto& step : steps) {
      if (step.cleared) layer->ClearCalcCache();
      // This comes before the new inputs exist, so it works from the sizes the previous step left,
      // and in the first step from tensors with no size set. When a size changes in this step, the
      // layer learns of it only in Forward.
      ASSERT_EQ(layer->AdjustTensorMemory(resource, tensors), VQN_OK);
      // A fresh seed for each input keeps values left over from an earlier step from passing as
      // the right result.
      Blob a = produce(0, step.a, seed++), b = produce(1, step.b, seed++);
      VqnTensorList inputs{tensors[0], tensors[1]}, outputs{tensors[2]};
      // The preparation pass has to come first; the second call then does the run on the same
      // lists.
      for (bool prepare : {true, false}) ASSERT_EQ(layer->Forward(resource, prepare, inputs, outputs), VQN_OK);
      LayerSpec spec = Concat(1, 2);
      Blob expected = Shapes().Run({{spec}}, {{"in0", a}, {"in1", b}}).at("out0");
      std::vector<float> got(expected.values.size());
      ASSERT_EQ(tensors[2]->SyncToCustomBuff(resource, VQN_FP32_NCHW, got.data()), VQN_OK);
      EXPECT_EQ(std::vector<double>(got.begin(), got.end()), expected.values) << "mode " << mode;
      std::shared_ptr<VqnBuff> first, whole;
      tensors[0]->GetDataBuff(type, first);
      tensors[2]->GetDataBuff(type, whole);
      // The first input starts at offset 0 of the output, so equal data pointers mean it lies
      // inside it. One such step is enough, because steps after a change may copy.
      placed = placed || first->data() == whole->data();
    }
    // Without this check a layer that copied every time would pass, since the values alone are
    // right either way.
    EXPECT_TRUE(placed) << "mode " << mode;
  }
}

TEST(ConcatLayer, RefusesInputsThatDoNotFitAndUnknownAxes) {
  struct Refusal {
    int axis;
    std::vector<InputSpec> inputs;
    int code;
  };
  // A differing size across the joined axis is an internal error: heights 3 and 4, channels 2 and
  // 3, or image counts 1 and 2. An axis past w is a bad parameter even though the inputs agree.
  const std::vector<Refusal> refused = {
      {1, {{"in0", 1, 2, 3, 5}, {"in1", 1, 2, 4, 5}}, VQN_ERR_INTERNAL},
      {2, {{"in0", 1, 2, 3, 5}, {"in1", 1, 3, 3, 5}}, VQN_ERR_INTERNAL},
      {1, {{"in0", 1, 2, 3, 5}, {"in1", 2, 2, 3, 5}}, VQN_ERR_INTERNAL},
      {4, {{"in0", 1, 2, 3, 5}, {"in1", 1, 2, 3, 5}}, VQN_ERR_INVALID_PARAM},
  };
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (const auto& r : refused) {
      LayerCase test{Concat(r.axis, 2), r.inputs, {}, 0, true};
      EXPECT_EQ(testing::CheckLayer(test, Shapes(), mode).code, r.code) << "axis " << r.axis << " mode " << mode;
    }
}

TEST(PermuteLayer, ReordersTheAxesAndRefusesUnknownOnes) {
  // w_dim, h_dim, c_dim
  for (std::vector<std::string> dims :
       {std::vector<std::string>{"2", "1", "0"}, {"0", "2", "1"}, {"1", "0", "2"}, {"2", "0", "0"}})
    ExpectMatches({layer_cases::Layer("Permute", dims), {{"in0", 2, 3, 4, 13}}, {}, 0});
  // Axis 3 lies past w, -1 is not taken as an open size here, and the last list lacks its third
  // token.
  for (std::vector<std::string> dims : {std::vector<std::string>{"3", "1", "0"}, {"2", "1", "-1"}, {"2", "1"}}) {
    LayerCase test{layer_cases::Layer("Permute", dims), {{"in0", 1, 2, 3, 4}}};
    EXPECT_EQ(testing::CheckLayer(test, Shapes(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM) << dims[0];
  }
}

TEST(SliceLayer, CutsEachAxisCountingNegativeBoundsFromTheEnd) {
  struct Cut {
    int axis;
    std::string start, end;
  };
  const std::vector<Cut> cuts = {{1, "1", "3"}, {1, "-2", "0"}, {0, "1", "2"}, {2, "0", "-1"}, {3, "3", "12"}};
  for (const auto& cut : cuts) {
    // The bounds are given twice on purpose: the evaluator reads them from the tokens and the axis
    // from params, so both copies must agree.
    auto layer = layer_cases::Layer("Slice", {cut.start, cut.end});
    layer.params["axis"] = cut.axis;
    layer.params["start"] = std::stoi(cut.start);
    layer.params["end"] = std::stoi(cut.end);
    ExpectMatches({layer, {{"in0", 2, 4, 3, 13}}, {}, 0, true});
  }
  // Runs that are empty or leave the input, and axes past w, are refused.
  for (std::vector<std::string> bounds : {std::vector<std::string>{"3", "2"}, {"0", "9"}, {"-9", "2"}}) {
    LayerCase test{layer_cases::Layer("Slice", bounds), {{"in0", 1, 4, 3, 5}}};
    EXPECT_EQ(testing::CheckLayer(test, Shapes(), VQNRUNNINGMODE_C).code, VQN_ERR_INVALID_PARAM) << bounds[0];
  }
  auto far = layer_cases::Layer("Slice", {"0", "1"});
  // The bounds 0 and 1 would fit, which leaves the axis as the only reason for the refusal.
  far.params["axis"] = 4, far.params["start"] = 0, far.params["end"] = 1;
  EXPECT_EQ(testing::CheckLayer({far, {{"in0", 1, 4, 3, 5}}, {}, 0, true}, Shapes(), VQNRUNNINGMODE_C).code,
            VQN_ERR_INVALID_PARAM);
}

TEST(ShuffleAndRepeat, InterleaveGroupsAndTileRowsAndColumns) {
  ExpectMatches({layer_cases::Layer("Shuffle", {"2"}), {{"in0", 2, 6, 3, 5}}, {}, 0});
  ExpectMatches({layer_cases::Layer("Shuffle", {"3"}), {{"in0", 1, 6, 1, 17}}, {}, 0});
  // Six channels cannot be split into four equal groups.
  LayerCase uneven{layer_cases::Layer("Shuffle", {"4"}), {{"in0", 1, 6, 1, 3}}};
  EXPECT_EQ(testing::CheckLayer(uneven, Shapes(), VQNRUNNINGMODE_C).code, VQN_ERR_INVALID_PARAM);
  for (auto counts : {std::vector<int>{1, 1, 1, 3}, {1, 1, 2, 1}, {1, 1, 3, 2}}) {
    LayerSpec layer{"Repeat", "layer", {"in0"}, {"out0"}};
    for (int count : counts) layer.params["repeat_param"].append(count);
    ExpectMatches({layer, {{"in0", 2, 2, 3, 5}}, {}, 0, true});
  }
  LayerSpec channels{"Repeat", "layer", {"in0"}, {"out0"}};
  // Repeating along channels is refused, where the counts above touch only rows and columns.
  for (int count : {1, 2, 1, 1}) channels.params["repeat_param"].append(count);
  EXPECT_EQ(testing::CheckLayer({channels, {{"in0", 1, 2, 3, 5}}, {}, 0, true}, Shapes(), VQNRUNNINGMODE_C).code,
            VQN_ERR_MODEL_PARAM);
  // The same kind of counts given as tokens instead of "repeat_param" are refused too.
  LayerCase line{layer_cases::Layer("Repeat", {"1", "1", "1", "2"}), {{"in0", 1, 2, 3, 5}}};
  EXPECT_EQ(testing::CheckLayer(line, Shapes(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
}

TEST(NearestUpsampling, RepeatsEachValueStrideTimesEachWay) {
  for (const char* stride : {"1", "2", "3"})
    ExpectMatches({layer_cases::Layer("NearestUnsampling", {stride}), {{"in0", 2, 3, 5, 7}}, {}, 0});
  // A stride must be positive and stand alone: {2, 2} fails for its extra token, not its value.
  for (std::vector<std::string> tokens : {std::vector<std::string>{"0"}, {"-2"}, {"2", "2"}}) {
    LayerCase test{layer_cases::Layer("NearestUnsampling", tokens), {{"in0", 1, 1, 2, 2}}};
    EXPECT_EQ(testing::CheckLayer(test, Shapes(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM) << tokens[0];
  }
}

// The sizes are top, left, bottom, right. The image and channel pads are written as zeros, so the
// description carries a key for each of the four axes.
LayerSpec Pad(std::array<int, 4> sizes, float value) {
  LayerSpec layer{"Pad", "layer", {"in0"}, {"out0"}};
  for (const char* key : {"PadOnNBegin", "PadOnCBegin", "PadOnNEnd", "PadOnCEnd"}) layer.params[key] = 0;
  layer.params["PadOnHBegin"] = sizes[0], layer.params["PadOnWBegin"] = sizes[1];
  layer.params["PadOnHEnd"] = sizes[2], layer.params["PadOnWEnd"] = sizes[3];
  layer.params["ConstantValue"] = value;
  return layer;
}

TEST(PadLayer, SurroundsEveryPlaneWithTheConstant) {
  // All-zero pads must return the input unchanged, and {0, 5, 0, 0} pads on the left side only.
  for (auto sizes : {std::array<int, 4>{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 5, 0, 0}})
    for (float value : {0.0f, -1.5f}) ExpectMatches({Pad(sizes, value), {{"in0", 2, 3, 4, 13}}, {}, 0, true});
  EXPECT_EQ(
      testing::CheckLayer({Pad({-1, 0, 0, 0}, 0), {{"in0", 1, 1, 2, 2}}, {}, 0, true}, Shapes(), VQNRUNNINGMODE_C).code,
      VQN_ERR_MODEL_PARAM);
  LayerCase line{layer_cases::Layer("Pad", {"1"}), {{"in0", 1, 1, 2, 2}}};
  EXPECT_EQ(testing::CheckLayer(line, Shapes(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
}

TEST(SplitLayer, HandsTheInputToEveryOutput) {
  // Shapes() registers nothing under "Split", so this test relies on testing::Evaluator knowing
  // that type itself.
  LayerSpec layer{"Split", "layer", {"in0"}, {"out0", "out1"}};
  ExpectMatches({layer, {{"in0", 2, 3, 2, 7}}, {}, 0});
}

// The int8 forms move codes: the codes of an int8 tensor, read and written through its padded rows, come out
// as the evaluator moves them.
struct Int8Codes {
  // Shared, so a copy of this struct refers to the same tensor and a layer can write into it
  // through its own list.
  std::shared_ptr<VqnTensor> tensor = std::make_shared<VqnTensor>();

  // Finds one code by the strides computed from the tensor's current size, since padded rows make
  // dense indexing wrong. The tensor must already hold int8 data, and the pointer allows writing
  // as well as reading.
  int8_t* at(int i, int k, int y, int x) const {
    VqnBuff::MemRequirementInfo layout;
    VqnBuffInt8::CalcRequirement(tensor->n, tensor->c, tensor->h, tensor->w, layout);
    std::shared_ptr<VqnBuff> buffer;
    tensor->GetDataBuff(VQN_INT8_NCHW, buffer);
    return static_cast<int8_t*>(buffer->data()) + i * layout.batch_stride + k * layout.plane_stride +
           y * layout.row_stride + x;
  }
  // Drops the padding: the Blob holds the codes densely in NCHW order, ready for comparison with
  // the evaluator.
  Blob ToBlob() const {
    Blob blob = Blob::Shaped(tensor->n, tensor->c, tensor->h, tensor->w);
    for (int i = 0; i < blob.n; ++i)
      for (int k = 0; k < blob.c; ++k)
        for (int y = 0; y < blob.h; ++y)
          for (int x = 0; x < blob.w; ++x) blob.at(i, k, y, x) = *at(i, k, y, x);
    return blob;
  }
};

Int8Codes SeededCodes(const VqnResourcePtr& resource, const InputSpec& shape) {
  Int8Codes codes;
  codes.tensor->SetDimension(shape.n, shape.w, shape.h, shape.c);
  EXPECT_EQ(codes.tensor->GenerateData(resource, VQN_INT8_NCHW, false), VQN_OK);
  // The codes run -127, -90, -53 and so on. As 37 and 255 share no factor, 255 codes in a row all
  // differ, which exposes a misplaced value; -128 never appears.
  int value = 0;
  for (int i = 0; i < shape.n; ++i)
    for (int k = 0; k < shape.c; ++k)
      for (int y = 0; y < shape.h; ++y)
        for (int x = 0; x < shape.w; ++x) *codes.at(i, k, y, x) = int8_t((value++ * 37) % 255 - 127);
  return codes;
}

// Runs the int8 class of `type` on `shape` (preparation pass, then a run) and returns its output's codes.
int RunInt8(const VqnResourcePtr& resource, const LayerSpec& spec, const InputSpec& shape, Blob& in, Blob& out,
            VqnLayerPtr layer = nullptr) {
  VqnLayerMapInit();
  // A layer passed in is used as it is, with its parameters already loaded, and `spec` is ignored.
  // That lets a caller run one layer twice and see what it remembers.
  if (!layer) {
    layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C_INT8).at(spec.type)();
    EXPECT_TRUE(layer->is_quantized);
    layer->layer_type = spec.type;
    VqnTokenList tokens(spec.tokens.begin(), spec.tokens.end());
    if (int ret = layer->LoadParam(tokens, true); ret != VQN_OK) return ret;
  }
  auto codes = SeededCodes(resource, shape);
  in = codes.ToBlob();
  // The result starts with no size. The layer has to set it, and ToBlob() relies on that; on an
  // error `out` is left untouched, though `in` is already filled.
  Int8Codes result;
  VqnTensorList inputs{codes.tensor}, outputs{result.tensor};
  for (bool prepare : {true, false})
    if (int ret = layer->Forward(resource, prepare, inputs, outputs); ret != VQN_OK) return ret;
  out = result.ToBlob();
  return VQN_OK;
}

TEST(Int8ShapeLayers, PermuteAndReshapeMoveTheCodesUnchanged) {
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  const std::vector<std::pair<LayerSpec, InputSpec>> cases = {
      {layer_cases::Layer("Permute", {"2", "1", "0"}), {"in0", 2, 3, 4, 37}},
      {layer_cases::Layer("Permute", {"0", "2", "1"}), {"in0", 1, 33, 2, 5}},
      {layer_cases::Layer("Reshape", {"-1", "2", "3"}), {"in0", 2, 2, 3, 35}},
      {layer_cases::Layer("Reshape", {"70", "1", "1"}), {"in0", 1, 2, 1, 35}},
  };
  for (const auto& [spec, shape] : cases) {
    Blob in, out;
    ASSERT_EQ(RunInt8(resource, spec, shape, in, out), VQN_OK) << spec.type;
    Blob expected = Shapes().Run({{spec}}, {{"in0", in}}).at("out0");
    EXPECT_EQ(out.values, expected.values) << spec.type << " " << spec.tokens[0];
    // The sizes are compared apart from the values, because a reshape to a wrong shape with the
    // same count would still give equal values.
    EXPECT_EQ(std::vector<int>({out.n, out.c, out.h, out.w}),
              std::vector<int>({expected.n, expected.c, expected.h, expected.w}));
  }
}

TEST(Int8ShapeLayers, ReshapeKeepsTheSizesItInferredFirst) {
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  VqnLayerMapInit();
  auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C_INT8).at("Reshape")();
  layer->layer_type = "Reshape";
  VqnTokenList tokens{"-1", "1", "1"};
  ASSERT_EQ(layer->LoadParam(tokens, true), VQN_OK);
  Blob in, out;
  // The open width becomes 8 * 4 * 4 = 128 and stays fixed in the layer.
  ASSERT_EQ(RunInt8(resource, {}, {"in0", 1, 8, 4, 4}, in, out, layer), VQN_OK);
  EXPECT_EQ(out.w, 128);
  EXPECT_EQ(out.values, in.values);
  // This input has 8 * 2 * 2 = 32 values, which no longer fill the remembered width of 128.
  EXPECT_EQ(RunInt8(resource, {}, {"in0", 1, 8, 2, 2}, in, out, layer), VQN_ERR_INTERNAL);

  // Two open sizes cannot be inferred.
  auto twice = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C_INT8).at("Reshape")();
  twice->layer_type = "Reshape";
  VqnTokenList open{"-1", "-1", "1"};
  // Loading accepts two open sizes; the refusal comes only when the layer meets an input.
  ASSERT_EQ(twice->LoadParam(open, true), VQN_OK);
  EXPECT_EQ(RunInt8(resource, {}, {"in0", 1, 8, 2, 2}, in, out, twice), VQN_ERR_INVALID_PARAM);
}

}  // namespace
}  // namespace vqn
