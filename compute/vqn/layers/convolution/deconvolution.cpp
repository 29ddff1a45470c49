/*
 * Runs a transposed convolution by preparing data for an ordinary one. The loaders fill the fields
 * and CheckParameters vets them; LoadBin then sizes its reads by them and builds inner_conv, so
 * parameters must be loaded before weights and weights before a run. Forward takes the input
 * through Spread into the first scratch tensor, then through inner_conv, and with padding through
 * the second scratch tensor and a border cut into the output. GetCalcResourceRequirement repeats
 * the same shape arithmetic to count the memory.
 */
#include "compute/vqn/layers/convolution/deconvolution.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/kernels/borders.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/elements.h"

namespace vqn {

VqnLayerPtr create_VqnDeconvolution() { return CreateLayer<VqnDeconvolution>(); }

std::span<const VqnLayerRow> DeconvolutionRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnDeconvolution, {"Deconvolution"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnDeconvolution";
constexpr int64_t kMaxSize = 1 << 20;

bool ReadInt(const Json::Value& param, const char* key, int32_t& field) {
  if (!param[key].isInt()) return false;
  field = param[key].asInt();
  return true;
}

// Reads one value into a field given as one value, or two fields given separately.
bool ReadPair(const Json::Value& param, const char* both, const char* first, const char* second, int32_t& single,
              int32_t& a, int32_t& b) {
  // The shared key wins when present: a value there that is not an integer is an error, and the
  // separate keys are not tried. When they are used, single keeps its earlier value.
  if (param.isMember(both)) {
    if (!ReadInt(param, both, single)) return false;
    a = b = single;
    return true;
  }
  return ReadInt(param, first, a) && ReadInt(param, second, b);
}

}  // namespace

// Both loaders end here. A filter is the floats that one input channel of a group needs, so
// weight_data_size must be a whole multiple of it. With 8 outputs and a 3x3 kernel filter is 72,
// and 288 weights mean 4 input channels per group.
int VqnDeconvolution::CheckParameters() const {
  auto sized = [](int64_t value) { return value >= 1 && value <= kMaxSize; };
  int64_t filter = int64_t{output_channel} * kernel_w * kernel_h;
  // The size checks stand before the two remainders, so a zero group, kernel side or output count
  // ends the test before it becomes a divisor.
  bool fits = sized(output_channel) && sized(kernel_w) && sized(kernel_h) && sized(stride_w) && sized(stride_h) &&
              sized(group) && pad_x >= 0 && pad_y >= 0 && pad_x <= kMaxSize && pad_y <= kMaxSize &&
              output_channel % group == 0 && weight_data_size >= filter && weight_data_size % filter == 0;
  if (!fits) {
    VQN_LOGE(kTag, "parameters do not make a deconvolution, layer:%s", layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  return VQN_OK;
}

int VqnDeconvolution::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  int32_t bias = 0;
  if (!ReadInt(param, "output_channel", output_channel) ||
      !ReadPair(param, "kernel", "kernel_h", "kernel_w", kernel, kernel_h, kernel_w) ||
      !ReadPair(param, "stride", "stride_h", "stride_w", stride, stride_h, stride_w) ||
      !ReadPair(param, "pad", "pad_y", "pad_x", pad, pad_y, pad_x) || !ReadInt(param, "has_bias", bias) ||
      !ReadInt(param, "group", group) || !ReadInt(param, "weight_data_size", weight_data_size))
    return VQN_ERR_MODEL_PARAM;
  // Only the value 1 turns the biases on; with any other integer LoadBin reads none.
  has_bias = bias == 1;
  return CheckParameters();
}

int VqnDeconvolution::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() < 7) {
    VQN_LOGE(kTag, "%zu parameter tokens of 7, layer:%s", tokens.size(), layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  auto next = [&tokens] {
    // Text with no leading number becomes 0, which CheckParameters refuses for all but the pad and
    // the bias flag.
    int32_t value = static_cast<int32_t>(std::strtol(tokens.front().c_str(), nullptr, 10));
    tokens.pop_front();
    return value;
  };
  output_channel = next();
  kernel = kernel_w = kernel_h = next();
  stride = stride_w = stride_h = next();
  pad = pad_x = pad_y = next();
  has_bias = next() == 1;
  group = next();
  weight_data_size = next();
  return CheckParameters();
}

int VqnDeconvolution::LoadBin(std::istream& weights) {
  // Read only to move the stream on to the weights; its value is not used.
  uint32_t leading = 0;
  int ret = ReadWeights<uint32_t>(weights, std::span(&leading, 1), kTag);
  if (ret != VQN_OK) return ret;
  weight_data.reset(new float[static_cast<size_t>(weight_data_size)]);
  if ((ret = ReadWeights<float>(weights, std::span(weight_data.get(), static_cast<size_t>(weight_data_size)), kTag)) !=
      VQN_OK)
    return ret;
  if (has_bias) {
    bias_data.reset(new float[static_cast<size_t>(output_channel)]);
    if ((ret = ReadWeights<float>(weights, std::span(bias_data.get(), static_cast<size_t>(output_channel)), kTag)) !=
        VQN_OK)
      return ret;
  }
  return GenerateHelperConv(weight_data, bias_data);
}

int VqnDeconvolution::CreateHelperConv(std::shared_ptr<VqnConvolution>& helper) {
  helper = std::make_shared<VqnConvolution>();
  return VQN_OK;
}

// An inner_conv that already exists is filled again, not replaced. The biases are shared with it
// by pointer, while the weights are copied because their order changes.
int VqnDeconvolution::GenerateHelperConv(const std::shared_ptr<float[]>& weights,
                                         const std::shared_ptr<float[]>& bias) {
  if (!inner_conv) {
    int ret = CreateHelperConv(inner_conv);
    if (ret != VQN_OK || !inner_conv) {
      VQN_LOGE(kTag, "create helper convolution failed");
      return ret != VQN_OK ? ret : VQN_ERR_INTERNAL;
    }
  }
  VqnConvolution& conv = *inner_conv;
  conv.layer_name = layer_name + "convolution";
  conv.output_channel = output_channel;
  conv.kernel_w = kernel_w;
  conv.kernel_h = kernel_h;
  // Stride and padding are already laid out in the spread input or cut off afterwards, so applying
  // them here would count them twice.
  conv.stride_w = conv.stride_h = 1;
  conv.pad_x = conv.pad_y = 0;
  conv.dilate = conv.dilate_x = conv.dilate_y = 1;
  conv.group = group;
  conv.has_bias = has_bias;
  conv.weight_data_size = weight_data_size;
  conv.bias_data = bias;
  conv.bias_data_size = has_bias ? output_channel : 0;
  // Each kernel's taps reversed turns it by 180 degrees; the channel order stays.
  const int64_t taps = int64_t{kernel_h} * kernel_w, blocks = weight_data_size / taps;
  conv.weight_data.reset(new float[static_cast<size_t>(weight_data_size) + 4]);
  // A convolution gathers where a transposed one scatters, hence the flip: a pixel v with taps a b
  // c must give va vb vc, which is what c b a gives when slid over 0 0 v 0 0. A 2x2 kernel stored
  // as 1 2 3 4 becomes 4 3 2 1.
  for (int64_t i = 0; i < blocks; ++i)
    for (int64_t j = 0; j < taps; ++j) conv.weight_data[i * taps + (taps - 1 - j)] = weights[i * taps + j];
  return VQN_OK;
}

int VqnDeconvolution::SyncParamToDev() {
  scratch_.Clear();
  if (!inner_conv) return VQN_ERR_INTERNAL;
  inner_conv->owner_net = owner_net;
  return inner_conv->SyncParamToDev();
}

int VqnDeconvolution::SyncParamToDev(const VqnResourcePtr& resource) {
  scratch_.For(resource, true);
  return inner_conv ? inner_conv->SyncParamToDev(resource) : VQN_ERR_INTERNAL;
}

int VqnDeconvolution::Clear() {
  scratch_.Clear();
  return inner_conv ? inner_conv->Clear() : VQN_OK;
}

int VqnDeconvolution::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  dimension = {in.n, output_channel, (in.h - 1) * stride_h + kernel_h - 2 * pad_y,
               (in.w - 1) * stride_w + kernel_w - 2 * pad_x};
  return VQN_OK;
}

int VqnDeconvolution::Spread(const VqnResourcePtr& resource, bool prepare_only, const std::shared_ptr<VqnTensor>& input,
                             const std::shared_ptr<VqnTensor>& spread) {
  const VqnTensor& in = *input;
  // The pixels, stride - 1 zeros between neighbours and kernel - 1 zeros on either side: width 3,
  // stride 2 and kernel 3 give 3 + 2 + 4 = 9. The 64-bit sum lets the INT32_MAX test come before
  // the narrowing below.
  int64_t w = int64_t{in.w} + int64_t{in.w - 1} * (stride_w - 1) + 2 * int64_t{kernel_w} - 2;
  int64_t h = int64_t{in.h} + int64_t{in.h - 1} * (stride_h - 1) + 2 * int64_t{kernel_h} - 2;
  int64_t in_group = weight_data_size / (int64_t{output_channel} * kernel_w * kernel_h);
  // The channels must match what the weights imply, and the cut must leave at least one row and
  // column. With width 3, stride 2 and kernel 3 the uncut width is 7, so a pad of 3 leaves 1 and a
  // pad of 4 is refused.
  if (in.c != in_group * group || in.w < 1 || in.h < 1 || w > INT32_MAX || h > INT32_MAX ||
      (in.h - 1) * int64_t{stride_h} + kernel_h <= 2 * int64_t{pad_y} ||
      (in.w - 1) * int64_t{stride_w} + kernel_w <= 2 * int64_t{pad_x}) {
    VQN_LOGE(kTag, "input %dx%dx%d does not fit the deconvolution, layer:%s", in.c, in.h, in.w, layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  int ret = spread->SetDimension(in.n, static_cast<int32_t>(w), static_cast<int32_t>(h), in.c);
  if (ret == VQN_OK) ret = spread->GenerateData(resource, calc_data_type(), false);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "Gen data failed");
    return ret;
  }
  // The tensor is already shaped at this point, so the inner convolution can prepare itself from
  // its size.
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> from_buffer, to_buffer;
  if ((ret = input->GetDataBuff2Read(calc_data_type(), from_buffer)) != VQN_OK) {
    VQN_LOGE(kTag, "get data 2 read failed, ret:%d", ret);
    return ret;
  }
  if ((ret = spread->GetDataBuff2Write(calc_data_type(), to_buffer)) != VQN_OK) {
    VQN_LOGE(kTag, "gen data 2 write failed, ret:%d", ret);
    return ret;
  }
  auto from = ElementsOf(static_cast<VqnBuffFp32&>(*from_buffer));
  auto to = ElementsOf(static_cast<VqnBuffFp32&>(*to_buffer));
  // The loop below writes only the pixel positions, so gaps and border must be zeroed on each run;
  // values left in a reused tensor would otherwise enter the convolution.
  std::fill(to.data, to.data + to.n * to.batch_stride, 0.0f);
  // The first pixel lands at kernel - 1, where the first window just reaches it with its last tap.
  // In the width 9 example the columns are 2, 4 and 6, which leaves 7 and 8 as the far border.
  for (int32_t i = 0; i < from.n; ++i)
    for (int32_t k = 0; k < from.c; ++k)
      for (int32_t y = 0; y < from.h; ++y)
        for (int32_t x = 0; x < from.w; ++x)
          to.at(i, k, stride_h * y + kernel_h - 1, stride_w * x + kernel_w - 1) = from.at(i, k, y, x);
  return VQN_OK;
}

int VqnDeconvolution::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty() || !inputs[0] || !outputs[0]) return VQN_ERR_INVALID_PARAM;
  if (!inner_conv) {
    VQN_LOGE(kTag, "no weights loaded, layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  int ret = inputs[0]->GenerateData(resource, calc_data_type(), !prepare_only);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "generate bot data failed, layer_name:%s", layer_name.c_str());
    return ret;
  }
  VqnTensorList scratch = scratch_.For(resource);
  if ((ret = Spread(resource, prepare_only, inputs[0], scratch[0])) != VQN_OK) {
    VQN_LOGE(kTag, "preforward failed, ret:%d", ret);
    return ret;
  }
  VqnTensorList spread{scratch[0]};
  // Testing pad alone would miss padding given as separate pad_y and pad_x, which leaves pad
  // unchanged.
  bool cut = pad != 0 || pad_x != 0 || pad_y != 0;
  // Without padding the inner convolution writes straight into the output.
  VqnTensorList uncut{cut ? scratch[1] : outputs[0]};
  if ((ret = inner_conv->Forward(resource, prepare_only, spread, uncut)) != VQN_OK) {
    VQN_LOGE(kTag, "do convolution forward failed");
    return ret;
  }
  if (!cut) return VQN_OK;
  if ((ret = CreateTensorByCuttingBorder(resource, scratch[1], outputs[0], pad_y, pad_x, pad_y, pad_x,
                                         VQN_FP32_NCHW)) != VQN_OK)
    VQN_LOGE(kTag, "cut output failed, ret:%d", ret);
  return ret;
}

int VqnDeconvolution::GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs,
                                                 VqnTensorList& outputs, bool in_place,
                                                 VqnCalcResourceRequirement& requirement) {
  // The output, shaped as a run shapes it, then the spread input and the uncut output.
  int ret = VqnLayer::GetCalcResourceRequirement(resource, inputs, outputs, in_place, requirement);
  if (ret != VQN_OK || inputs.empty() || !inputs[0] || !inner_conv) {
    VQN_LOGE(kTag, "calc requirement failed, ret:%d", ret);
    return ret != VQN_OK ? ret : VQN_ERR_INTERNAL;
  }
  const VqnTensor& in = *inputs[0];
  VqnTensorList scratch = scratch_.For(resource);
  auto& spread = *scratch[0];
  // Must give the same size as Spread, or the counted bytes differ from those a run takes.
  spread.SetDimension(in.n, in.w + (in.w - 1) * (stride_w - 1) + 2 * kernel_w - 2,
                      in.h + (in.h - 1) * (stride_h - 1) + 2 * kernel_h - 2, in.c);
  VqnCalcResourceRequirement own;
  if ((ret = spread.CalcRequirement(calc_data_type(), own)) != VQN_OK) {
    VQN_LOGE(kTag, "calc requirement failed, ret:%d", ret);
    return ret;
  }
  requirement.tensorBytes += own.tensorBytes;
  // The same test as cut in Forward; the two must change together.
  if (pad != 0 || pad_x != 0 || pad_y != 0) {
    VqnCalcResourceRequirement uncut;
    // A stride 1 convolution without padding shortens each side by kernel - 1, so spread width 9
    // and kernel 3 give 7.
    scratch[1]->SetDimension(in.n, spread.w - kernel_w + 1, spread.h - kernel_h + 1, output_channel);
    if ((ret = scratch[1]->CalcRequirement(calc_data_type(), uncut)) != VQN_OK) {
      VQN_LOGE(kTag, "calc requirement failed, ret:%d", ret);
      return ret;
    }
    requirement.tensorBytes += uncut.tensorBytes;
  }
  requirement.computed = 1;
  return VQN_OK;
}

}  // namespace vqn
