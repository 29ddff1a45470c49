/*
 * Runs the convolution on int8 data with 32-bit sums and converts each sum to the output's scale.
 * LoadBin either reads weights that are already int8 or has the base read floats and quantises
 * them, so the scales must be in place before a float model loads. Forward follows the same steps
 * as the float form, reusing its input check, size rule and per-resource padding tensor. Here a
 * scale multiplies a real value to give the stored integer.
 */
#include "compute/vqn/layers/convolution/convolution_int8.h"

#include <span>

#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/quantize.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/kernels/borders.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/elements.h"

namespace vqn {

VqnLayerPtr create_VqnConvolutionINT8() { return CreateLayer<VqnConvolutionINT8, true>(); }

std::span<const VqnLayerRow> ConvolutionInt8Rows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C_INT8,
       create_VqnConvolutionINT8,
       {"Convolution", "ConvolutionDilated", "ConvolutionIrregularKernel"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnConvolutionINT8";

}  // namespace

// Guards every later use of element 0 of the input and output scales and of weight_scales up to
// output_channel. Extra weight scales are accepted.
int VqnConvolutionINT8::CheckScales() const {
  if (input_scales.empty() || output_scales.empty() || !weight_scales ||
      weight_scale_count < static_cast<size_t>(output_channel)) {
    VQN_LOGE(kTag, "%zu weight scales for %d output channels, layer:%s", weight_scale_count, output_channel,
             layer_name.c_str());
    return VQN_ERR_QUANT_TABLE;
  }
  return VQN_OK;
}

int VqnConvolutionINT8::LoadBin(std::istream& weights) {
  const size_t count = static_cast<size_t>(weight_data_size), channels = static_cast<size_t>(output_channel);
  int ret = VQN_OK;
  // The already quantised form returns from this branch without looking at the scales, so it is
  // Forward that checks them for such a model.
  if (int8_weights) {
    if (layer_type == "Convolution") {
      uint32_t leading = 0;
      if ((ret = ReadWeights<uint32_t>(weights, std::span(&leading, 1), kTag)) != VQN_OK) return ret;
    }
    int8_weight.reset(new int8_t[count]);
    if ((ret = ReadWeights<int8_t>(weights, std::span(int8_weight.get(), count), kTag)) != VQN_OK) return ret;
    if (!has_bias) return VQN_OK;
    // These biases are added directly to the sums, so they must already carry the input scale
    // times the channel's weight scale.
    int32_bias.reset(new int32_t[channels]);
    return ReadWeights<int32_t>(weights, std::span(int32_bias.get(), channels), kTag);
  }
  // The base also reads the leading word and the float bias. Its float arrays remain allocated
  // beside the int8 ones.
  if ((ret = VqnConvolution::LoadBin(weights)) != VQN_OK) return ret;
  // Quantised with the table's scales, which the loader reads before the weights.
  if ((ret = CheckScales()) != VQN_OK) return ret;
  // All the weights of one output channel lie together and share one scale. With scale 100, a
  // weight of 0.5 is passed on for conversion as 50.
  const size_t per_channel = count / channels;
  int8_weight.reset(new int8_t[count]);
  for (size_t o = 0; o < channels; ++o)
    for (size_t j = 0; j < per_channel; ++j)
      int8_weight[o * per_channel + j] = float2int8(weight_data[o * per_channel + j] * weight_scales[o]);
  if (has_bias) {
    int32_bias.reset(new int32_t[channels]);
    // A product of a stored input and a stored weight carries both scales, and the bias has to
    // match it. With input scale 20 and weight scale 100, a bias of 0.25 becomes 0.25 * 100 * 20 =
    // 500.
    for (size_t o = 0; o < channels; ++o)
      int32_bias[o] = float2int32(bias_data[o] * weight_scales[o] * input_scales[0]);
  }
  return VQN_OK;
}

int VqnConvolutionINT8::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty() || !inputs[0] || !outputs[0]) return VQN_ERR_INVALID_PARAM;
  int ret = CheckScales();
  if (ret != VQN_OK) return ret;
  if (!int8_weight || (has_bias && !int32_bias)) {
    VQN_LOGE(kTag, "no weights loaded, layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  if ((ret = inputs[0]->GenerateData(resource, VQN_INT8_NCHW, !prepare_only)) != VQN_OK) {
    VQN_LOGE(kTag, "gen data failed, layer name:%s ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  if ((ret = CheckInput(kTag, *inputs[0])) != VQN_OK) return ret;
  std::shared_ptr<VqnTensor> padded = inputs[0];
  if (pad_x > 0 || pad_y > 0) {
    // The border value is 0 because there is no zero point: a stored 0 stands for a real 0 at any
    // scale.
    padded = PaddingTensorFor(resource);
    if ((ret = CreateTensorWithConstValueBorderINT8(resource, prepare_only, inputs[0], padded, pad_y, pad_x, pad_y,
                                                    pad_x, 0, cpu_thread_size)) != VQN_OK) {
      VQN_LOGE(kTag, "create padding tensor faild, ret: %d", ret);
      return ret;
    }
  }
  int32_t w = OutputSize(padded->w, kernel_w, stride_w, dilate_x),
          h = OutputSize(padded->h, kernel_h, stride_h, dilate_y);
  auto& out = *outputs[0];
  if ((ret = out.SetDimension(padded->n, w, h, output_channel)) != VQN_OK ||
      (ret = out.GenerateData(resource, VQN_INT8_NCHW, false)) != VQN_OK) {
    VQN_LOGE(kTag, "gen data failed, layer name:%s ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  // The output has its shape and type by now, which is all a preparation pass needs.
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> from_buffer, to_buffer;
  if ((ret = padded->GetDataBuff2Read(VQN_INT8_NCHW, from_buffer)) != VQN_OK) {
    VQN_LOGE(kTag, "gen buff to read failed, layer name:%s ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  if ((ret = out.GetDataBuff2Write(VQN_INT8_NCHW, to_buffer)) != VQN_OK) {
    VQN_LOGE(kTag, "gen buff to write failed, layer name:%s ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  auto from = ElementsOf(static_cast<VqnBuffInt8&>(*from_buffer));
  auto to = ElementsOf(static_cast<VqnBuffInt8&>(*to_buffer));
  const int32_t in_group = from.c / group, out_group = output_channel / group;
  const int64_t filter = int64_t{in_group} * kernel_h * kernel_w;
  const float in_scale = input_scales[0], out_scale = output_scales[0];
  for (int32_t i = 0; i < to.n; ++i)
    for (int32_t oc = 0; oc < to.c; ++oc) {
      const int32_t first = oc / out_group * in_group;
      // Scale of the 32-bit sum for this channel. Dividing by it gives the real value, and
      // out_scale takes that to the output's integers.
      const float step = in_scale * weight_scales[oc];
      for (int32_t y = 0; y < to.h; ++y)
        for (int32_t x = 0; x < to.w; ++x) {
          int32_t sum = has_bias ? int32_bias[oc] : 0;
          // Restarted for each position, then advanced through the filter in storage order, as in
          // the float loops.
          const int8_t* w_at = int8_weight.get() + oc * filter;
          for (int32_t ic = first; ic < first + in_group; ++ic)
            for (int32_t r = 0; r < kernel_h; ++r)
              for (int32_t j = 0; j < kernel_w; ++j)
                sum += int32_t{*w_at++} * from.at(i, ic, y * stride_h + r * dilate_y, x * stride_w + j * dilate_x);
          // With input scale 20 and weight scale 100, step is 2000, so a sum of 4000 stands for
          // 2.0; an output scale of 30 makes it 60. The sum is converted to float first, so the
          // division does not truncate.
          to.at(i, oc, y, x) = float2int8(static_cast<float>(sum) * out_scale / step);
        }
    }
  return VQN_OK;
}

}  // namespace vqn
