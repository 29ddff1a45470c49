/*
 * Compares patches of one feature map with displaced patches of another and writes one output
 * channel per displacement. Both loaders end in CheckParams, and GeometryOf turns the parameters
 * and a map size into the output shape that the shape query, CheckInputs and Forward all share.
 * Forward checks the inputs, puts a zero border around both maps when pad_size is positive, and
 * hands float views to Correlate. Correlate tests no bounds itself, so CheckInputs must have
 * passed first.
 */
#include "compute/vqn/layers/correlation/correlation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/proxy.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/kernels/borders.h"
#include "compute/vqn/layer/layer_table.h"

namespace vqn {

VqnLayerPtr create_VqnCorrelation() { return CreateLayer<VqnCorrelation>(); }

std::span<const VqnLayerRow> CorrelationRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnCorrelation, {"Correlation"}},
  };
  return kRows;
}

namespace {

// Correlation lines share the convolution layers' tag.
constexpr const char* kTag = "vqn.VqnConvolution";
constexpr int kLineTokens = 6;

struct Geometry {
  int32_t radius, border, grid, out_h, out_w;
};

// For maps 48 high with max_displacement 20, pad_size 20, kernel_size 1, stride1 1 and stride2 2,
// radius is 10, border 20 and grid 21, so out_h is 48 + 40 - 40 = 48 and there are 441 channels.
// CheckParams must have passed, since both strides are divisors here.
Geometry GeometryOf(const VqnCorrelation& l, int32_t h, int32_t w) {
  Geometry g{};
  // Whole division drops a displacement that is not a multiple of stride2: 5 with stride2 2 gives
  // radius 2, so the furthest step is 4.
  g.radius = l.max_displacement / l.stride2;
  g.border = l.max_displacement + (l.kernel_size - 1) / 2;
  g.grid = 2 * g.radius + 1;
  // Rounds up, so a last partial step still gives an output: 47 left over with stride1 2 gives 24.
  auto side = [&](int32_t extent) {
    return static_cast<int32_t>(
        std::ceil(static_cast<float>(extent + 2 * l.pad_size - 2 * g.border) / static_cast<float>(l.stride1)));
  };
  g.out_h = side(h);
  g.out_w = side(w);
  return g;
}

// The cast is unchecked, so the buffer must have been asked for as VQN_FP32_NCHW, as Forward does.
VqnBuffFp32Proxy View(const std::shared_ptr<VqnBuff>& buffer) {
  VqnBuffFp32Proxy view;
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(buffer.get()), &view);
  return view;
}

void Correlate(const VqnCorrelation& l, const Geometry& g, const VqnBuffFp32Proxy& a, const VqnBuffFp32Proxy& b,
               VqnBuffFp32Proxy& out) {
  const int32_t k_side = l.kernel_size, channels = a.c, d = l.max_displacement;
  // The result is a mean over the patch and channels, so its scale does not grow with either.
  const float divisor = static_cast<float>(k_side * k_side * channels);
  for (int32_t y = 0; y < g.out_h; ++y)
    for (int32_t x = 0; x < g.out_w; ++x)
      for (int32_t i = 0; i < out.n; ++i)
        for (int32_t q = 0; q < g.grid * g.grid; ++q) {
          // The first corner of the patch in a, not its centre. Starting at max_displacement keeps
          // the most negative shift at or above 0, because stride2 * radius never exceeds it.
          const int64_t x1 = d + l.stride1 * x, y1 = d + l.stride1 * y;
          // q counts displacements row by row. With grid 21 and stride2 2, q = 0 is (-20, -20),
          // and q = 220 is column 10 of row 10, which is no displacement.
          const int64_t dx = l.stride2 * (q % g.grid - g.radius), dy = l.stride2 * (q / g.grid - g.radius);
          float sum = 0;
          for (int32_t k = 0; k < k_side; ++k)
            for (int32_t s = 0; s < k_side; ++s)
              for (int32_t c = 0; c < channels; ++c) {
                float va = a.data[i * a.batch_stride + c * a.plane_stride + (y1 + k) * a.row_stride + x1 + s];
                float vb = b.data[i * b.batch_stride + c * b.plane_stride + (y1 + k + dy) * b.row_stride + x1 + s + dx];
                sum += l.corr_multiply == 1 ? va * vb : std::fabs(va - vb);
              }
          out.data[i * out.batch_stride + q * out.plane_stride + y * out.row_stride + x] = sum / divisor;
        }
}

}  // namespace

int VqnCorrelation::CheckParams() const {
  // corr_multiply is not tested because each value has a meaning: 1 multiplies, anything else
  // takes absolute differences.
  if (kernel_size < 1 || max_displacement < 0 || pad_size < 0 || stride1 < 1 || stride2 < 1) {
    VQN_LOGE(kTag, "kernel_size %d, max_displacement %d, pad_size %d, stride1 %d, stride2 %d are out of range",
             kernel_size, max_displacement, pad_size, stride1, stride2);
    return VQN_ERR_MODEL_PARAM;
  }
  return VQN_OK;
}

int VqnCorrelation::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  const std::pair<const char*, int32_t*> fields[] = {
      {"corr_multiply", &corr_multiply}, {"kernel_size", &kernel_size}, {"max_displacement", &max_displacement},
      {"pad_size", &pad_size},           {"stride1", &stride1},         {"stride2", &stride2}};
  for (const auto& [key, field] : fields) {
    // A layer_param that is not an object is treated as null values, so it ends in the message
    // below instead of being indexed by key.
    const Json::Value& value = param.isObject() ? param[key] : Json::Value::nullSingleton();
    if (!value.isInt()) {
      VQN_LOGE(kTag, "layer_param needs the integer %s", key);
      return VQN_ERR_MODEL_PARAM;
    }
    *field = value.asInt();
  }
  return CheckParams();
}

int VqnCorrelation::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() < kLineTokens) {
    VQN_LOGE(kTag, "want %d parameters, get %d", kLineTokens, static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  // The tokens carry no names, so this order is the line format. Text with no number becomes 0,
  // which CheckParams refuses for kernel_size and the strides.
  for (int32_t* field : {&corr_multiply, &kernel_size, &max_displacement, &pad_size, &stride1, &stride2}) {
    *field = std::atoi(tokens.front().c_str());
    tokens.pop_front();
  }
  return CheckParams();
}

int VqnCorrelation::Clear() {
  bordered_.Clear();
  return VQN_OK;
}

int VqnCorrelation::GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs,
                                               VqnTensorList& outputs, bool in_place,
                                               VqnCalcResourceRequirement& requirement) {
  int ret = CheckInputs(inputs);
  if (ret != VQN_OK) return ret;
  ret = VqnLayer::GetCalcResourceRequirement(resource, inputs, outputs, in_place, requirement);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "VqnLayer::GetCalcResourceRequirement failed, ret:%d", ret);
    return ret;
  }
  // Without padding Forward reads the inputs directly, so there is nothing to add to the base
  // class's figure.
  if (pad_size > 0 && inputs.size() >= 2 && inputs[0] && inputs[1]) {
    auto bordered = bordered_.For(resource);
    static constexpr const char* kMessages[] = {"calc final bot1 failed, ret:%d", "calc final bot2 failed, ret:%d"};
    for (size_t k = 0; k < 2; ++k) {
      const VqnTensor& in = *inputs[k];
      VqnCalcResourceRequirement own;
      // The size must agree with the border Forward adds: width 48 and pad_size 20 give 88.
      bordered[k]->SetDimension(in.n, in.w + 2 * pad_size, in.h + 2 * pad_size, in.c);
      if ((ret = bordered[k]->CalcRequirement(perfer_input_data_type(), own)) != VQN_OK) {
        VQN_LOGE(kTag, kMessages[k], ret);
        return ret;
      }
      requirement.tensorBytes += own.tensorBytes;
    }
    requirement.computed = 1;
  }
  return VQN_OK;
}

int VqnCorrelation::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  // Needs a first input in the list, and relies on CheckInputs for whether the sizes make sense.
  Geometry g = GeometryOf(*this, inputs[0]->h, inputs[0]->w);
  dimension = {inputs[0]->n, g.grid * g.grid, g.out_h, g.out_w};
  return VQN_OK;
}

int VqnCorrelation::CheckInputs(const VqnTensorList& inputs) const {
  if (inputs.size() < 2) {
    VQN_LOGE(kTag, "want 2 inputs, get %d", static_cast<int>(inputs.size()));
    return VQN_ERR_INVALID_PARAM;
  }
  const VqnTensor &first = *inputs[0], &second = *inputs[1];
  if (first.c != second.c) {
    VQN_LOGE(kTag, "the bot[0]->c:%d, bot[1]->c:%d", first.c, second.c);
    return VQN_ERR_INTERNAL;
  }
  if (first.n != second.n || first.h != second.h || first.w != second.w) {
    VQN_LOGE(kTag, "input 1 of %dx%dx%d differs from input 0 of %dx%dx%d", second.n, second.h, second.w, first.n,
             first.h, first.w);
    return VQN_ERR_INVALID_PARAM;
  }
  // The last patch, displaced furthest, must end inside the bordered map.
  Geometry g = GeometryOf(*this, first.h, first.w);
  // Only the far edge needs a test, as the near one cannot go below 0. For extent 47, pad_size 20,
  // max_displacement 20, stride1 2, stride2 2 and kernel_size 1, out_side is 24 and last is 20 +
  // 46 + 0 + 20 = 86, just inside the 87 available.
  auto fits = [&](int32_t out_side, int32_t extent) {
    int64_t last =
        int64_t{max_displacement} + int64_t{stride1} * (out_side - 1) + (kernel_size - 1) + int64_t{stride2} * g.radius;
    return out_side >= 1 && last < int64_t{extent} + 2 * pad_size;
  };
  if (!fits(g.out_h, first.h) || !fits(g.out_w, first.w)) {
    VQN_LOGE(kTag, "maps of %dx%d are too small for the patch and its displacements", first.w, first.h);
    return VQN_ERR_INVALID_PARAM;
  }
  return VQN_OK;
}

int VqnCorrelation::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                            VqnTensorList& outputs) {
  int ret = CheckInputs(inputs);
  if (ret != VQN_OK) return ret;
  if ((ret = GenerateBlobData(VQN_FP32_NCHW, resource, prepare_only, inputs, outputs)) != VQN_OK) {
    VQN_LOGE(kTag, "gen data failed, ret:%d", ret);
    return ret;
  }
  Geometry g = GeometryOf(*this, inputs[0]->h, inputs[0]->w);
  // The first operand stays in place and the second is the displaced one, so swapping them would
  // change which displacement each channel stands for.
  VqnTensorList operands{inputs[0], inputs[1]};
  // Runs in both passes, with prepare_only handed on, and swaps each operand for its bordered
  // copy.
  if (pad_size > 0) {
    auto bordered = bordered_.For(resource);
    for (size_t k = 0; k < 2; ++k) {
      ret = CreateTensorWithConstValueBorder(resource, prepare_only, inputs[k], bordered[k], pad_size, pad_size,
                                             pad_size, pad_size, 0.0f, cpu_thread_size, VQN_FP32_NCHW);
      if (ret != VQN_OK) {
        VQN_LOGE(kTag, "create padding tensor faild, ret: %d", ret);
        return ret;
      }
      operands[k] = bordered[k];
    }
  }
  // Buffers are asked for only in a real run; the preparation pass ends once the tensors are set
  // up.
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> a, b, out;
  if ((ret = operands[0]->GetDataBuff2Read(VQN_FP32_NCHW, a)) != VQN_OK ||
      (ret = operands[1]->GetDataBuff2Read(VQN_FP32_NCHW, b)) != VQN_OK) {
    VQN_LOGE(kTag, "get data buff to read failed");
    return ret;
  }
  if ((ret = outputs[0]->GetDataBuff2Write(VQN_FP32_NCHW, out)) != VQN_OK) {
    VQN_LOGE(kTag, "get data buff to write failed");
    return ret;
  }
  VqnBuffFp32Proxy out_view = View(out);
  Correlate(*this, g, View(a), View(b), out_view);
  return VQN_OK;
}

// The output has its own channel count and is computed from neighbourhoods in two maps, so it
// cannot overwrite an input as it goes.
int VqnCorrelation::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

}  // namespace vqn
