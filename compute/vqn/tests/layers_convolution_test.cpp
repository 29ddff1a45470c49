/*
 * Checks convolution layers, alone and fused with normalisation, scaling or activation, and
 * transposed convolutions against slow reference loops that read the same description and weights.
 * Builder functions turn a few sizes into a layer description, in token and JSON form, with seeded
 * weights; the evaluator picks its reference by type name, and each result is compared in the
 * float modes of the processor. Refusal tests damage one key, token or weight at a time and expect
 * a particular error code. The int8 and AVX parts drive layer objects by hand, so there the order
 * of loading, choosing a kernel and running is the test's own duty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/layers/convolution/avx/convolution_avx.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/tests/layer_cases.h"

// Grouped, strided, padded and dilated convolutions under their three type names, against a double-precision loop.
namespace vqn {
namespace {

using testing::Blob;
using testing::InputSpec;
using testing::LayerSpec;

// The tests fill this by position, vertical before horizontal: outputs, inputs, kernel, stride,
// pad, group, then dilation and bias. `{"Convolution", 4, 6, 3, 3, 1, 1, 0, 0, 2}` is thus four
// outputs from six inputs in two groups, with a 3 × 3 kernel, stride 1 and no padding.
struct Conv {
  std::string type = "Convolution";
  int out = 1, in = 1, kh = 1, kw = 1, stride_h = 1, stride_w = 1, pad_y = 0, pad_x = 0, group = 1;
  int dilate_y = 1, dilate_x = 1;
  bool bias = true;
};

// A "Convolution" weight record starts with one word the layer skips.
// So does that of every composite layer, whose convolution is of that type.
int Leading(const LayerSpec& layer) {
  // The count is in floats, so it can be added straight to a weight pointer.
  return layer.type == "ConvolutionDilated" || layer.type == "ConvolutionIrregularKernel" ? 0 : 1;
}

// `p` holds the sizes under their own keys (kernel_h, pad_x, dilate_y, ...); `weights` the filters, then the biases.
Blob ConvolveWith(const Json::Value& p, const float* weights, const Blob& in) {
  int out_c = p["output_channel"].asInt(), group = p["group"].asInt();
  int kh = p["kernel_h"].asInt(), kw = p["kernel_w"].asInt(), sh = p["stride_h"].asInt(), sw = p["stride_w"].asInt();
  int py = p["pad_y"].asInt(), px = p["pad_x"].asInt(), dy = p["dilate_y"].asInt(), dx = p["dilate_x"].asInt();
  bool bias = p["has_bias"].asInt() == 1;
  // Padding counts on both sides. Undilated, 5 rows with pad 1 and a kernel of 3 give (7 - 3) / 1
  // + 1 = 5.
  int H = in.h + 2 * py, W = in.w + 2 * px;
  // With dilation the size follows another formula: 7 rows, kernel 3 and dilation 2 give (7 - 4) /
  // 1 = 3. At stride 2 the division comes last and nothing is added, so 9 rows give (9 - 4) / 2 =
  // 2. The layers' output shape is compared with this one, so both have to round alike.
  int h = dy > 1 ? (H - dy * (kh - 1)) / sh : (H - kh) / sh + 1;
  int w = dx > 1 ? (W - dx * (kw - 1)) / sw : (W - kw) / sw + 1;
  int in_group = in.c / group, out_group = out_c / group;
  // The biases start after all filters, each of which covers the inputs of its own group. Without
  // a bias this pointer is formed but not read.
  const float* biases = weights + size_t(out_c) * in_group * kh * kw;
  Blob out = Blob::Shaped(in.n, out_c, h, w);
  for (int n = 0; n < in.n; ++n)
    for (int oc = 0; oc < out_c; ++oc)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // The sum is kept in double so that the reference adds little rounding of its own to the
          // comparison.
          double sum = bias ? biases[oc] : 0.0;
          // Outputs are split evenly over the groups. With four outputs and six inputs in two
          // groups, output 3 belongs to group 1 and reads inputs 3 to 5.
          int g = oc / out_group;
          for (int ic = 0; ic < in_group; ++ic)
            for (int r = 0; r < kh; ++r)
              for (int j = 0; j < kw; ++j) {
                // Steps back from an output position and a tap to the input pixel. With pad 1,
                // output row 0 and tap 0 land on row -1, which is padding.
                int sy = y * sh + r * dy - py, sx = x * sw + j * dx - px;
                // Padding counts as zero, so a tap outside the image adds nothing and is skipped
                // before the input is indexed.
                if (sy < 0 || sy >= in.h || sx < 0 || sx >= in.w) continue;
                // The filters are laid out output first, then input within the group, then row and
                // column. The input index needs the group's offset, the weight index does not.
                sum += weights[((size_t(oc) * in_group + ic) * kh + r) * kw + j] * in.at(n, g * in_group + ic, sy, sx);
              }
          out.at(n, oc, y, x) = sum;
        }
  return out;
}

Blob Convolve(const LayerSpec& layer, const Blob& in) {
  return ConvolveWith(layer.params, layer.weights.data() + Leading(layer), in);
}

// The floats of a convolution record past its leading word.
size_t RecordFloats(const Json::Value& p) {
  // The composite layers use this to find where their own weights begin.
  return size_t(p["weight_data_size"].asInt()) + (p["has_bias"].asInt() == 1 ? p["output_channel"].asInt() : 0);
}

// Holds the reference for every type name used here. It is built on the first call and shared by
// all tests after that; the references keep no state between calls.
const testing::Evaluator& Convolutions() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    for (const char* type : {"Convolution", "ConvolutionDilated", "ConvolutionIrregularKernel"})
      e.Register(type, [](const LayerSpec& layer, const std::vector<Blob>& in) {
        return std::vector<Blob>{Convolve(layer, in.at(0))};
      });
    // The activation is applied to the finished convolution, in place. A name other than the three
    // handled leaves the values as they are, which the "Sigmoid" case relies on.
    e.Register("ConvActivation", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      Blob out = Convolve(layer, in.at(0));
      const Json::Value& p = layer.params;
      std::string activation = p["activation_type"].asString();
      // The slopes lie behind the leading word, filters and biases. For 4 outputs, 3 inputs and a
      // 3 × 3 kernel that is 1 + 108 + 4 = 113.
      size_t conv_floats = 1 + size_t(p["weight_data_size"].asInt()) + (p["has_bias"].asInt() == 1 ? out.c : 0);
      for (int n = 0; n < out.n; ++n)
        for (int c = 0; c < out.c; ++c)
          for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
              double& v = out.at(n, c, y, x);
              if (activation == "Clip") v = std::min(std::max(v, p["min"].asDouble()), p["max"].asDouble());
              if (activation == "ReLU") v = std::max(v, 0.0);
              // A slope count below two means one slope for all channels; otherwise each channel
              // takes its own.
              if (activation == "PReLU" && v < 0)
                v *= layer.weights[conv_floats + (p["num_slope"].asInt() < 2 ? 0 : c)];
            }
      return std::vector<Blob>{out};
    });
    // Four fused types share one reference, and the type name decides which steps after the
    // convolution take part.
    for (const char* type : {"ConvTorchBnScaleRelu", "ConvTorchBnScaleReluX", "ConvTorchBnScale", "ConvolutionReLU"})
      e.Register(type, [](const LayerSpec& layer, const std::vector<Blob>& in) {
        Blob out = Convolve(layer, in.at(0));
        const Json::Value& p = layer.params;
        const int c = out.c;
        // Behind the convolution's record lie runs of one float per channel: means, variances,
        // factors and, if the scale has a bias, its biases. Hence the offsets 0, c, 2c and 3c
        // below. "ConvolutionReLU" has no such runs and does not read through this pointer.
        const float* after =
            layer.weights.data() + 1 + p["weight_data_size"].asInt() + (p["has_bias"].asInt() == 1 ? c : 0);
        bool normalised = layer.type != "ConvolutionReLU", bias = p["scale_bias"].asInt() == 1;
        // A type without a rectifier has no such key; JsonCpp then gives 0, and the value goes
        // unused.
        double slope = p["slope"].asDouble();
        for (int n = 0; n < out.n; ++n)
          for (int k = 0; k < c; ++k)
            for (int y = 0; y < out.h; ++y)
              for (int x = 0; x < out.w; ++x) {
                double& v = out.at(n, k, y, x);
                if (normalised) {
                  // The small constant under the root is part of the normalisation and has to
                  // agree with the layer's own, or small variances would drift past the tolerance.
                  v = (v - after[k]) / std::sqrt(double(after[c + k]) + 1e-5);
                  v = v * after[2 * c + k] + (bias ? after[3 * c + k] : 0.0);
                }
                // Here the slope is the upper bound of a clamp: with 0.5, a value of 0.8 becomes
                // 0.5 and -0.2 becomes 0.
                if (layer.type == "ConvTorchBnScaleReluX") v = std::min(std::max(v, 0.0), slope);
                // For these two types it is the factor for negative values, so with 0.1 a value of
                // -2 becomes -0.2, and with 0 they turn into plain rectifiers.
                if ((layer.type == "ConvTorchBnScaleRelu" || layer.type == "ConvolutionReLU") && v < 0) v *= slope;
              }
        return std::vector<Blob>{out};
      });
    // Runs the first convolution, activates its result in place and feeds that to the second. Both
    // sets of weights come from one array, read front to back.
    e.Register("SeparableConv", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Json::Value& p = layer.params;
      Blob mid = Convolve(layer, in.at(0));
      // For the depthwise 3 × 3 convolution over 4 channels used below, this is float 1 + 36 + 4 =
      // 41.
      const float* after = layer.weights.data() + 1 + RecordFloats(p);
      bool prelu = p["activation_type"].asString() == "PReLU";
      for (int n = 0; n < mid.n; ++n)
        for (int c = 0; c < mid.c; ++c)
          for (int y = 0; y < mid.h; ++y)
            for (int x = 0; x < mid.w; ++x) {
              double& v = mid.at(n, c, y, x);
              if (prelu && v < 0) v *= after[p["num_slope"].asInt() < 2 ? 0 : c];
              // Anything but "PReLU" is taken as a clamp here; the layer itself refuses other
              // names, so they do not reach a comparison.
              if (!prelu) v = std::min(std::max(v, p["min"].asDouble()), p["max"].asDouble());
            }
      // The second convolution's keys carry the prefix "M_" and give one number for both axes.
      // They are copied under the names `ConvolveWith` reads, so the same loop can serve again.
      Json::Value second;
      for (const char* key : {"output_channel", "has_bias", "group", "weight_data_size"})
        second[key] = p[std::string("M_") + key];
      for (const char* key : {"kernel_h", "kernel_w"}) second[key] = p["M_kernel"];
      for (const char* key : {"stride_h", "stride_w"}) second[key] = p["M_stride"];
      for (const char* key : {"pad_y", "pad_x"}) second[key] = p["M_pad"];
      // There is no key for a second dilation, but the loop multiplies by it, so it has to be set
      // to 1.
      second["dilate_x"] = second["dilate_y"] = 1;
      // Passes over the slopes, when there are any, and the second record's own leading word. With
      // four slopes it lands at float 41 + 4 + 1 = 46.
      const float* record = after + (prelu ? p["num_slope"].asInt() : 0) + 1;
      return std::vector<Blob>{ConvolveWith(second, record, mid)};
    });
    // The transposed convolution: each input value spreads over a kernel-sized patch of the output, stride apart.
    e.Register("Deconvolution", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Json::Value& p = layer.params;
      const Blob& a = in.at(0);
      int oc_count = p["output_channel"].asInt(), group = p["group"].asInt();
      int kh = p["kernel_h"].asInt(), kw = p["kernel_w"].asInt(), sh = p["stride_h"].asInt(),
          sw = p["stride_w"].asInt();
      int py = p["pad_y"].asInt(), px = p["pad_x"].asInt();
      int in_group = a.c / group, out_group = oc_count / group;
      // The filters are indexed output first here too, as in the forward convolution, although the
      // values travel the other way.
      const float* w = layer.weights.data() + 1;
      const float* bias = w + size_t(oc_count) * in_group * kh * kw;
      // The result is built at its full size first, because the padding of a transposed
      // convolution takes rows and columns away. Four rows at stride 2 with a kernel of 3 give 3 ·
      // 2 + 3 = 9.
      Blob full = Blob::Shaped(a.n, oc_count, (a.h - 1) * sh + kh, (a.w - 1) * sw + kw);
      for (int n = 0; n < a.n; ++n)
        for (int oc = 0; oc < oc_count; ++oc) {
          // Every position starts from the bias before anything is added. Patches may overlap or
          // leave gaps, so adding the bias with the products would count it several times or not
          // at all.
          for (int y = 0; y < full.h; ++y)
            for (int x = 0; x < full.w; ++x) full.at(n, oc, y, x) = p["has_bias"].asInt() == 1 ? bias[oc] : 0.0;
          for (int ic = 0; ic < in_group; ++ic)
            for (int y = 0; y < a.h; ++y)
              for (int x = 0; x < a.w; ++x)
                for (int r = 0; r < kh; ++r)
                  for (int j = 0; j < kw; ++j)
                    full.at(n, oc, y * sh + r, x * sw + j) += w[((size_t(oc) * in_group + ic) * kh + r) * kw + j] *
                                                              a.at(n, oc / out_group * in_group + ic, y, x);
        }
      // Cuts the pad off each side: 9 rows with pad 1 leave 7, taken from rows 1 to 7 of the full
      // result.
      Blob out = Blob::Shaped(a.n, oc_count, full.h - 2 * py, full.w - 2 * px);
      for (int n = 0; n < out.n; ++n)
        for (int c = 0; c < out.c; ++c)
          for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) out.at(n, c, y, x) = full.at(n, c, y + py, x + px);
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

// Both forms of the description, and seeded weights with the record's leading word.
LayerSpec Layer(const Conv& c) {
  // Counts the filter weights without biases or leading word: four outputs, three inputs and a 3 ×
  // 3 kernel make 108. The same number goes into both forms of the description.
  int size = c.out * (c.in / c.group) * c.kh * c.kw;
  auto s = [](int v) { return std::to_string(v); };
  // The order of the tokens depends on the type. The first two types state one kernel size and one
  // pad, the third has each per axis; in all of them stride and dilation are one number, taken
  // from the vertical fields.
  std::vector<std::string> tokens;
  if (c.type == "Convolution")
    tokens = {s(c.out), s(c.kh), s(c.stride_h), s(c.pad_y), c.bias ? "1" : "0", s(c.group), s(size)};
  else if (c.type == "ConvolutionDilated")
    tokens = {s(c.out), s(c.kh), s(c.stride_h), s(c.pad_y), c.bias ? "1" : "0", s(c.group), s(c.dilate_y), s(size)};
  else
    tokens = {s(c.out),           s(c.kh),    s(c.kw),       s(c.stride_h), s(c.pad_y), s(c.pad_x),
              c.bias ? "1" : "0", s(c.group), s(c.dilate_y), s(size)};
  auto weights = testing::SeededValues(9, size_t(size) + (c.bias ? c.out : 0), 0.5f);
  // Inserted last, so the seeded values of filters and biases are the same whichever type is
  // built.
  if (c.type == "Convolution") weights.insert(weights.begin(), 0.0f);
  LayerSpec layer = layer_cases::Layer(c.type, tokens, weights);
  // The keys are filled in even for a run from tokens, because the evaluator reads its sizes from
  // them. A test that changes one form leaves the other as it was.
  Json::Value& p = layer.params;
  p["output_channel"] = c.out, p["has_bias"] = c.bias ? 1 : 0, p["group"] = c.group, p["weight_data_size"] = size;
  p["stride_h"] = c.stride_h, p["stride_w"] = c.stride_w;
  if (c.type == "ConvolutionIrregularKernel") {
    p["kernel_h"] = c.kh, p["kernel_w"] = c.kw, p["pad_y"] = c.pad_y, p["pad_x"] = c.pad_x;
    // The common key is written when both axes agree; with different dilations the two separate
    // keys have to suffice.
    if (c.dilate_x == c.dilate_y) p["dilate"] = c.dilate_x;
    p["dilate_x"] = c.dilate_x, p["dilate_y"] = c.dilate_y;
  } else {
    p["kernel"] = c.kh, p["pad"] = c.pad_y;
    if (c.type == "ConvolutionDilated") p["dilate"] = c.dilate_y;
    // What the evaluator reads.
    p["kernel_h"] = c.kh, p["kernel_w"] = c.kh, p["pad_y"] = c.pad_y, p["pad_x"] = c.pad_y;
    // Plain "Convolution" has no dilation to give, whatever the struct holds.
    p["dilate_x"] = p["dilate_y"] = c.type == "ConvolutionDilated" ? c.dilate_y : 1;
  }
  return layer;
}

// Compares one shape in all float modes, from the JSON form if `json` is set and from tokens
// otherwise. A pass needs both a zero code and an empty message. The checks do not abort, so one
// failing mode does not hide the others.
void ExpectEveryMode(const Conv& c, const InputSpec& shape, bool json) {
  LayerSpec layer = Layer(c);
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    testing::LayerCase test{layer, {shape}, {}, 1e-5, json};
    auto result = testing::CheckLayer(test, Convolutions(), mode);
    EXPECT_EQ(result.code, 0) << c.type << " mode " << mode << ": " << result.message;
    EXPECT_TRUE(result.message.empty()) << c.type << " k" << c.kh << "x" << c.kw << " s" << c.stride_h << " g"
                                        << c.group << " mode " << mode << ": " << result.message;
  }
}

TEST(ConvolutionLayer, MatchesTheEvaluatorUnderEveryTypeName) {
  // Two images in a batch show a wrong batch stride, and widths such as 13, 17 and 19 leave a
  // remainder after whole vectors of eight. The cases that pad one axis tell rows from columns.
  const std::vector<std::pair<Conv, InputSpec>> cases = {
      {{"Convolution", 4, 3, 3, 3, 1, 1, 1, 1}, {"in0", 2, 3, 5, 5}},                   // 5 × 5 out
      {{"Convolution", 5, 3, 3, 3, 2, 2, 1, 1}, {"in0", 2, 3, 9, 13}},                  // stride 2
      {{"Convolution", 3, 3, 1, 1, 1, 1, 0, 0, 1, 1, 1, false}, {"in0", 1, 3, 4, 19}},  // 1 × 1, no bias
      {{"Convolution", 6, 6, 3, 3, 1, 1, 1, 1, 6}, {"in0", 1, 6, 7, 11}},               // depthwise
      {{"Convolution", 4, 6, 3, 3, 1, 1, 0, 0, 2}, {"in0", 2, 6, 5, 9}},                // two groups
      {{"ConvolutionDilated", 2, 3, 3, 3, 1, 1, 0, 0, 1, 2, 2}, {"in0", 1, 3, 7, 7}},   // 3 × 3 out
      {{"ConvolutionDilated", 3, 2, 3, 3, 1, 1, 2, 2, 1, 2, 2}, {"in0", 2, 2, 9, 17}},
      {{"ConvolutionIrregularKernel", 3, 2, 1, 5, 1, 1, 0, 2}, {"in0", 1, 2, 4, 21}},  // columns padded only
      {{"ConvolutionIrregularKernel", 2, 3, 3, 1, 1, 1, 1, 0}, {"in0", 2, 3, 6, 9}},   // rows padded only
  };
  // The two forms must lead to the same layer, so each case runs once from either.
  for (const auto& [conv, shape] : cases)
    for (bool json : {false, true}) ExpectEveryMode(conv, shape, json);
}

TEST(ConvolutionLayer, TakesSeparateDilationsFromTheJsonForm) {
  // Dilation 1 down and 2 across, which a single dilation token cannot express. From 6 × 11 with
  // pad 1 this gives 8 - 3 + 1 = 6 rows and 13 - 4 = 9 columns, so exchanged axes would show in
  // the shape.
  Conv conv{"ConvolutionIrregularKernel", 3, 2, 3, 3, 1, 1, 1, 1, 1, 1, 2};
  ExpectEveryMode(conv, {"in0", 2, 2, 6, 11}, true);
}

// Each description starts out valid and is damaged in one place, so the expected code can be
// traced to that place. Descriptions that do not add up give a parameter error, short records a
// file error, and unsuitable inputs an invalid-parameter error when the layer meets them.
TEST(ConvolutionLayer, RefusesParametersWeightsAndInputsThatDoNotFit) {
  InputSpec shape{"in0", 1, 3, 5, 5};
  auto missing_stride = Layer({"Convolution", 4, 3, 3, 3});
  missing_stride.params.removeMember("stride_w");
  auto zero_kernel = Layer({"Convolution", 4, 3, 3, 3});
  // Token 1 is the kernel and token 3, changed below, the pad; both are counted in the order
  // `Layer` writes them.
  zero_kernel.tokens[1] = "0";
  auto negative_pad = Layer({"Convolution", 4, 3, 3, 3});
  negative_pad.tokens[3] = "-1";
  auto uneven_weights = Layer({"Convolution", 4, 3, 3, 3});
  // Four outputs of 3 × 3 taps need 36 weights per input channel. 108 is three times that, 100 is
  // no multiple.
  uneven_weights.tokens[6] = "100";
  // Three groups divide the three inputs but not the four outputs.
  auto bad_group = Layer({"Convolution", 4, 3, 3, 3, 1, 1, 0, 0, 3});
  auto few_tokens = Layer({"ConvolutionDilated", 4, 3, 3, 3});
  // The token lost is the weight count at the end.
  few_tokens.tokens.pop_back();
  auto short_bias = Layer({"Convolution", 4, 3, 3, 3});
  short_bias.weights.pop_back();
  auto no_leading_word = Layer({"Convolution", 4, 3, 3, 3, 1, 1, 0, 0, 1, 1, 1, false});
  // With its first word gone the record is one float short: the layer skips a real weight as if it
  // were that word and then finds 107 of the 108 it needs.
  no_leading_word.weights.erase(no_leading_word.weights.begin());
  const std::vector<std::tuple<LayerSpec, bool, InputSpec, int>> refused = {
      {missing_stride, true, shape, VQN_ERR_MODEL_PARAM},
      {zero_kernel, false, shape, VQN_ERR_MODEL_PARAM},
      {negative_pad, false, shape, VQN_ERR_MODEL_PARAM},
      {uneven_weights, false, shape, VQN_ERR_MODEL_PARAM},
      {bad_group, false, {"in0", 1, 3, 5, 5}, VQN_ERR_MODEL_PARAM},
      {few_tokens, false, shape, VQN_ERR_MODEL_PARAM},
      {short_bias, false, shape, VQN_ERR_MODEL_FILE},
      {no_leading_word, false, shape, VQN_ERR_MODEL_FILE},
      {Layer({"Convolution", 4, 3, 3, 3}), false, {"in0", 1, 2, 5, 5}, VQN_ERR_INVALID_PARAM},  // channels
      {Layer({"Convolution", 4, 3, 3, 3}), false, {"in0", 1, 3, 2, 5}, VQN_ERR_INVALID_PARAM},  // below the kernel
  };
  // The code must be the same in every mode, as a model refused by one kernel set should not load
  // under another.
  for (const auto& [layer, json, input, code] : refused)
    for (auto mode : testing::FloatModesOfThisProcessor()) {
      testing::LayerCase test{layer, {input}, {}, 1e-5, json};
      EXPECT_EQ(testing::CheckLayer(test, Convolutions(), mode).code, code)
          << layer.type << " " << layer.tokens[0] << " mode " << mode;
    }
}

// Starts from a plain convolution and adds what the named activation needs: bounds, slopes, or
// nothing. `num_slope` matters for "PReLU" alone.
LayerSpec Activated(const std::string& activation, int num_slope = 0) {
  Conv conv{"Convolution", 4, 3, 3, 3, 1, 1, 1, 1};
  LayerSpec layer = Layer(conv);
  // The name is changed after the weights are made, so the record keeps the leading word that the
  // inner convolution skips.
  layer.type = "ConvActivation";
  layer.params["activation_type"] = activation;
  // The bounds lie close to zero on both sides, so that values can meet either one.
  if (activation == "Clip") layer.params["min"] = -0.3, layer.params["max"] = 0.4;
  if (activation == "PReLU") {
    layer.params["num_slope"] = num_slope;
    // The slopes go behind the biases, where the evaluator looks for them.
    auto slopes = testing::SeededValues(17, size_t(num_slope), 0.5f);
    layer.weights.insert(layer.weights.end(), slopes.begin(), slopes.end());
  }
  return layer;
}

TEST(ConvActivationLayer, AppliesTheModelsActivationToTheConvolution) {
  // "PReLU" comes with one slope per channel and with a single shared one. "Sigmoid" has no
  // reference of its own: the result must equal the bare convolution.
  for (const auto& layer :
       {Activated("Clip"), Activated("PReLU", 4), Activated("PReLU", 1), Activated("ReLU"), Activated("Sigmoid")})
    for (auto mode : testing::FloatModesOfThisProcessor()) {
      testing::LayerCase test{layer, {{"in0", 2, 3, 6, 11}}, {}, 1e-5, true};
      auto result = testing::CheckLayer(test, Convolutions(), mode);
      EXPECT_EQ(result.code, 0) << layer.params["activation_type"].asString() << " mode " << mode;
      EXPECT_TRUE(result.message.empty())
          << layer.params["activation_type"].asString() << " mode " << mode << ": " << result.message;
    }
}

// A clamp without its upper bound is refused at the description, a missing slope at the weights.
// The last entry is a valid layer refused for coming as tokens.
TEST(ConvActivationLayer, RefusesTheLineFormAndMissingKeys) {
  auto untyped = Activated("Clip");
  untyped.params.removeMember("activation_type");
  auto unbounded = Activated("Clip");
  unbounded.params.removeMember("max");
  auto short_slopes = Activated("PReLU", 4);
  short_slopes.weights.pop_back();
  const std::vector<std::tuple<LayerSpec, bool, int>> refused = {
      {untyped, true, VQN_ERR_MODEL_PARAM},
      {unbounded, true, VQN_ERR_MODEL_PARAM},
      {short_slopes, true, VQN_ERR_MODEL_FILE},
      {Activated("Clip"), false, VQN_ERR_NOT_SUPPORTED},
  };
  for (const auto& [layer, json, code] : refused) {
    testing::LayerCase test{layer, {{"in0", 1, 3, 5, 5}}, {}, 1e-5, json};
    EXPECT_EQ(testing::CheckLayer(test, Convolutions(), VQNRUNNINGMODE_C).code, code);
  }
}

// The convolution's tokens and record, then those of the batch norm and the scale (when the type has them), then
// the rectifier's slope.
LayerSpec Fused(const std::string& type, float slope, bool scale_bias) {
  // Padding of 1 keeps the image size, and the four outputs set the length of each run of
  // normalisation weights.
  Conv conv{"Convolution", 4, 3, 3, 3, 1, 1, 1, 1};
  LayerSpec layer = Layer(conv);
  layer.type = type;
  Json::Value& p = layer.params;
  if (type != "ConvolutionReLU") {
    // The batch norm and scale tokens follow the convolution's. The channel count stands here as
    // text and below as keys, and has to equal the convolution's four outputs.
    layer.tokens.insert(layer.tokens.end(), {"4", "0", "4", scale_bias ? "1" : "0"});
    p["input_channel"] = 4, p["input_channel_cnt"] = 4, p["scale_bias"] = scale_bias ? 1 : 0;
    auto means = testing::SeededValues(21, 4, 0.5f), variances = testing::SeededValues(22, 4, 0.5f);
    // The seeded values can be negative, and a variance goes under a square root, so they are
    // lifted first.
    for (auto& v : variances) v += 0.6f;
    // With a scale bias the second four of the eight values are the biases, which puts them
    // directly behind the factors.
    auto factors = testing::SeededValues(23, scale_bias ? 8 : 4, 1.5f);
    for (const auto* part : {&means, &variances, &factors})
      layer.weights.insert(layer.weights.end(), part->begin(), part->end());
  }
  if (type != "ConvTorchBnScale") {
    // `std::to_string` writes six decimals, so 0.1 becomes "0.100000", close enough for the
    // tolerance.
    layer.tokens.push_back(std::to_string(slope));
    p["slope"] = slope;
  }
  return layer;
}

TEST(ConvBnScaleReLULayer, ChainsItsInnerLayersAsTheTypeNameSays) {
  // A slope of 0 makes the rectifier cut off negatives, 0.1 lets a tenth through, and 0.5 is the
  // ceiling of the "X" type. The scale appears with and without its bias.
  const std::vector<LayerSpec> layers = {Fused("ConvTorchBnScaleRelu", 0.1f, true),
                                         Fused("ConvTorchBnScaleRelu", 0.0f, false),
                                         Fused("ConvTorchBnScaleReluX", 0.5f, true),
                                         Fused("ConvTorchBnScale", 0.0f, true), Fused("ConvolutionReLU", 0.0f, false)};
  for (const auto& layer : layers)
    for (bool json : {false, true})
      for (auto mode : testing::FloatModesOfThisProcessor()) {
        testing::LayerCase test{layer, {{"in0", 2, 3, 6, 11}}, {}, 1e-5, json};
        auto result = testing::CheckLayer(test, Convolutions(), mode);
        EXPECT_EQ(result.code, 0) << layer.type << " mode " << mode;
        EXPECT_TRUE(result.message.empty()) << layer.type << " mode " << mode << ": " << result.message;
      }
}

// The inner layers load in turn from one description and one stream, and a failure in a later one
// has to come out as the whole layer's code.
TEST(ConvBnScaleReLULayer, RefusesMissingKeysOfAnyInnerLayer) {
  auto no_slope = Fused("ConvTorchBnScaleRelu", 0.1f, true);
  no_slope.params.removeMember("slope");
  auto no_channels = Fused("ConvTorchBnScale", 0.0f, true);
  // The key is present but zero, which counts as a bad parameter just as a missing one does.
  no_channels.params["input_channel"] = 0;
  auto short_scale = Fused("ConvTorchBnScale", 0.0f, true);
  // The float removed is the last scale bias, so the convolution and the batch norm still find all
  // their weights.
  short_scale.weights.pop_back();
  auto few_tokens = Fused("ConvTorchBnScaleRelu", 0.1f, true);
  // For this type the last token is the slope.
  few_tokens.tokens.pop_back();
  const std::vector<std::tuple<LayerSpec, bool, int>> refused = {
      {no_slope, true, VQN_ERR_MODEL_PARAM},
      {no_channels, true, VQN_ERR_MODEL_PARAM},
      {short_scale, false, VQN_ERR_MODEL_FILE},
      {few_tokens, false, VQN_ERR_MODEL_PARAM},
  };
  for (const auto& [layer, json, code] : refused) {
    testing::LayerCase test{layer, {{"in0", 1, 3, 5, 5}}, {}, 1e-5, json};
    EXPECT_EQ(testing::CheckLayer(test, Convolutions(), VQNRUNNINGMODE_C).code, code) << layer.type;
  }
}

// A depthwise 3 × 3 convolution over 4 channels, the activation, then a `kernel` × `kernel` convolution to 5.
LayerSpec Separable(const std::string& activation, int kernel, int num_slope = 4) {
  // Four groups over four channels give each output one input, so the first convolution has 4 · 1
  // · 9 = 36 filter weights.
  LayerSpec layer = Layer({"Convolution", 4, 4, 3, 3, 1, 1, 1, 1, 4});
  layer.type = "SeparableConv";
  Json::Value& p = layer.params;
  p["activation_type"] = activation;
  if (activation == "PReLU") {
    p["num_slope"] = num_slope;
    // The weights have to be appended in the order they are read: first record, slopes, the second
    // record's leading word, its filters, its biases.
    auto slopes = testing::SeededValues(31, size_t(num_slope), 0.5f);
    layer.weights.insert(layer.weights.end(), slopes.begin(), slopes.end());
  } else {
    p["min"] = -0.2, p["max"] = 0.3;
  }
  // Five outputs from the four channels in between: a kernel of 2 gives 5 · 4 · 4 = 80.
  int size = 5 * 4 * kernel * kernel;
  p["M_output_channel"] = 5, p["M_kernel"] = kernel, p["M_stride"] = 1, p["M_pad"] = 0, p["M_has_bias"] = 1;
  p["M_group"] = 1, p["M_weight_data_size"] = size;
  auto second = testing::SeededValues(32, size_t(size) + 5, 0.5f);
  // The second convolution skips a word of its own. Without it all its weights would shift by one.
  layer.weights.push_back(0.0f);
  layer.weights.insert(layer.weights.end(), second.begin(), second.end());
  return layer;
}

TEST(SeparableConvLayer, RunsBothConvolutionsAroundTheActivationAndReportsTheTrueSize) {
  // Covers slopes per channel, a shared slope and the clamp, with second kernels of 1, 3 and 2; an
  // even kernel has no centre tap to hide behind.
  for (const auto& layer : {Separable("PReLU", 1), Separable("PReLU", 3, 1), Separable("Clip", 2)})
    for (auto mode : testing::FloatModesOfThisProcessor()) {
      testing::LayerCase test{layer, {{"in0", 2, 4, 6, 9}}, {}, 1e-5, true};
      auto result = testing::CheckLayer(test, Convolutions(), mode);
      EXPECT_EQ(result.code, 0) << layer.params["M_kernel"].asInt() << " mode " << mode;
      EXPECT_TRUE(result.message.empty())
          << layer.params["M_kernel"].asInt() << " mode " << mode << ": " << result.message;
    }
  // The size the runtime plans with is that of the second convolution's output.
  VqnLayerMapInit();
  // The layer is made by hand through the map of creators, so the map is initialised first. `at`
  // throws if the name is not in it.
  auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C).at("SeparableConv")();
  layer->layer_type = "SeparableConv";
  Json::Value description;
  // The size needs the description alone; no weights are loaded.
  description["layer_param"] = Separable("Clip", 3).params;
  ASSERT_EQ(layer->LoadParamJson(description, true), VQN_OK);
  auto input = std::make_shared<VqnTensor>();
  // `SetDimension` takes width, height, then channels after the batch: 9 wide, 6 high, 4 channels.
  input->SetDimension(1, 9, 6, 4);
  VqnBlobDimension_ shape{};
  ASSERT_EQ(layer->GetOutputblobDimension(0, shape, {input}), VQN_OK);
  // The first convolution is padded and keeps 6 × 9; the second, 3 × 3 without padding, takes two
  // off each side length and leaves 5 channels of 4 × 7.
  EXPECT_EQ(std::vector<int>({shape.n, shape.c, shape.h, shape.w}), std::vector<int>({1, 5, 4, 7}));
}

TEST(SeparableConvLayer, RefusesOtherActivationsTheLineFormAndMissingKeys) {
  auto relu = Separable("Clip", 1);
  // "ConvActivation" accepts this name, but this layer does not, and the code says unsupported
  // instead of a bad parameter.
  relu.params["activation_type"] = "ReLU";
  auto no_kernel = Separable("Clip", 1);
  no_kernel.params.removeMember("M_kernel");
  auto short_second = Separable("PReLU", 1);
  // Just the second convolution's last bias is missing, so the first record and the slopes load
  // before the error.
  short_second.weights.pop_back();
  const std::vector<std::tuple<LayerSpec, bool, int>> refused = {
      {relu, true, VQN_ERR_NOT_SUPPORTED},
      {no_kernel, true, VQN_ERR_MODEL_PARAM},
      {short_second, true, VQN_ERR_MODEL_FILE},
      {Separable("Clip", 1), false, VQN_ERR_NOT_SUPPORTED},
  };
  for (const auto& [layer, json, code] : refused) {
    testing::LayerCase test{layer, {{"in0", 1, 4, 5, 5}}, {}, 1e-5, json};
    EXPECT_EQ(testing::CheckLayer(test, Convolutions(), VQNRUNNINGMODE_C).code, code);
  }
}

// The line form gives one kernel, stride and pad; the JSON form may give each axis its own.
LayerSpec Deconv(int out, int in, int kh, int kw, int stride, int pad, int group = 1, bool bias = true) {
  // Counts output first, as for the forward convolution: 3 outputs from 2 inputs with a 3 × 3
  // kernel make 54.
  int size = out * (in / group) * kh * kw;
  auto s = [](int v) { return std::to_string(v); };
  auto weights = testing::SeededValues(41, size_t(size) + (bias ? out : 0), 0.5f);
  weights.insert(weights.begin(), 0.0f);
  // The kernel token is the height, so a description with unequal sides makes sense in JSON alone.
  LayerSpec layer = layer_cases::Layer(
      "Deconvolution", {s(out), s(kh), s(stride), s(pad), bias ? "1" : "0", s(group), s(size)}, weights);
  Json::Value& p = layer.params;
  p["output_channel"] = out, p["has_bias"] = bias ? 1 : 0, p["group"] = group, p["weight_data_size"] = size;
  p["kernel_h"] = kh, p["kernel_w"] = kw, p["stride_h"] = p["stride_w"] = stride, p["pad_y"] = p["pad_x"] = pad;
  return layer;
}

TEST(DeconvolutionLayer, MatchesTheTransposedConvolutionAndReportsItsSize) {
  // The third case has a kernel smaller than its stride: 3 × 5 becomes 5 × 9 with gaps no input
  // reaches, which must come out as zero since it has no bias. The last turns 5 × 6 into 8 × 11.
  const std::vector<std::tuple<LayerSpec, InputSpec, bool>> cases = {
      {Deconv(2, 3, 3, 3, 1, 0), {"in0", 1, 3, 4, 4}, false},  // 6 × 6
      {Deconv(3, 2, 3, 3, 2, 1), {"in0", 2, 2, 4, 4}, false},  // 7 × 7
      {Deconv(2, 2, 1, 1, 2, 0, 1, false), {"in0", 1, 2, 3, 5}, false},
      {Deconv(4, 4, 2, 2, 2, 0, 2), {"in0", 2, 4, 5, 9}, false},
      {Deconv(2, 3, 2, 3, 2, 1), {"in0", 1, 3, 5, 6}, true},  // rows and columns of their own
  };
  for (const auto& [layer, shape, json] : cases)
    for (auto mode : testing::FloatModesOfThisProcessor()) {
      testing::LayerCase test{layer, {shape}, {}, 1e-5, json};
      auto result = testing::CheckLayer(test, Convolutions(), mode);
      EXPECT_EQ(result.code, 0) << "mode " << mode << ": " << result.message;
      EXPECT_TRUE(result.message.empty()) << layer.tokens[1] << " mode " << mode << ": " << result.message;
    }
  VqnLayerMapInit();
  auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C).at("Deconvolution")();
  layer->layer_type = "Deconvolution";
  // Outputs, kernel, stride, pad, bias, group and weight count, the count being 3 · 2 · 3 · 3 = 54
  // for an input of two channels.
  VqnTokenList tokens{"3", "3", "2", "1", "1", "1", "54"};
  ASSERT_EQ(layer->LoadParam(tokens, true), VQN_OK);
  auto input = std::make_shared<VqnTensor>();
  input->SetDimension(1, 4, 4, 2);
  VqnBlobDimension_ shape{};
  ASSERT_EQ(layer->GetOutputblobDimension(0, shape, {input}), VQN_OK);
  // Each side is (4 - 1) · 2 + 3 - 2 = 7.
  EXPECT_EQ(std::vector<int>({shape.n, shape.c, shape.h, shape.w}), std::vector<int>({1, 3, 7, 7}));
}

TEST(DeconvolutionLayer, RefusesMissingKeysShortWeightsAndInputsThatDoNotFit) {
  auto no_stride = Deconv(2, 3, 3, 3, 1, 0);
  no_stride.params.removeMember("stride_w");
  auto short_bias = Deconv(2, 3, 3, 3, 1, 0);
  short_bias.weights.pop_back();
  auto few = Deconv(2, 3, 3, 3, 1, 0);
  few.tokens.pop_back();
  // In the last case a single pixel spreads to 2 × 2, and a pad of 1 on each side leaves 0 × 0,
  // which is refused as an unsuitable input. The case before it brings two channels where three
  // are expected.
  const std::vector<std::tuple<LayerSpec, bool, InputSpec, int>> refused = {
      {no_stride, true, {"in0", 1, 3, 4, 4}, VQN_ERR_MODEL_PARAM},
      {few, false, {"in0", 1, 3, 4, 4}, VQN_ERR_MODEL_PARAM},
      {short_bias, false, {"in0", 1, 3, 4, 4}, VQN_ERR_MODEL_FILE},
      {Deconv(2, 3, 3, 3, 1, 0), false, {"in0", 1, 2, 4, 4}, VQN_ERR_INVALID_PARAM},  // channels
      {Deconv(2, 3, 2, 2, 1, 1), false, {"in0", 1, 3, 1, 1}, VQN_ERR_INVALID_PARAM},  // the pad takes everything
  };
  for (const auto& [layer, json, input, code] : refused) {
    testing::LayerCase test{layer, {input}, {}, 1e-5, json};
    EXPECT_EQ(testing::CheckLayer(test, Convolutions(), VQNRUNNINGMODE_C).code, code);
  }
}

// The int8 convolution against the integer arithmetic it promises: 32-bit sums of code products plus the int32 bias,
// requantised as round(sum · s_out / (s_in · s_w)) half away from zero and saturated, byte for byte.
int8_t Saturate(float value) {
  // `std::round` takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The clamp comes
  // before the cast because converting a float outside the range of int8 is undefined.
  float rounded = std::round(value);
  return static_cast<int8_t>(std::min(127.0f, std::max(-128.0f, rounded)));
}

// Addresses the int8 buffer of a tensor by image, channel, row and column. The tensor needs its
// dimensions and an int8 buffer before `at` is used.
struct Int8Plane {
  std::shared_ptr<VqnTensor> tensor = std::make_shared<VqnTensor>();
  int8_t& at(int i, int k, int y, int x) const {
    // The layout is worked out anew on each access, so the same object still addresses correctly
    // after a run has given the result tensor its shape. Rows may be longer than the width, which
    // is why the strides are asked for and not computed from it.
    VqnBuff::MemRequirementInfo layout;
    VqnBuffInt8::CalcRequirement(tensor->n, tensor->c, tensor->h, tensor->w, layout);
    std::shared_ptr<VqnBuff> buffer;
    tensor->GetDataBuff(VQN_INT8_NCHW, buffer);
    return static_cast<int8_t*>(
        buffer->data())[i * layout.batch_stride + k * layout.plane_stride + y * layout.row_stride + x];
  }
};

TEST(ConvolutionInt8, EqualsTheIntegerReferenceByteForByte) {
  VqnLayerMapInit();
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  struct Case {
    Conv conv;
    InputSpec shape;
    // Tells whether the record holds int8 weights with an int32 bias, or floats that the layer
    // quantises while loading.
    bool int8_weights;
  };
  // The third case gives each axis its own kernel, pad and dilation: 8 rows become 10 - 4 = 6 and
  // 6 columns become 5. The last has no bias.
  const std::vector<Case> cases = {
      {{"Convolution", 4, 3, 3, 3, 1, 1, 1, 1}, {"in0", 2, 3, 5, 37}, true},
      {{"Convolution", 4, 6, 3, 3, 2, 2, 0, 0, 2}, {"in0", 1, 6, 7, 9}, true},
      {{"ConvolutionIrregularKernel", 3, 2, 3, 2, 1, 1, 1, 0, 1, 2, 1}, {"in0", 1, 2, 8, 6}, false},
      {{"ConvolutionDilated", 2, 3, 3, 3, 1, 1, 2, 2, 1, 2, 2, false}, {"in0", 1, 3, 6, 6}, false},
  };
  for (const auto& c : cases) {
    LayerSpec spec = Layer(c.conv);
    auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C_INT8).at(spec.type)();
    ASSERT_TRUE(layer->is_quantized);
    layer->layer_type = spec.type;
    Json::Value description;
    description["layer_param"] = spec.params;
    ASSERT_EQ(layer->LoadParamJson(description, true), VQN_OK);
    // `per` is the number of weights behind one output, 27 for three inputs and a 3 × 3 kernel.
    const int out = c.conv.out, taps = c.conv.kh * c.conv.kw, per = (c.conv.in / c.conv.group) * taps;
    // The scales have to be in place before `LoadBin`, since float weights are turned into codes
    // there. A code is the real value times its scale, so 0.5 at the input is 10.
    layer->input_scales = {20.0f};
    layer->output_scales = {9.0f};
    layer->weight_scales.reset(new float[out]);
    // A different scale for each output, 100, 130, 160 and so on, makes a mix-up of channels
    // visible.
    for (int o = 0; o < out; ++o) layer->weight_scales[o] = 100.0f + 30.0f * o;
    layer->weight_scale_count = size_t(out);
    std::vector<int8_t> weights(size_t(out) * per);
    std::vector<int32_t> bias(size_t(out), 0);
    // The leading word stays four bytes long even when the weights behind it are single bytes.
    std::string record = spec.type == "Convolution" ? std::string(4, '\0') : std::string();
    if (c.int8_weights) {
      layer->int8_weights = true;
      // Codes wander over -127 to 127: the first is -127, the second -74.
      for (size_t i = 0; i < weights.size(); ++i) weights[i] = int8_t((i * 53) % 255 - 127);
      // Gives -700, 0, 700 and 1400, so both signs and zero occur.
      for (int o = 0; o < out; ++o) bias[o] = (o - 1) * 700;
      record.append(reinterpret_cast<const char*>(weights.data()), weights.size());
      if (c.conv.bias) record.append(reinterpret_cast<const char*>(bias.data()), bias.size() * 4);
    } else {
      // Float weights, quantised at load with the table's scales.
      const float* floats = spec.weights.data() + Leading(spec);
      for (int o = 0; o < out; ++o)
        for (int j = 0; j < per; ++j) weights[o * per + j] = Saturate(floats[o * per + j] * layer->weight_scales[o]);
      // A bias is added to sums of input code times weight code, so it carries both scales: 0.1 at
      // weight scale 100 and input scale 20 becomes 200. The loop does not run without a bias, as
      // there are no floats to read then.
      for (int o = 0; o < out && c.conv.bias; ++o)
        bias[o] = int32_t(std::round(floats[size_t(out) * per + o] * layer->weight_scales[o] * 20.0f));
      // Replaces the record begun above, because the seeded weights already hold a leading word
      // where the type has one.
      record.assign(reinterpret_cast<const char*>(spec.weights.data()), spec.weights.size() * 4);
    }
    std::istringstream stream(record);
    ASSERT_EQ(layer->LoadBin(stream), VQN_OK) << spec.type;
    Int8Plane in, result;
    in.tensor->SetDimension(c.shape.n, c.shape.w, c.shape.h, c.shape.c);
    ASSERT_EQ(in.tensor->GenerateData(resource, VQN_INT8_NCHW, false), VQN_OK);
    // One counter runs through the whole batch, so neighbouring rows, channels and images hold
    // different codes.
    int value = 0;
    for (int i = 0; i < c.shape.n; ++i)
      for (int k = 0; k < c.shape.c; ++k)
        for (int y = 0; y < c.shape.h; ++y)
          for (int x = 0; x < c.shape.w; ++x) in.at(i, k, y, x) = int8_t((value++ * 29) % 255 - 127);
    VqnTensorList inputs{in.tensor}, outputs{result.tensor};
    // One call with `prepare` set and one without, on the same tensors; the result is read after
    // the second.
    for (bool prepare : {true, false}) ASSERT_EQ(layer->Forward(resource, prepare, inputs, outputs), VQN_OK);
    const Json::Value& p = spec.params;
    int py = p["pad_y"].asInt(), px = p["pad_x"].asInt(), dy = p["dilate_y"].asInt(), dx = p["dilate_x"].asInt();
    int H = c.shape.h + 2 * py, W = c.shape.w + 2 * px;
    // The sizes follow the same two formulas as the float reference, with and without dilation.
    int h = dy > 1 ? (H - dy * (c.conv.kh - 1)) / c.conv.stride_h : (H - c.conv.kh) / c.conv.stride_h + 1;
    int w = dx > 1 ? (W - dx * (c.conv.kw - 1)) / c.conv.stride_w : (W - c.conv.kw) / c.conv.stride_w + 1;
    // Checked before the loops below, which would otherwise index a result of another shape.
    ASSERT_EQ(std::vector<int>({result.tensor->c, result.tensor->h, result.tensor->w}), std::vector<int>({out, h, w}));
    int in_group = c.conv.in / c.conv.group, out_group = out / c.conv.group;
    for (int i = 0; i < c.shape.n; ++i)
      for (int o = 0; o < out; ++o)
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            int32_t sum = c.conv.bias ? bias[o] : 0;
            for (int ic = 0; ic < in_group; ++ic)
              for (int r = 0; r < c.conv.kh; ++r)
                for (int j = 0; j < c.conv.kw; ++j) {
                  int sy = y * c.conv.stride_h + r * dy - py, sx = x * c.conv.stride_w + j * dx - px;
                  // Padding is code 0, which stands for the real value 0 because these scales come
                  // without an offset.
                  int code = sy < 0 || sy >= c.shape.h || sx < 0 || sx >= c.shape.w
                                 ? 0
                                 : in.at(i, o / out_group * in_group + ic, sy, sx);
                  sum += int32_t{weights[o * per + (ic * c.conv.kh + r) * c.conv.kw + j]} * code;
                }
            // For the first output the step is 20 · 100 = 2000, so a sum of 10000 gives 10000 · 9
            // / 2000 = 45, while 30000 gives 135 and saturates at 127.
            float step = 20.0f * layer->weight_scales[o];
            ASSERT_EQ(result.at(i, o, y, x), Saturate(static_cast<float>(sum) * 9.0f / step))
                << spec.type << " at " << i << "," << o << "," << y << "," << x;
          }
  }
}

TEST(ConvolutionInt8, RefusesTooFewWeightScales) {
  VqnLayerMapInit();
  LayerSpec spec = Layer({"Convolution", 4, 3, 3, 3});
  auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C_INT8).at("Convolution")();
  layer->layer_type = "Convolution";
  VqnTokenList tokens(spec.tokens.begin(), spec.tokens.end());
  ASSERT_EQ(layer->LoadParam(tokens, true), VQN_OK);
  layer->input_scales = {20.0f};
  layer->output_scales = {9.0f};
  // Two scales for four outputs. The weight record itself is complete, so the refusal can be put
  // down to the table.
  layer->weight_scales.reset(new float[2]{1, 1});
  layer->weight_scale_count = 2;
  std::istringstream stream(std::string(reinterpret_cast<const char*>(spec.weights.data()), spec.weights.size() * 4));
  EXPECT_EQ(layer->LoadBin(stream), VQN_ERR_QUANT_TABLE);
}

// The AVX layer with the sizes of `c`, as loading would leave them.
std::shared_ptr<VqnConvolutionAVX> AvxLayer(const Conv& c) {
  // Enough for choosing a kernel, which goes by the sizes. Weights, biases and the bias flag are
  // not set here; a test that computes has to add them.
  auto layer = std::make_shared<VqnConvolutionAVX>();
  layer->output_channel = c.out, layer->kernel_w = c.kw, layer->kernel_h = c.kh;
  layer->stride_w = c.stride_w, layer->stride_h = c.stride_h, layer->pad_x = c.pad_x, layer->pad_y = c.pad_y;
  layer->dilate_x = c.dilate_x, layer->dilate_y = c.dilate_y, layer->group = c.group;
  layer->weight_data_size = c.out * (c.in / c.group) * c.kh * c.kw;
  return layer;
}

// Each row of the AVX layer's kernel choice, the kernel it names ("" for the plain computation) and a run in every
// mode against the evaluator: output widths around the eight lanes, odd channel counts, two images, NaN in the rows'
// padding. Cases with strides that differ between the axes exist only in the JSON form.
TEST(ConvolutionAVXLayer, ChoosesItsKernelByShapeAndMatchesTheEvaluator) {
  struct Case {
    Conv conv;
    InputSpec shape;
    // The names are compared letter by letter, so they have to be spelled as the layer spells
    // them.
    const char* kernel;
    bool json_only = false;
  };
  const std::string irregular = "ConvolutionIrregularKernel", dilated = "ConvolutionDilated";
  // Neighbouring rows differ in few properties, so that each condition of the choice is met from
  // both sides. A 3 × 1 kernel with dilation 2 has its own kernel for an image one column wide and
  // falls back to the plain computation at nine.
  const std::vector<Case> cases = {
      {{"Convolution", 5, 3, 3, 3, 1, 1, 1, 1}, {"in0", 2, 3, 6, 9}, "Convoluiont3x3S1G1"},
      {{"Convolution", 3, 3, 3, 3, 1, 1, 0, 0}, {"in0", 1, 3, 5, 10}, "Convoluiont3x3S1G1"},  // 8 wide
      {{"Convolution", 7, 3, 3, 3, 2, 2, 1, 1}, {"in0", 2, 3, 7, 17}, "Convoluiont3x3S2G1"},
      {{dilated, 3, 3, 3, 3, 1, 1, 1, 1, 1, 2, 2}, {"in0", 2, 3, 8, 19}, "Convoluiont3x3S1G1Dx"},
      {{dilated, 5, 5, 3, 3, 1, 1, 0, 0, 5, 2, 2}, {"in0", 1, 5, 7, 13}, "DepthWise3x3S1Dx"},
      {{irregular, 3, 3, 1, 3, 1, 1, 0, 1, 1, 2, 2}, {"in0", 2, 3, 3, 16}, "Convoluiont1x3S1G1Dx"},
      {{irregular, 3, 3, 3, 1, 1, 1, 1, 0, 1, 2, 2}, {"in0", 2, 3, 9, 1}, "Convoluiont3x1S1G1Dx"},
      {{irregular, 3, 3, 3, 1, 1, 1, 0, 0, 1, 2, 2}, {"in0", 1, 3, 9, 9}, ""},  // wider than one column
      {{dilated, 3, 3, 3, 3, 2, 2, 0, 0, 1, 2, 2}, {"in0", 1, 3, 9, 9}, ""},    // stride 2
      {{irregular, 3, 3, 3, 5, 1, 1, 0, 0, 1, 2, 2}, {"in0", 1, 3, 7, 11}, ""},
      {{"Convolution", 7, 7, 3, 3, 1, 1, 1, 1, 7}, {"in0", 2, 7, 5, 8}, "DepthWise3x3S1"},
      {{"Convolution", 5, 5, 3, 3, 2, 2, 1, 1, 5}, {"in0", 1, 5, 6, 33}, "DepthWise3x3S2"},
      {{"Convolution", 3, 3, 5, 5, 1, 1, 2, 2, 3}, {"in0", 2, 3, 6, 15}, "DepthWise5x5S1"},
      {{"Convolution", 3, 3, 5, 5, 2, 2, 2, 2, 3}, {"in0", 1, 3, 9, 20}, "DepthWise5x5S2"},
      {{irregular, 3, 3, 3, 5, 1, 1, 1, 2, 3}, {"in0", 1, 3, 5, 9}, "ConvoluiontW5"},  // depthwise, 3 high
      {{irregular, 5, 3, 2, 1, 1, 1, 0, 0}, {"in0", 2, 3, 4, 17}, "Convolution1x2S1G1"},
      {{irregular, 3, 5, 3, 1, 1, 1, 1, 0}, {"in0", 1, 5, 4, 7}, "Convolution1x3S1G1"},
      {{irregular, 3, 3, 3, 1, 1, 2, 0, 0}, {"in0", 1, 3, 5, 17}, "ConvoluiontW1", true},  // stride_w 2
      {{irregular, 4, 6, 2, 1, 1, 1, 0, 0, 2}, {"in0", 2, 6, 3, 9}, "ConvoluiontW1"},      // grouped
      {{irregular, 4, 6, 2, 1, 1, 3, 0, 0, 2}, {"in0", 1, 6, 3, 25}, "ConvoluiontW1", true},
      {{"Convolution", 3, 3, 1, 1, 1, 1, 0, 0}, {"in0", 1, 3, 4, 9}, ""},  // 1 x 1: the matrix product
      {{"Convolution", 3, 3, 1, 1, 2, 2, 0, 0}, {"in0", 1, 3, 4, 9}, ""},
      {{irregular, 3, 3, 3, 1, 1, 1, 1, 0}, {"in0", 1, 3, 5, 1}, ""},  // one column
      {{"Convolution", 4, 6, 3, 3, 1, 1, 1, 1, 2}, {"in0", 2, 6, 5, 9}, "ConvoluiontW3"},
      {{irregular, 3, 3, 5, 3, 3, 3, 1, 1}, {"in0", 1, 3, 9, 26}, "ConvoluiontW3"},
      {{irregular, 5, 3, 1, 5, 1, 2, 0, 2}, {"in0", 2, 3, 3, 21}, "Convoluiont5x1S2G1", true},
      {{"Convolution", 3, 3, 7, 7, 1, 1, 3, 3}, {"in0", 1, 3, 7, 9}, "ConvoluiontW7"},
      {{"Convolution", 3, 3, 7, 7, 2, 2, 0, 0}, {"in0", 2, 3, 9, 23}, "ConvoluiontW7"},
      {{irregular, 3, 3, 1, 7, 1, 5, 0, 0}, {"in0", 1, 3, 2, 30}, "", true},  // stride_w 5
      {{irregular, 3, 3, 2, 2, 1, 1, 0, 0}, {"in0", 1, 3, 4, 9}, ""},
  };
  for (const auto& [conv, shape, kernel, json_only] : cases) {
    auto layer = AvxLayer(conv);
    // A separate layer object shows the choice; the comparison below loads its own from the
    // description.
    layer->CaseSelect(false, shape.w, false);
    EXPECT_STREQ(layer->kernel_name, kernel) << conv.type << " " << conv.kh << "x" << conv.kw << " width " << shape.w;
    // The flag has to agree with the name: the kernels ending in "Dx" are the dilated ones, and
    // the empty name counts as undilated.
    EXPECT_EQ(layer->dilated_kernel, std::string(kernel).ends_with("Dx"));
    for (bool json : {true, false})
      if (json || !json_only) ExpectEveryMode(conv, shape, json);
  }
}

// The choice depends on the width, so a layer that meets a new size must not keep the old one.
// Going back to a wide image has to clear the function pointer as well, or the one-column kernel
// would run on it.
TEST(ConvolutionAVXLayer, ChoosesAgainWhenTheInputWidthChanges) {
  auto layer = AvxLayer({"ConvolutionIrregularKernel", 3, 3, 3, 1, 1, 1, 0, 0, 1, 2, 2});
  layer->CaseSelect(false, 9, true);
  EXPECT_STREQ(layer->kernel_name, "");
  layer->CaseSelect(false, 1, true);
  EXPECT_STREQ(layer->kernel_name, "Convoluiont3x1S1G1Dx");
  EXPECT_TRUE(layer->dilated_kernel);
  layer->CaseSelect(false, 12, true);
  EXPECT_EQ(layer->kernel_func, nullptr);
}

// Without fused multiply-add a kernel adds the products in the plain layer's order: bias, then input channels and
// taps ascending. Its output equals a float loop of that order bit for bit, whatever the row padding holds.
TEST(ConvolutionAVXLayer, AddsTheProductsInThePlainOrder) {
  ASSERT_TRUE(VqnDevInfo::IsSupportAVX2Inner()) << "the kernels need AVX2";
  // An unpadded 3 × 3 kernel turns 7 × 19 into 5 × 17, and 17 is two full vectors of eight plus
  // one column for the remainder path.
  constexpr int kIn = 5, kOut = 6, kH = 7, kW = 19, kOutH = kH - 2, kOutW = kW - 2;
  // Lays a single image over `data`, which it also sizes. The view points into the vector, so the
  // vector must not be resized while the view is in use.
  auto view = [](std::vector<float>& data, int c, int h, int w) {
    VqnBuffFp32Proxy v;
    v.n = 1, v.c = c, v.h = h, v.w = w;
    // Rows are rounded up to whole vectors: 19 and 17 columns both take 24 floats, so the input
    // has 5 · 7 · 24 = 840.
    v.row_stride = (w + 7) / 8 * 8, v.plane_stride = h * v.row_stride, v.batch_stride = c * v.plane_stride;
    // NaN spreads through any sum it enters, so a padding value used in a visible result would
    // show.
    data.assign(size_t(v.batch_stride), std::numeric_limits<float>::quiet_NaN());
    v.data = data.data();
    return v;
  };
  std::vector<float> input, output;
  VqnBuffFp32Proxy in = view(input, kIn, kH, kW), out = view(output, kOut, kOutH, kOutW);
  auto values = testing::SeededValues(3, size_t(kIn) * kH * kW, 2.0f);
  // The seeded values are packed without gaps, so they are copied one by one to their padded rows;
  // columns 19 to 23 keep their NaN.
  for (int c = 0; c < kIn; ++c)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) input[c * in.plane_stride + y * in.row_stride + x] = values[(c * kH + y) * kW + x];
  auto layer = AvxLayer({"Convolution", kOut, kIn, 3, 3});
  // Completes what `AvxLayer` leaves open: the flag, the filters and the biases, which follow the
  // filters in the seeded values.
  layer->has_bias = true;
  layer->weight_data.reset(new float[size_t(layer->weight_data_size)]);
  layer->bias_data.reset(new float[kOut]);
  auto weights = testing::SeededValues(5, size_t(layer->weight_data_size) + kOut, 0.5f);
  std::copy_n(weights.begin(), layer->weight_data_size, layer->weight_data.get());
  std::copy_n(weights.begin() + layer->weight_data_size, kOut, layer->bias_data.get());
  VqnConvolutionAVXImplProxy impl(*layer);
  // The tensors are attached before the kernel runs, although the call below also receives them.
  VqnConvolutionAVX::AddTensor(&impl, &in, &out, false);
  // The kernel is called directly and not through the choice by shape. The extra parentheses keep
  // the comma between the template arguments from splitting the macro's arguments.
  ASSERT_EQ((VqnConvolutionAVXImpl::Convoluiont3x3S1G1<false, false>(&in, &out, &impl)), 0);
  for (int oc = 0; oc < kOut; ++oc)
    for (int y = 0; y < kOutH; ++y)
      for (int x = 0; x < kOutW; ++x) {
        // Kept in float on purpose: a double would round differently, and float addition depends
        // on its order.
        float sum = layer->bias_data[oc];
        // Each output owns 5 · 9 = 45 weights, and the pointer walks through them in the order of
        // the three loops.
        const float* w = layer->weight_data.get() + oc * kIn * 9;
        for (int ic = 0; ic < kIn; ++ic)
          for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 3; ++j)
              sum = *w++ * input[ic * in.plane_stride + (y + r) * in.row_stride + x + j] + sum;
        float got = output[oc * out.plane_stride + y * out.row_stride + x];
        // Comparing the bits is stricter than comparing floats, which would let 0 and -0 pass as
        // equal.
        ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(sum)) << oc << " " << y << " " << x;
      }
}

}  // namespace
}  // namespace vqn
