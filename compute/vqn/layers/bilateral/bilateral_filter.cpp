/*
 * Smooths one-channel maps with a bilateral filter. Loading checks the seven parameters, Forward
 * refuses maps the window does not fit, and RunImageLayer is given Filter as the per-pixel work.
 * Filter asks the layer for a colour weight and a space weight per neighbour, through virtual
 * methods a subclass can replace, and divides the weighted sum by the sum of the weights. The size
 * check in Forward is what keeps Filter's mirrored positions inside the map.
 */
#include "compute/vqn/layers/bilateral/bilateral_filter.h"

#include <cmath>
#include <cstdlib>

#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/image_layer.h"

namespace vqn {

VqnLayerPtr create_VqnBilateralFilter() { return CreateLayer<VqnBilateralFilter>(); }

std::span<const VqnLayerRow> BilateralFilterRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnBilateralFilter, {"BilateralFilter"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnBilateralFilter";
constexpr size_t kLineTokens = 7;
const VqnChannelRule<1> kRule{{1}, {"input must has 1 channel get %d"}};

bool ReadUnsigned(const Json::Value& value, uint32_t& field) {
  if (!value.isUInt()) return false;
  field = value.asUInt();
  return true;
}

bool ReadFloat(const Json::Value& value, float& field) {
  if (!value.isNumeric()) return false;
  field = value.asFloat();
  return true;
}

// Whole numbers are accepted as well as true and false, with any nonzero number meaning true.
bool ReadBool(const Json::Value& value, bool& field) {
  if (!value.isBool() && !value.isIntegral()) return false;
  field = value.asBool();
  return true;
}

// Works on each image separately, and finds rows through the strides because they may be wider
// than the map.
void Filter(const VqnBilateralFilter& layer, const VqnBuffFp32Proxy& in, VqnBuffFp32Proxy& out) {
  // The window covers offsets −r to d − 1 − r. For d = 5 that is −2 to 2; an even d reaches one
  // further forward, so d = 4 covers −1 to 2.
  const int d = static_cast<int>(layer.d), r = (d - 1) / 2, h = in.h, w = in.w;
  for (int32_t i = 0; i < in.n; ++i) {
    const float* src = in.data + i * in.batch_stride;
    float* dst = out.data + i * out.batch_stride;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float centre = src[y * in.row_stride + x];
        float value_sum = 0, weight_sum = 0;
        for (int a = 0; a < d; ++a) {
          int yy = y + (a - r);
          // A position outside the map is replaced by the one opposite the centre: at y = 0 an
          // offset of −2 reads row 2. This stays inside only while the map is at least d high, and
          // the same holds for columns and the width.
          if (yy < 0 || yy >= h) yy = y - (a - r);
          for (int b = 0; b < d; ++b) {
            int xx = x + (b - r);
            if (xx < 0 || xx >= w) xx = x - (b - r);
            float v = src[yy * in.row_stride + xx];
            // Mirroring only flips the sign of an offset, so the space weight is the same as for
            // the position it replaces.
            float weight = layer.GetColorValue(centre, v) * layer.GetSpaceValue(xx, yy, x, y);
            value_sum += v * weight;
            weight_sum += weight;
          }
        }
        // With nonzero sigmas the centre weighs 1 by itself, so the divisor is at least 1.
        dst[y * out.row_stride + x] = value_sum / weight_sum;
      }
  }
}

}  // namespace

// A Gaussian of the difference in value: with sigmaColor 5, a neighbour 5 away from the centre
// weighs exp(−0.5), about 0.61, and an equal one weighs 1. This is what keeps values from across
// an edge out of the mean.
float VqnBilateralFilter::GetColorValue(float centre, float neighbour) const {
  float t = (centre - neighbour) / sigmaColor;
  return std::exp(t * t * -0.5f);
}

// A Gaussian of the distance in pixels: with sigmaSpace 2, the diagonal neighbour has a squared
// distance of 2 and weighs exp(−2 / 8), about 0.78.
float VqnBilateralFilter::GetSpaceValue(int x1, int y1, int x0, int y0) const {
  float dy = static_cast<float>((y1 - y0) * (y1 - y0));
  float dx = static_cast<float>(x1 - x0);
  return std::exp(-(dy + dx * dx) / ((sigmaSpace + sigmaSpace) * sigmaSpace));
}

int VqnBilateralFilter::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param.isObject()) {
    VQN_LOGE(kTag, "layer_param is missing");
    return VQN_ERR_MODEL_PARAM;
  }
  // Each key is required; those read before a missing one keep their new values.
  bool read = ReadUnsigned(param["d"], d) && ReadFloat(param["sigmaColor"], sigmaColor) &&
              ReadFloat(param["sigmaSpace"], sigmaSpace) && ReadUnsigned(param["minColor"], minColor) &&
              ReadUnsigned(param["maxColor"], maxColor) && ReadFloat(param["mapCoefficient"], mapCoefficient) &&
              ReadBool(param["useTableValue"], useTableValue);
  if (!read) {
    VQN_LOGE(kTag, "layer_param needs d, sigmaColor, sigmaSpace, minColor, maxColor, mapCoefficient, useTableValue");
    return VQN_ERR_MODEL_PARAM;
  }
  // A window of 0 would sum nothing and leave Filter dividing 0 by 0.
  if (d == 0) {
    VQN_LOGE(kTag, "d must be at least 1");
    return VQN_ERR_MODEL_PARAM;
  }
  return VQN_OK;
}

int VqnBilateralFilter::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // The base loader has already taken its tokens, so exactly seven must remain; extra ones are
  // refused too.
  if (tokens.size() != kLineTokens) {
    VQN_LOGE(kTag, "want %d parameters, get %d", static_cast<int>(kLineTokens), static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  // Each call removes the front token, so the order of the statements below is the order of the
  // line form.
  auto next_int = [&] {
    long value = std::strtol(tokens.front().c_str(), nullptr, 10);
    tokens.pop_front();
    return value;
  };
  auto next_float = [&] {
    float value = std::strtof(tokens.front().c_str(), nullptr);
    tokens.pop_front();
    return value;
  };
  long window = next_int();
  sigmaColor = next_float();
  sigmaSpace = next_float();
  minColor = static_cast<uint32_t>(next_int());
  maxColor = static_cast<uint32_t>(next_int());
  mapCoefficient = next_float();
  useTableValue = next_int() != 0;
  // Checked after the other fields are set: a refused window leaves d as it was, but the other six
  // already hold the new values. Text that is not a number reads as 0 and is refused here.
  if (window < 1 || window > INT32_MAX) {
    VQN_LOGE(kTag, "d must be at least 1, get %ld", window);
    return VQN_ERR_MODEL_PARAM;
  }
  d = static_cast<uint32_t>(window);
  return VQN_OK;
}

int VqnBilateralFilter::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  dimension = {inputs[0]->n, 1, inputs[0]->h, inputs[0]->w};
  return VQN_OK;
}

int VqnBilateralFilter::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                VqnTensorList& outputs) {
  if (!inputs.empty()) {
    const auto& map = inputs[0];
    if (map->c != 1) {
      VQN_LOGE(kTag, "input must has 1 channel get %d", map->c);
      return VQN_ERR_INVALID_PARAM;
    }
    // Compared in 64 bits, because a d above INT32_MAX would turn negative as an int. Passing this
    // check also makes the cast of d in Filter exact.
    if (map->h < static_cast<int64_t>(d) || map->w < static_cast<int64_t>(d)) {
      VQN_LOGE(kTag, "map of %dx%d is smaller than the window %u", map->w, map->h, d);
      return VQN_ERR_INVALID_PARAM;
    }
  }
  return RunImageLayer(*this, kTag, resource, prepare_only, inputs, outputs, kRule,
                       [this](auto& in, auto& out) { Filter(*this, in[0], out); });
}

// Each output needs the original values of its neighbours, which writing to the same buffer would
// already have replaced.
int VqnBilateralFilter::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

}  // namespace vqn
