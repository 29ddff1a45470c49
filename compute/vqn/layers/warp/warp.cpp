/*
 * Computes two geometric layers on fp32 maps and registers both for the plain C mode. Warp leaves
 * the buffers to RunImageLayer and passes it WarpImage as the kernel, which finds one source
 * position per output pixel and applies it to all channels. Stretch2d takes its factor from the
 * JSON parameters; both its output shape and its copy loop depend on it, so LoadParamJson must run
 * first for any factor other than 1. Both layers refuse to run in place.
 */
#include "compute/vqn/layers/warp/warp.h"

#include <cmath>

#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/fp32_io.h"
#include "compute/vqn/layers/common/image_layer.h"

namespace vqn {

VqnLayerPtr create_VqnWarp() { return CreateLayer<VqnWarp>(); }
VqnLayerPtr create_VqnStretch2d() { return CreateLayer<VqnStretch2d>(); }

std::span<const VqnLayerRow> WarpRows() {
  // Static storage keeps the rows alive after the return, since the span only points at them.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnWarp, {"Warp"}},
      {VQNRUNNINGMODE_C, create_VqnStretch2d, {"Stretch2d"}},
  };
  return kRows;
}

namespace {

constexpr const char* kWarpTag = "vqn.VqnWarp";
constexpr const char* kStretchTag = "vqn.VqnStretch2d";
// The share of a sample's weight that must fall inside the image.
constexpr double kInsideWeight = 0.9999;

const VqnChannelRule<2> kWarpRule{{0, 2}, {"", "input 1(flow) must has 2 channel get %d"}};

struct Corner {
  int64_t x, y;
  float weight;
};

// Backward sampling: the loops walk the output, so every output pixel is written exactly once,
// whatever the flow holds.
void WarpImage(const VqnBuffFp32Proxy& image, const VqnBuffFp32Proxy& flow, VqnBuffFp32Proxy& out) {
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t y = 0; y < out.h; ++y)
      for (int32_t x = 0; x < out.w; ++x) {
        const float* dx = flow.data + i * flow.batch_stride + y * flow.row_stride + x;
        // Both shifts belong to the same pixel; the vertical one lies one plane further on.
        float sx = static_cast<float>(x) + dx[0], sy = static_cast<float>(y) + dx[flow.plane_stride];
        double inside = 0;
        Corner corners[4] = {};
        // A NaN or infinite position skips this block, so inside stays 0 and every channel of the
        // pixel becomes 0.
        if (std::isfinite(sx) && std::isfinite(sy)) {
          float x0 = std::floor(sx), y0 = std::floor(sy), a = sx - x0, b = sy - y0;
          // At a whole position ceil equals floor, so both corners name the same pixel and the
          // second has weight 0.
          float x1 = std::ceil(sx), y1 = std::ceil(sy);
          const float xs[] = {x0, x1, x0, x1}, ys[] = {y0, y0, y1, y1};
          // For a = 0.25 and b = 0.5 the weights are 0.375, 0.125, 0.375 and 0.125, which sum to
          // 1.
          const float weights[] = {(1 - a) * (1 - b), a * (1 - b), (1 - a) * b, a * b};
          float valid = 0;
          for (int k = 0; k < 4; ++k) {
            bool in =
                xs[k] >= 0 && xs[k] < static_cast<float>(out.w) && ys[k] >= 0 && ys[k] < static_cast<float>(out.h);
            // The cast is made only for corners inside the image, as converting a float beyond the
            // int64 range is undefined.
            corners[k] = {in ? static_cast<int64_t>(xs[k]) : 0, in ? static_cast<int64_t>(ys[k]) : 0,
                          in ? weights[k] : 0};
            if (in) valid += weights[k];
          }
          inside = valid;
        }
        for (int32_t c = 0; c < out.c; ++c) {
          float value = 0;
          // With w = 4, sx = 3.25 leaves only 0.75 of the weight inside and gives 0, while sx =
          // 3.00005 leaves about 0.99995 and is sampled, without scaling the weights back to 1.
          if (inside >= kInsideWeight) {
            const float* plane = image.data + i * image.batch_stride + c * image.plane_stride;
            // Skipping zero weights also keeps a NaN or infinite pixel that has no share from
            // spoiling the sum.
            for (const auto& corner : corners)
              if (corner.weight != 0) value += corner.weight * plane[corner.y * image.row_stride + corner.x];
          }
          out.data[i * out.batch_stride + c * out.plane_stride + y * out.row_stride + x] = value;
        }
      }
}

}  // namespace

int VqnWarp::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs) {
  // The size test comes first, so a missing flow is not read here and is left to RunImageLayer.
  if (inputs.size() >= 2 && inputs[1]->c != 2) {
    VQN_LOGE(kWarpTag, "input 1(flow) must has 2 channel get %d", inputs[1]->c);
    return VQN_ERR_INVALID_PARAM;
  }
  return RunImageLayer(*this, kWarpTag, resource, prepare_only, inputs, outputs, kWarpRule,
                       [](auto& in, auto& out) { WarpImage(in[0], in[1], out); });
}

int VqnWarp::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnStretch2d::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  // isObject is tested first because jsoncpp rejects a key lookup in an array or a string.
  if (!param.isObject() || !param["magnification"].isInt() || param["magnification"].asInt() < 1) {
    VQN_LOGE(kStretchTag, "layer_param needs a magnification of at least 1");
    return VQN_ERR_MODEL_PARAM;
  }
  magnification = param["magnification"].asInt();
  return VQN_OK;
}

int VqnStretch2d::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // Only the message depends on the token count; the line form ends in an error either way.
  if (tokens.size() != 2) VQN_LOGE(kStretchTag, "param_tokens.size() is %d", static_cast<int>(tokens.size()));
  return VQN_ERR_MODEL_PARAM;
}

int VqnStretch2d::GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (index != 0) {
    VQN_LOGE(kStretchTag, "the output_idx is %d", index);
    return VQN_ERR_INTERNAL;
  }
  dimension = {inputs[0]->n, inputs[0]->c, inputs[0]->h, magnification * inputs[0]->w};
  return VQN_OK;
}

int VqnStretch2d::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                          VqnTensorList& outputs) {
  int ret = PrepareFp32Input(kStretchTag, layer_name, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  VqnBlobDimension_ shape;
  GetOutputblobDimension(0, shape, inputs);
  // The integer division does the repeating: with magnification 3, output columns 0 to 2 read
  // input column 0 and columns 3 to 5 read column 1.
  return MoveFp32(kStretchTag, resource, prepare_only, inputs, outputs, shape,
                  [&](const VqnBuffFp32& from, VqnBuffFp32& to) {
                    for (int32_t i = 0; i < shape.n; ++i)
                      for (int32_t c = 0; c < shape.c; ++c)
                        for (int32_t y = 0; y < shape.h; ++y)
                          for (int32_t x = 0; x < shape.w; ++x)
                            At(to, i, c, y, x) = At(from, i, c, y, x / magnification);
                  });
}

int VqnStretch2d::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

}  // namespace vqn
