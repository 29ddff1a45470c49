/*
 * Checks max and average pooling at two levels of strictness. Pooling() is a double-precision
 * reference compared with a small tolerance, while FloatForm() repeats the float arithmetic of a
 * given vector width so that results can be compared with no tolerance at all. One test goes below
 * the layer and calls the AVX kernel object on hand-made buffers, and the last covers the line
 * form and the codes for windows that cannot be used. The exact comparisons rest on the order of
 * additions and on which columns or rows multiply and which divide, so a change to either in a
 * kernel needs the same change here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/layers/pooling/pooling.h"
#include "compute/vqn/layers/pooling/pooling_impl.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

// Pads the input with zeros first, then pools each window: the plain reading of the layer.
const testing::Evaluator& Pooling() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("Pooling", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Json::Value& p = layer.params;
      const Blob& a = in.at(0);
      // Type 1 averages; anything else is treated as the maximum.
      bool average = p["pooling_type"].asInt() == 1;
      // Global pooling reduces each plane to one value and never looks at kernel, stride or
      // border, which may then be zero.
      if (p["global_pooling"].asInt() == 1) {
        Blob out = Blob::Shaped(a.n, a.c, 1, 1);
        for (int n = 0; n < a.n; ++n)
          for (int c = 0; c < a.c; ++c) {
            // Starting the maximum from minus infinity lets any first value replace it, so planes
            // of negative values come out right.
            double acc = average ? 0 : -std::numeric_limits<double>::infinity();
            for (int y = 0; y < a.h; ++y)
              for (int x = 0; x < a.w; ++x) acc = average ? acc + a.at(n, c, y, x) : std::max(acc, a.at(n, c, y, x));
            out.at(n, c, 0, 0) = average ? acc / (a.h * a.w) : acc;
          }
        return std::vector<Blob>{out};
      }
      int kw = p["kernel_w"].asInt(), kh = p["kernel_h"].asInt(), sw = p["stride_w"].asInt(),
          sh = p["stride_h"].asInt();
      int top = p["pad_h_begin"].asInt(), left = p["pad_w_begin"].asInt();
      int ph = a.h + top + p["pad_h_end"].asInt(), pw = a.w + left + p["pad_w_end"].asInt();
      // The zeros of the border take part like real values: a window that touches it has a maximum
      // of at least 0, even when all its real values are negative.
      Blob padded = Blob::Shaped(a.n, a.c, ph, pw);
      for (int n = 0; n < a.n; ++n)
        for (int c = 0; c < a.c; ++c)
          for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) padded.at(n, c, y + top, x + left) = a.at(n, c, y, x);
      // The division rounds down, so a window that does not fit is dropped. Width 16 with kernel
      // 3, stride 2 and no border gives 13 / 2 + 1 = 7 columns, the last reading columns 12 to 14,
      // and column 15 is unused.
      Blob out = Blob::Shaped(a.n, a.c, (ph - kh) / sh + 1, (pw - kw) / sw + 1);
      for (int n = 0; n < out.n; ++n)
        for (int c = 0; c < out.c; ++c)
          for (int r = 0; r < out.h; ++r)
            for (int q = 0; q < out.w; ++q) {
              double acc = average ? 0 : -std::numeric_limits<double>::infinity();
              for (int dy = 0; dy < kh; ++dy)
                for (int dx = 0; dx < kw; ++dx) {
                  double v = padded.at(n, c, r * sh + dy, q * sw + dx);
                  acc = average ? acc + v : std::max(acc, v);
                }
              // The divisor is the whole kernel area, border included: a 3 × 3 corner window
              // holding 4 real values still divides by 9.
              out.at(n, c, r, q) = average ? acc / (kw * kh) : acc;
            }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

// The borders are given in the order top, left, bottom, right.
LayerSpec Pool(int type, int kw, int kh, int sw, int sh, std::array<int, 4> pads, int global) {
  LayerSpec layer{"Pooling", "layer", {"in0"}, {"out0"}};
  Json::Value& p = layer.params;
  p["pooling_type"] = type, p["kernel_w"] = kw, p["kernel_h"] = kh, p["stride_w"] = sw, p["stride_h"] = sh;
  p["pad_h_begin"] = pads[0], p["pad_w_begin"] = pads[1], p["pad_h_end"] = pads[2], p["pad_w_end"] = pads[3];
  p["global_pooling"] = global;
  return layer;
}

TEST(PoolingLayer, MatchesTheEvaluatorForWindowsPaddingAndWholePlanes) {
  const std::vector<testing::InputSpec> shapes = {
      {"in0", 2, 3, 7, 37}, {"in0", 1, 2, 5, 16}, {"in0", 1, 1, 3, 3}, {"in0", 1, 2, 9, 70}};
  for (int type : {0, 1}) {
    // Among these are one-sided borders and strides that differ by direction, so a mix-up of width
    // with height or of begin with end changes the result. The last entry is global pooling with
    // all sizes zero.
    std::vector<LayerSpec> layers = {Pool(type, 2, 2, 2, 2, {0, 0, 0, 0}, 0), Pool(type, 3, 3, 1, 1, {1, 1, 1, 1}, 0),
                                     Pool(type, 3, 1, 1, 1, {0, 2, 0, 1}, 0), Pool(type, 1, 3, 2, 1, {1, 0, 0, 0}, 0),
                                     Pool(type, 3, 3, 2, 2, {0, 0, 0, 0}, 0), Pool(type, 3, 3, 2, 2, {1, 1, 1, 1}, 0),
                                     Pool(type, 0, 0, 0, 0, {0, 0, 0, 0}, 1)};
    for (const auto& layer : layers) layer_cases::ExpectAllModes(layer, Pooling(), 1e-5, true, shapes);
  }
}

// The layer's own float arithmetic on the zero-bordered input, for a lane count: output columns in whole vectors
// multiply their window sums by the reciprocal of the area, the remaining columns divide. Border windows are no
// exception. A lane count of 1 is the plain layer, which always divides.
testing::Evaluator FloatForm(int32_t lanes) {
  testing::Evaluator e;
  // The lane count is captured by value, since the evaluator is used after this function returns.
  e.Register("Pooling", [lanes](const LayerSpec& layer, const std::vector<Blob>& in) {
    const Json::Value& p = layer.params;
    const Blob& a = in.at(0);
    const bool average = p["pooling_type"].asInt() == 1;
    const int kw = p["kernel_w"].asInt(), kh = p["kernel_h"].asInt(), sw = p["stride_w"].asInt(),
              sh = p["stride_h"].asInt(), top = p["pad_h_begin"].asInt(), left = p["pad_w_begin"].asInt();
    const int ph = a.h + top + p["pad_h_end"].asInt(), pw = a.w + left + p["pad_w_end"].asInt();
    Blob out = Blob::Shaped(a.n, a.c, (ph - kh) / sh + 1, (pw - kw) / sw + 1);
    // For 17 output columns and 8 lanes this is 16, so only column 16 divides; for 9 columns and
    // 16 lanes it is 0 and every column divides.
    const int vector_columns = lanes > 1 ? out.w / lanes * lanes : 0;
    for (int n = 0; n < out.n; ++n)
      for (int c = 0; c < out.c; ++c)
        for (int r = 0; r < out.h; ++r)
          for (int q = 0; q < out.w; ++q) {
            // The maximum starts from the lowest finite float here, not from minus infinity.
            float acc = average ? 0.0f : -3.4028235e38f;
            // Float addition depends on its order, so the window is summed row by row from its top
            // left, which matters at zero tolerance.
            for (int dy = 0; dy < kh; ++dy)
              for (int dx = 0; dx < kw; ++dx) {
                // Coordinates are taken back to the unpadded input; those that fall outside are
                // the border and read as 0.
                int y = r * sh + dy - top, x = q * sw + dx - left;
                float v = y < 0 || y >= a.h || x < 0 || x >= a.w ? 0.0f : static_cast<float>(a.at(n, c, y, x));
                acc = average ? acc + v : std::max(acc, v);
              }
            const float area = static_cast<float>(kw * kh);
            // The reciprocal is itself rounded before the product is, so for an area of 9 the two
            // forms can differ in the last bit.
            if (average) acc = q < vector_columns ? acc * (1.0f / area) : acc / area;
            out.at(n, c, r, q) = acc;
          }
    return std::vector<Blob>{out};
  });
  return e;
}

TEST(PoolingLayer, PoolsBorderWindowsInTheVectorFormOfItsMode) {
  // Unit stride and 3x3 stride 2, each with a zero border: widths that give a whole vector of 8 or 16 output columns
  // and one or two columns more, so the windows touching the border fall into a vector.
  const std::vector<testing::InputSpec> shapes = {
      {"in0", 2, 2, 5, 9}, {"in0", 1, 3, 4, 17}, {"in0", 1, 1, 3, 19}, {"in0", 1, 2, 5, 35}};
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    // Modes without pooling of their own run the class the table fills in for them.
    VqnLayerMapInit();
    // A layer is made only to learn which class this mode uses, as that decides the arithmetic to
    // expect.
    VqnLayerPtr made = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode).at("Pooling")();
    // The wider class is tried first, so an object that passes both casts counts as 16 lanes.
    const int32_t lanes = dynamic_cast<VqnPoolingAVX512*>(made.get()) ? 16
                          : dynamic_cast<VqnPoolingAVX*>(made.get())  ? 8
                                                                      : 1;
    const testing::Evaluator exact = FloatForm(lanes);
    for (int type : {0, 1})
      for (const auto& layer : {Pool(type, 3, 3, 1, 1, {1, 1, 1, 1}, 0), Pool(type, 2, 2, 1, 1, {0, 1, 1, 0}, 0),
                                Pool(type, 3, 3, 2, 2, {1, 1, 1, 1}, 0)})
        for (const auto& shape : shapes) {
          // Tolerance 0 asks for equal values. Width 17 under the 3 × 3 stride 2 window gives (19
          // - 3) / 2 + 1 = 9 columns, one vector of 8 and one column that divides.
          testing::LayerCase test{layer, {shape}, {}, 0.0, true};
          auto exact_result = testing::CheckLayer(test, exact, mode);
          EXPECT_EQ(exact_result.code, 0);
          EXPECT_TRUE(exact_result.message.empty())
              << "mode " << mode << " type " << type << " kernel " << layer.params["kernel_w"].asInt() << " width "
              << shape.w << ": " << exact_result.message;
          // The same case is then held against the double reference, so a mistake shared by
          // FloatForm and the layer does not pass unseen.
          test.tolerance = 1e-6;
          EXPECT_TRUE(testing::CheckLayer(test, Pooling(), mode).message.empty()) << "mode " << mode;
        }
  }
}

TEST(PoolingLayer, PoolsASingleColumnByTwoOrThreeRows) {
  // Output heights below, at and above a vector of either width, with and without a zero border above and below.
  const std::vector<testing::InputSpec> shapes = {
      {"in0", 1, 1, 9, 1}, {"in0", 2, 3, 48, 1}, {"in0", 1, 2, 50, 1}, {"in0", 1, 1, 101, 1}};
  // The stride equals the kernel height, so windows never overlap. With 2 zero rows above and 1
  // below, 9 input rows make 12 / 3 = 4 outputs, the first of them from two zeros and one real
  // value.
  for (int type : {0, 1})
    for (const auto& layer : {Pool(type, 1, 3, 1, 3, {0, 0, 0, 0}, 0), Pool(type, 1, 2, 1, 2, {0, 0, 0, 0}, 0),
                              Pool(type, 1, 3, 1, 3, {2, 0, 1, 0}, 0), Pool(type, 1, 2, 1, 2, {1, 0, 0, 0}, 0)})
      layer_cases::ExpectAllModes(layer, Pooling(), 1e-6, true, shapes);
}

// The kernel object itself: the column path's vector rows multiply by 0.33333334, its remaining rows divide by 3,
// and the input column is only read.
TEST(PoolingLayer, ColumnPathRoundsItsVectorRowsByTheReciprocal) {
  ASSERT_TRUE(VqnDevInfo::IsSupportAVX2(nullptr)) << "the kernel object needs AVX2";
  constexpr int32_t kOut = 9;  // one vector of eight rows and one row alone
  std::vector<float> column(3 * kOut);
  // Steps of 0.37 are not exact in binary, which gives sums whose two roundings can differ.
  for (size_t i = 0; i < column.size(); ++i) column[i] = 0.1f + 0.37f * static_cast<float>(i);
  const std::vector<float> before = column;
  // Output rows are 8 floats apart though only one column is used, so results stand at every
  // eighth place.
  std::vector<float> result(kOut * 8, -1.0f);
  VqnBuffFp32Proxy in, out;
  in.n = in.c = out.n = out.c = 1, in.w = out.w = 1, in.h = 3 * kOut, out.h = kOut;
  // A row stride of 1 packs the column tightly, so the three values of a window are neighbours in
  // memory.
  in.row_stride = 1, in.plane_stride = in.batch_stride = in.h, in.data = column.data();
  out.row_stride = 8, out.plane_stride = out.batch_stride = 8 * kOut, out.data = result.data();
  VqnPoolingAVXImpl kernel;
  // The fields are set by hand because no layer loads parameters for this object.
  kernel.pooling_type = VQN_POOLING_AVERAGE, kernel.kernel = 0, kernel.kernel_w = 1, kernel.kernel_h = 3;
  kernel.stride = 0, kernel.stride_w = 1, kernel.stride_h = 3, kernel.pad = 0;
  kernel.global = false;
  ASSERT_EQ(kernel.PoolingCommon_avx(&in, &out, true, 1), 0);
  bool forms_differ = false;
  for (int32_t r = 0; r < kOut; ++r) {
    float sum = column[3 * r] + column[3 * r + 1] + column[3 * r + 2];
    // Rows 0 to 7 make up the one vector and multiply; row 8 is left over and divides.
    float expected = r < 8 ? sum * 0.33333334f : sum / 3.0f;
    // Records whether any row tells the two forms apart. If none did, the equality checks would
    // pass with either rounding and prove nothing.
    forms_differ |= sum * 0.33333334f != sum / 3.0f;
    EXPECT_EQ(result[r * 8], expected) << "row " << r;
  }
  EXPECT_TRUE(forms_differ) << "the values do not tell the two roundings apart";
  EXPECT_EQ(column, before);
}

TEST(PoolingLayer, ReadsTheLineFormAndRefusesWindowsThatDoNotFit) {
  // type, kernel, stride, pad, global
  auto line = layer_cases::Layer("Pooling", {"1", "3", "2", "1", "0"});
  // The layer reads the tokens while the evaluator reads params, so both must describe the same
  // pooling: average, 3 × 3, stride 2, border 1 on all sides.
  line.params = Pool(1, 3, 3, 2, 2, {1, 1, 1, 1}, 0).params;
  layer_cases::ExpectAllModes(line, Pooling(), 1e-5, false, {{"in0", 2, 3, 9, 19}});
  // On a 3 × 4 input these are a kernel of 5 that does not fit, a stride of 0 and a kernel of 0
  // without global pooling. Each has its five tokens, so the refusal is for an invalid parameter.
  for (std::vector<std::string> tokens :
       {std::vector<std::string>{"0", "5", "1", "0", "0"}, {"0", "2", "0", "0", "0"}, {"0", "0", "1", "0", "0"}}) {
    LayerCase test{layer_cases::Layer("Pooling", tokens), {{"in0", 1, 2, 3, 4}}};
    EXPECT_EQ(testing::CheckLayer(test, Pooling(), VQNRUNNINGMODE_C).code, VQN_ERR_INVALID_PARAM) << tokens[1];
  }
  // Two of the five tokens: an incomplete description gets the model parameter code instead.
  LayerCase missing{layer_cases::Layer("Pooling", {"0", "2"}), {{"in0", 1, 2, 3, 4}}};
  EXPECT_EQ(testing::CheckLayer(missing, Pooling(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
}

}  // namespace
}  // namespace vqn
