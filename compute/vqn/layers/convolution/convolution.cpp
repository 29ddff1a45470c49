/*
 * Computes a grouped, strided, dilated convolution with plain nested loops, and supplies loading,
 * checking, shaping and padding to the forms derived from it. Parameters come from a JSON object
 * or a token list and must pass CheckParameters before LoadBin, which sizes its arrays from them.
 * Forward lets GenerateDataBuff check the input, add the border, shape the output and hand over
 * both buffers, then sums one window per output element. A preparation pass stops once the tensors
 * are shaped. The bordered tensor belongs to a run-time resource and serves both the run and the
 * memory estimate.
 */
#include "compute/vqn/layers/convolution/convolution.h"

#include <cstdlib>
#include <span>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/kernels/borders.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/elements.h"
#include "compute/vqn/layers/convolution/avx/convolution_avx.h"
#include "compute/vqn/runtime/rt_resource.h"

namespace vqn {

VqnLayerPtr create_VqnConvolution() { return CreateLayer<VqnConvolution>(); }

std::span<const VqnLayerRow> ConvolutionRows() {
  // Static storage keeps the rows alive after the call, since the returned span only points at
  // them. The same type names appear in both rows; the running mode tells them apart.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnConvolution, {"Convolution", "ConvolutionDilated", "ConvolutionIrregularKernel"}},
      {VQNRUNNINGMODE_AVX,
       create_VqnConvolutionAVX,
       {"Convolution", "ConvolutionDilated", "ConvolutionIrregularKernel"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnConvolution";
constexpr const char* kPlain = "Convolution";
constexpr const char* kDilated = "ConvolutionDilated";
constexpr const char* kIrregular = "ConvolutionIrregularKernel";
// Far beyond any model; keeps every product of sizes within 64 bits and the weight count within 32.
constexpr int64_t kMaxSize = 1 << 20;

// A missing key reads as a JSON null, which is not an int, so absent and mistyped values fail
// alike and leave the field as it was.
bool ReadInt(const Json::Value& param, const char* key, int32_t& field) {
  if (!param[key].isInt()) return false;
  field = param[key].asInt();
  return true;
}

}  // namespace

int VqnConvolution::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!ReadInt(param, "output_channel", output_channel)) return VQN_ERR_MODEL_PARAM;
  // A single "stride" key wins and serves both axes; only without it are "stride_h" and "stride_w"
  // both required.
  if (param.isMember("stride")) {
    if (!ReadInt(param, "stride", stride_h)) return VQN_ERR_MODEL_PARAM;
    stride_w = stride_h;
  } else if (!ReadInt(param, "stride_h", stride_h) || !ReadInt(param, "stride_w", stride_w)) {
    return VQN_ERR_MODEL_PARAM;
  }
  int32_t bias = 0;
  if (!ReadInt(param, "has_bias", bias)) return VQN_ERR_MODEL_PARAM;
  // Only the value 1 turns the bias on; any other integer means no bias.
  has_bias = bias == 1;
  if (!ReadInt(param, "group", group) || !ReadInt(param, "weight_data_size", weight_data_size))
    return VQN_ERR_MODEL_PARAM;
  if (layer_type == kPlain || layer_type == kDilated) {
    if (!ReadInt(param, "kernel", kernel_h) || !ReadInt(param, "pad", pad_y)) return VQN_ERR_MODEL_PARAM;
    kernel_w = kernel_h;
    pad_x = pad_y;
    if (layer_type == kDilated && !ReadInt(param, "dilate", dilate)) return VQN_ERR_MODEL_PARAM;
  } else if (layer_type == kIrregular) {
    if (!ReadInt(param, "kernel_h", kernel_h) || !ReadInt(param, "kernel_w", kernel_w) ||
        !ReadInt(param, "pad_y", pad_y) || !ReadInt(param, "pad_x", pad_x))
      return VQN_ERR_MODEL_PARAM;
    if (param.isMember("dilate")) {
      if (!ReadInt(param, "dilate", dilate)) return VQN_ERR_MODEL_PARAM;
    } else {
      if (!ReadInt(param, "dilate_x", dilate_x) || !ReadInt(param, "dilate_y", dilate_y)) return VQN_ERR_MODEL_PARAM;
      // Without this flag the assignment after the branches would overwrite both dilations with
      // the 0 stored in dilate, and CheckParameters would refuse the layer.
      separate_dilation = true;
      dilate = 0;
    }
  } else {
    VQN_LOGE(kTag, "error layer type:%s", layer_type.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  if (!separate_dilation) dilate_x = dilate_y = dilate;
  return CheckParameters(kTag);
}

int VqnConvolution::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // Tokens taken below: output channels, kernel, stride, pad, bias, group and weight count make 7;
  // a dilation makes 8; separate kernel and pad values for the two axes make 10. The count is
  // checked up front because next() calls front() on the list unguarded.
  size_t count = layer_type == kPlain ? 7 : layer_type == kDilated ? 8 : layer_type == kIrregular ? 10 : 0;
  if (count == 0) {
    VQN_LOGE(kTag, "error layer type:%s", layer_type.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  if (tokens.size() < count) {
    VQN_LOGE(kTag, "%zu parameter tokens of %zu, layer:%s", tokens.size(), count, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  // Each call consumes a token, so the order of the assignments below is the file format. Tokens
  // beyond this layer's own stay in the list, where a composite's following inner layers find
  // theirs.
  auto next = [&tokens] {
    int32_t value = static_cast<int32_t>(std::strtol(tokens.front().c_str(), nullptr, 10));
    tokens.pop_front();
    return value;
  };
  output_channel = next();
  if (layer_type == kIrregular) {
    kernel_h = next();
    kernel_w = next();
  } else {
    kernel_h = kernel_w = next();
  }
  stride_h = stride_w = next();
  if (layer_type == kIrregular) {
    pad_y = next();
    pad_x = next();
  } else {
    pad_y = pad_x = next();
  }
  has_bias = next() == 1;
  group = next();
  // The dilation stands between the group and the weight count. A plain convolution has no such
  // token and keeps the member's value, initially 1.
  if (layer_type != kPlain) dilate = next();
  weight_data_size = next();
  if (!separate_dilation) dilate_x = dilate_y = dilate;
  return CheckParameters(kTag);
}

// Establishes what the later arithmetic relies on: no divisor is zero, and weight_data_size is a
// whole multiple of the filter size. The order of the tests matters, since group must be known to
// be at least 1 before it divides output_channel.
int VqnConvolution::CheckParameters(const char* tag) const {
  auto sized = [](int64_t value) { return value >= 1 && value <= kMaxSize; };
  bool fits = sized(output_channel) && sized(kernel_w) && sized(kernel_h) && sized(stride_w) && sized(stride_h) &&
              sized(dilate_x) && sized(dilate_y) && sized(group) && pad_x >= 0 && pad_y >= 0 && pad_x <= kMaxSize &&
              pad_y <= kMaxSize && output_channel % group == 0;
  // Weights needed for one input channel per group. With 8 outputs and a 3x3 kernel this is 72, so
  // 288 weights pass as 4 input channels per group, while 300 are refused. The && on the next line
  // keeps a zero filter from being used as a divisor.
  int64_t filter = int64_t{output_channel} * kernel_w * kernel_h;
  fits = fits && weight_data_size >= filter && weight_data_size % filter == 0;
  if (!fits) {
    VQN_LOGE(tag, "parameters do not make a convolution, layer:%s", layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  return VQN_OK;
}

int VqnConvolution::LoadBin(std::istream& weights) {
  // Only the plain type has a 32-bit word ahead of its weights. It is read to move the stream on
  // and its value is not used; skipping this step would shift every weight by four bytes.
  if (layer_type == kPlain) {
    uint32_t leading = 0;
    int ret = ReadWeights<uint32_t>(weights, std::span(&leading, 1), kTag);
    if (ret != VQN_OK) return ret;
  }
  // The array is four floats longer than the weight count, but only weight_data_size elements are
  // read, so the tail stays uninitialised.
  weight_data.reset(new float[static_cast<size_t>(weight_data_size) + 4]);
  int ret = ReadWeights<float>(weights, std::span(weight_data.get(), static_cast<size_t>(weight_data_size)), kTag);
  // The bias follows the weights in the stream, one float per output channel. Without a bias
  // nothing more is consumed, which leaves the stream at the next layer's data.
  if (ret != VQN_OK || !has_bias) return ret;
  bias_data_size = output_channel;
  bias_data.reset(new float[static_cast<size_t>(bias_data_size)]);
  return ReadWeights<float>(weights, std::span(bias_data.get(), static_cast<size_t>(bias_data_size)), kTag);
}

// The bordered inputs are made on demand, so a run needs no preparation of its resource first.
int VqnConvolution::SyncParamToDev() {
  padding_tensors_.Clear();
  return VQN_OK;
}

int VqnConvolution::SyncParamToDev(const VqnResourcePtr& resource) {
  padding_tensors_.For(resource, true);
  return VQN_OK;
}

int VqnConvolution::Clear() {
  padding_tensors_.Clear();
  return VQN_OK;
}

// Plain case: 7 positions, kernel 3 and stride 2 give (7 - 3) / 2 + 1 = 3. Dilated case: 7
// positions, kernel 3, stride 1 and dilation 2 give 7 - 2 * 2 = 3, for windows that span 5
// positions and start at 0, 1 and 2.
int32_t VqnConvolution::OutputSize(int32_t size, int32_t kernel, int32_t stride, int32_t dilation) {
  // The dilated kernels serve stride 1 only, where the two forms agree.
  return dilation > 1 ? (size - dilation * (kernel - 1)) / stride : (size - kernel * dilation) / stride + 1;
}

// The index is ignored, so every output is reported with the same shape. Only the first input is
// consulted, and its size is taken before padding.
int VqnConvolution::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // The order here is batch, channels, height, width, whereas SetDimension takes batch, width,
  // height, channels.
  dimension = {in.n, output_channel, OutputSize(in.h + 2 * pad_y, kernel_h, stride_h, dilate_y),
               OutputSize(in.w + 2 * pad_x, kernel_w, stride_w, dilate_x)};
  return VQN_OK;
}

int VqnConvolution::CheckInput(const char* tag, const VqnTensor& input) const {
  // Input channels per group, recovered from the weight count: 288 weights for 8 outputs and a 3x3
  // kernel give 4, so with group 2 the input must have 8 channels. CheckParameters has made this
  // division exact.
  int64_t in_group = weight_data_size / (int64_t{output_channel} * kernel_w * kernel_h);
  // A size of at least 1 does not prove that a window fits, because integer division truncates
  // toward zero. A padded width of 2 with kernel 3 and stride 2 gives -1 / 2 + 1 = 1; the window
  // test below then finds 0 + 2 < 2 false and refuses it.
  int32_t w = OutputSize(input.w + 2 * pad_x, kernel_w, stride_w, dilate_x);
  int32_t h = OutputSize(input.h + 2 * pad_y, kernel_h, stride_h, dilate_y);
  // The last window must lie inside the padded input: the dilated size rule can promise more than fits.
  bool fits = input.c == in_group * group && w >= 1 && h >= 1 &&
              int64_t{w - 1} * stride_w + int64_t{kernel_w - 1} * dilate_x < input.w + 2 * pad_x &&
              int64_t{h - 1} * stride_h + int64_t{kernel_h - 1} * dilate_y < input.h + 2 * pad_y;
  if (!fits) {
    VQN_LOGE(tag, "input %dx%dx%d does not fit the convolution, layer:%s", input.c, input.h, input.w,
             layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  return VQN_OK;
}

int VqnConvolution::PaddedInput(const char* tag, const VqnResourcePtr& resource, bool prepare_only, int32_t type,
                                const std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& padded) {
  if (pad_x == 0 && pad_y == 0) {
    // No copy is made here: padded and input are the same tensor, so callers must treat the result
    // as read-only.
    padded = input;
    return VQN_OK;
  }
  padded = padding_tensors_.For(resource)[0];
  int ret = CreateTensorWithConstValueBorder(resource, prepare_only, input, padded, pad_y, pad_x, pad_y, pad_x, 0.0f,
                                             cpu_thread_size, type);
  if (ret != VQN_OK) VQN_LOGE(tag, "create padding tensor faild, ret: %d", ret);
  return ret;
}

int VqnConvolution::GenerateDataBuff(const char* tag, const VqnResourcePtr& resource, bool prepare_only,
                                     VqnTensorList& inputs, VqnTensorList& outputs, std::shared_ptr<VqnBuff>& input,
                                     std::shared_ptr<VqnBuff>& output) {
  int ret = inputs[0]->GenerateData(resource, VQN_FP32_NCHW, !prepare_only);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, layer name:%s ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  // Runs on the unpadded input, since CheckInput adds the pads itself. It must pass before the
  // loops in Forward, which index the input without bounds checks.
  if ((ret = CheckInput(tag, *inputs[0])) != VQN_OK) return ret;
  std::shared_ptr<VqnTensor> padded;
  if ((ret = PaddedInput(tag, resource, prepare_only, VQN_FP32_NCHW, inputs[0], padded)) != VQN_OK) return ret;
  // The padded tensor already includes the border, so the pads are not added again. This also
  // needs PaddedInput to shape its tensor during preparation.
  int32_t w = OutputSize(padded->w, kernel_w, stride_w, dilate_x),
          h = OutputSize(padded->h, kernel_h, stride_h, dilate_y);
  auto& out = *outputs[0];
  if ((ret = out.SetDimension(padded->n, w, h, output_channel)) != VQN_OK ||
      (ret = out.GenerateData(resource, VQN_FP32_NCHW, false)) != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, layer name:%s ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  // Preparation ends with the output shaped; the two buffer pointers are left untouched, so the
  // caller must not use them.
  if (prepare_only) return VQN_OK;
  if ((ret = padded->GetDataBuff2Read(VQN_FP32_NCHW, input)) != VQN_OK) {
    VQN_LOGE(tag, "gen buff to read failed, layer name:%s ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  if ((ret = out.GetDataBuff2Write(VQN_FP32_NCHW, output)) != VQN_OK) {
    VQN_LOGE(tag, "gen buff to write failed, layer name:%s ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  return VQN_OK;
}

int VqnConvolution::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                            VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty() || !inputs[0] || !outputs[0]) return VQN_ERR_INVALID_PARAM;
  // Checked in the preparation pass too, so a layer without weights fails before it runs.
  if (!weight_data || (has_bias && !bias_data)) {
    VQN_LOGE(kTag, "no weights loaded, layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  std::shared_ptr<VqnBuff> from_buffer, to_buffer;
  int ret = GenerateDataBuff(kTag, resource, prepare_only, inputs, outputs, from_buffer, to_buffer);
  if (ret != VQN_OK || prepare_only) return ret;
  // The casts hold because GenerateDataBuff asked both tensors for VQN_FP32_NCHW buffers.
  auto from = ElementsOf(static_cast<VqnBuffFp32&>(*from_buffer));
  auto to = ElementsOf(static_cast<VqnBuffFp32&>(*to_buffer));
  // Both divisions are exact: CheckInput matched the input channels to the groups, and
  // CheckParameters did so for the output channels.
  const int32_t in_group = from.c / group, out_group = output_channel / group;
  const int64_t filter = int64_t{in_group} * kernel_h * kernel_w;
  for (int32_t i = 0; i < to.n; ++i)
    for (int32_t oc = 0; oc < to.c; ++oc) {
      // First input channel of this output's group. With 8 inputs, 4 outputs and 2 groups,
      // in_group is 4 and out_group is 2, so outputs 0 and 1 read inputs 0 to 3, and outputs 2 and
      // 3 read inputs 4 to 7.
      const int32_t first = oc / out_group * in_group;
      const float* weights = weight_data.get() + oc * filter;
      for (int32_t y = 0; y < to.h; ++y)
        for (int32_t x = 0; x < to.w; ++x) {
          float sum = has_bias ? bias_data[oc] : 0.0f;
          // Each output position walks the same filter again from its start. The pointer simply
          // advances, so the three loops below must keep the storage order: input channel, kernel
          // row, kernel column.
          const float* w_at = weights;
          for (int32_t ic = first; ic < first + in_group; ++ic)
            for (int32_t r = 0; r < kernel_h; ++r)
              for (int32_t j = 0; j < kernel_w; ++j)
                sum = *w_at++ * from.at(i, ic, y * stride_h + r * dilate_y, x * stride_w + j * dilate_x) + sum;
          to.at(i, oc, y, x) = sum;
        }
    }
  return VQN_OK;
}

int VqnConvolution::GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs,
                                               VqnTensorList& outputs, bool in_place,
                                               VqnCalcResourceRequirement& requirement) {
  int ret = VqnLayer::GetCalcResourceRequirement(resource, inputs, outputs, in_place, requirement);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "GetCalcResourceRequirement failed, ret:%d", ret);
    return ret;
  }
  if ((pad_x > 0 || pad_y > 0) && !inputs.empty() && inputs[0]) {
    const VqnTensor& in = *inputs[0];
    // This is the same tensor the run pads into, so shaping it here changes the resource's own
    // copy, not a temporary.
    auto padded = padding_tensors_.For(resource)[0];
    VqnCalcResourceRequirement own;
    padded->SetDimension(in.n, in.w + 2 * pad_x, in.h + 2 * pad_y, in.c);
    // The type comes from a virtual call, so a derived form that prefers int8 input has its border
    // counted in int8.
    if ((ret = padded->CalcRequirement(perfer_input_data_type(), own)) != VQN_OK) {
      VQN_LOGE(kTag, "get requirement for padding tensor faild, ret: %d", ret);
      return ret;
    }
    // Added to the base layer's figure, not put in its place. Without padding no bordered copy
    // exists and nothing is added.
    requirement.tensorBytes += own.tensorBytes;
  }
  requirement.computed = 1;
  return VQN_OK;
}

}  // namespace vqn
