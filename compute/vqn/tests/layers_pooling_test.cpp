#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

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
      bool average = p["pooling_type"].asInt() == 1;
      if (p["global_pooling"].asInt() == 1) {
        Blob out = Blob::Shaped(a.n, a.c, 1, 1);
        for (int n = 0; n < a.n; ++n)
          for (int c = 0; c < a.c; ++c) {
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
      Blob padded = Blob::Shaped(a.n, a.c, ph, pw);
      for (int n = 0; n < a.n; ++n)
        for (int c = 0; c < a.c; ++c)
          for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) padded.at(n, c, y + top, x + left) = a.at(n, c, y, x);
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
              out.at(n, c, r, q) = average ? acc / (kw * kh) : acc;
            }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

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
    std::vector<LayerSpec> layers = {Pool(type, 2, 2, 2, 2, {0, 0, 0, 0}, 0), Pool(type, 3, 3, 1, 1, {1, 1, 1, 1}, 0),
                                     Pool(type, 3, 1, 1, 1, {0, 2, 0, 1}, 0), Pool(type, 1, 3, 2, 1, {1, 0, 0, 0}, 0),
                                     Pool(type, 3, 3, 2, 2, {0, 0, 0, 0}, 0), Pool(type, 3, 3, 2, 2, {1, 1, 1, 1}, 0),
                                     Pool(type, 0, 0, 0, 0, {0, 0, 0, 0}, 1)};
    for (const auto& layer : layers) layer_cases::ExpectAllModes(layer, Pooling(), 1e-5, true, shapes);
  }
}

TEST(PoolingLayer, ReadsTheLineFormAndRefusesWindowsThatDoNotFit) {
  // type, kernel, stride, pad, global
  auto line = layer_cases::Layer("Pooling", {"1", "3", "2", "1", "0"});
  line.params = Pool(1, 3, 3, 2, 2, {1, 1, 1, 1}, 0).params;
  layer_cases::ExpectAllModes(line, Pooling(), 1e-5, false, {{"in0", 2, 3, 9, 19}});
  for (std::vector<std::string> tokens :
       {std::vector<std::string>{"0", "5", "1", "0", "0"}, {"0", "2", "0", "0", "0"}, {"0", "0", "1", "0", "0"}}) {
    LayerCase test{layer_cases::Layer("Pooling", tokens), {{"in0", 1, 2, 3, 4}}};
    EXPECT_EQ(testing::CheckLayer(test, Pooling(), VQNRUNNINGMODE_C).code, VQN_ERR_INVALID_PARAM) << tokens[1];
  }
  LayerCase missing{layer_cases::Layer("Pooling", {"0", "2"}), {{"in0", 1, 2, 3, 4}}};
  EXPECT_EQ(testing::CheckLayer(missing, Pooling(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
}

}  // namespace
}  // namespace vqn
