/*
 * Converts tensors between fp32 and int8 or uint8 by a scale and, for uint8, a zero point. Each
 * Forward calls Prepare for the two buffers, stops there in a preparation pass, and otherwise
 * checks its scale list before converting. The int8 pair copies its scale from the layer that
 * produces input 0, through ProducerScale. Under dynamic_quantize VqnQuant measures the scale from
 * the data instead, and VqnDequant repeats its lookup on each real run, so the producer has to run
 * first.
 */
#include "compute/vqn/layers/quantize/quantize_layers.h"

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/proxy.h"
#include "compute/vqn/data/quantize.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/net/vqn_net.h"

namespace vqn {

VqnLayerPtr create_VqnQuant() { return CreateLayer<VqnQuant, true>(); }
VqnLayerPtr create_VqnDequant() { return CreateLayer<VqnDequant, true>(); }
VqnLayerPtr create_VQNU8Quant() { return CreateLayer<VQNU8Quant, true>(); }
VqnLayerPtr create_VQNU8Dequant() { return CreateLayer<VQNU8Dequant, true>(); }

std::span<const VqnLayerRow> QuantizeRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_UNKNOWN, create_VqnQuant, {"Quant"}},
      {VQNRUNNINGMODE_UNKNOWN, create_VqnDequant, {"Dequant"}},
      {VQNRUNNINGMODE_UNKNOWN, create_VQNU8Quant, {"U8Quant"}},
      {VQNRUNNINGMODE_UNKNOWN, create_VQNU8Dequant, {"U8Dequant"}},
  };
  return kRows;
}

namespace {

constexpr const char* kQuantTag = "vqn.VqnQuant";
constexpr const char* kDequantTag = "vqn.VqnDequant";

// Input 0 in `from` (converted outside the preparation pass), output 0 of its shape in `to`, and both buffers.
int Prepare(VqnLayer& layer, const char* tag, int32_t from, int32_t to, const VqnResourcePtr& resource,
            bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs, std::shared_ptr<VqnBuff>& in_buffer,
            std::shared_ptr<VqnBuff>& out_buffer) {
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  auto& in = inputs[0];
  auto& out = outputs[0];
  int ret = in->GenerateData(resource, from, !prepare_only);
  // The steps chain on ret, so the first failure skips the rest and one log line serves all three.
  // The output takes the input's shape before its own buffer is generated.
  if (ret == VQN_OK) ret = out->SetDimension(in->n, in->w, in->h, in->c);
  if (ret == VQN_OK) ret = out->GenerateData(resource, to, false);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, layer name:%s ret:%d", layer.layer_name.c_str(), ret);
    return ret;
  }
  // A preparation pass ends with both buffer pointers still unset, so callers must return before
  // using them.
  if (prepare_only) return VQN_OK;
  if ((ret = out->GetDataBuff2Write(to, out_buffer)) != VQN_OK) {
    VQN_LOGE(tag, "gen buff to write failed, layer name:%s ret:%d", layer.layer_name.c_str(), ret);
    return ret;
  }
  if ((ret = in->GetDataBuff2Read(from, in_buffer)) != VQN_OK) {
    VQN_LOGE(tag, "gen buff to read failed, layer name:%s ret:%d", layer.layer_name.c_str(), ret);
    return ret;
  }
  return VQN_OK;
}

// Both scales from the producer of input 0; `found` tells whether there was one.
int ProducerScale(VqnLayer& layer, bool& found) {
  found = false;
  // A first scale that is already there survives the resize; only an empty list gains a 0, and a
  // longer one is cut to one entry.
  layer.input_scales.resize(1, 0.0f);
  layer.output_scales.resize(1, 0.0f);
  auto net = layer.owner_net.lock();
  // A net that can no longer be locked counts as having no producer, as does a layer without input
  // names.
  if (!net || layer.input_blob_names.empty()) return VQN_ERR_NO_PRODUCER;
  VqnLayerPtr producer;
  int ret = net->GetProducor(layer.input_blob_names[0], producer);
  // A lookup that succeeds but yields no layer becomes an error, so the code below can rely on a
  // real producer.
  if (ret != VQN_OK || !producer) return ret != VQN_OK ? ret : VQN_ERR_NO_PRODUCER;
  found = true;
  // The position of input 0 among the producer's output names selects the scale: if it is the
  // second output, output_scales[1] goes to both scales of this layer. If the producer has no
  // scale at that position, the present values stay.
  for (size_t i = 0; i < producer->output_blob_names.size(); ++i)
    if (producer->output_blob_names[i] == layer.input_blob_names[0]) {
      if (i < producer->output_scales.size())
        layer.input_scales[0] = layer.output_scales[0] = producer->output_scales[i];
      break;
    }
  return VQN_OK;
}

}  // namespace

int VqnQuant::ParseLayerScale() {
  bool found = false;
  // A missing producer is no error for this layer: the status is ignored and the scales stay as
  // ProducerScale left them. VqnDequant logs and returns the same status.
  ProducerScale(*this, found);
  return VQN_OK;
}

int VqnQuant::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                      VqnTensorList& outputs) {
  std::shared_ptr<VqnBuff> in, out;
  int ret = Prepare(*this, kQuantTag, VQN_FP32_NCHW, VQN_INT8_NCHW, resource, prepare_only, inputs, outputs, in, out);
  if (ret != VQN_OK || prepare_only) return ret;
  // The measured scale is also put into output_scales, because that is where ProducerScale looks
  // when the consumer of this output asks for it.
  if (dynamic_quantize) {
    input_scales.resize(1);
    output_scales.resize(1);
    if ((ret = StatisticsRange(inputs[0], input_scales[0])) != VQN_OK) {
      VQN_LOGE(kQuantTag, "StatisticsRange failed, ret:%d", ret);
      return ret;
    }
    output_scales[0] = input_scales[0];
  }
  if (input_scales.empty()) {
    VQN_LOGE(kQuantTag, "no scale for layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  // The casts hold because Prepare was asked for exactly these two formats.
  return Quantize(static_cast<VqnBuffFp32*>(in.get()), static_cast<VqnBuffInt8*>(out.get()), input_scales[0]);
}

int VqnDequant::ParseLayerScale() {
  bool found = false;
  int ret = ProducerScale(*this, found);
  if (ret != VQN_OK)
    VQN_LOGE(kDequantTag, "get the prodocor of %s failed, ret:%d, prodocor_layer:%llu",
             input_blob_names.empty() ? "" : input_blob_names[0].c_str(), ret, 0ULL);
  return ret;
}

int VqnDequant::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  std::shared_ptr<VqnBuff> in, out;
  int ret = Prepare(*this, kDequantTag, VQN_INT8_NCHW, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, in, out);
  if (ret != VQN_OK || prepare_only) return ret;
  // The producer measured its scale in this very run.
  if (dynamic_quantize) ParseLayerScale();
  if (input_scales.empty()) {
    VQN_LOGE(kDequantTag, "no scale for layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  return Dequantize(static_cast<VqnBuffInt8*>(in.get()), static_cast<VqnBuffFp32*>(out.get()), input_scales[0]);
}

int VQNU8Quant::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  std::shared_ptr<VqnBuff> in, out;
  int ret = Prepare(*this, kQuantTag, VQN_FP32_NHWC, VQN_NHWC4_UINT8, resource, prepare_only, inputs, outputs, in, out);
  if (ret != VQN_OK || prepare_only) return ret;
  // Nothing in this Forward looks the two values up, so both lists must be filled before a real
  // run.
  if (input_scales.empty() || input_zero_points.empty()) {
    VQN_LOGE(kQuantTag, "no scale or zero point for layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  return StaticQuantizeToUInt8(static_cast<VqnBuffNhwcFp32*>(in.get()), static_cast<VqnBuffNhwc4UInt8*>(out.get()),
                               input_zero_points[0], input_scales[0]);
}

int VQNU8Dequant::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                          VqnTensorList& outputs) {
  std::shared_ptr<VqnBuff> in, out;
  int ret =
      Prepare(*this, kDequantTag, VQN_NHWC4_UINT8, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, in, out);
  if (ret != VQN_OK || prepare_only) return ret;
  if (input_scales.empty() || input_zero_points.empty()) {
    VQN_LOGE(kDequantTag, "no scale or zero point for layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  VqnBuffNhwc4UInt8Proxy from;
  VqnDataStructProxyInitLogic::InitVqnBuffNhwc4UInt8Proxy(static_cast<VqnBuffNhwc4UInt8*>(in.get()), &from);
  auto& to = static_cast<VqnBuffFp32&>(*out);
  float scale = input_scales[0];
  int zero = input_zero_points[0];
  // The loops are bounded by the planar output's sizes, while the source steps by pixel_stride per
  // column and takes byte k within the pixel; bytes beyond to.c are not read. With zero point 128
  // and scale 0.5, a byte of 130 gives (130 - 128) * 0.5 = 1.0 and 126 gives -1.0.
  for (int32_t i = 0; i < to.n; ++i)
    for (int32_t k = 0; k < to.c; ++k)
      for (int32_t y = 0; y < to.h; ++y)
        for (int32_t x = 0; x < to.w; ++x)
          to.data_ptr[i * to.batch_stride + k * to.plane_stride + y * to.row_stride + x] =
              (from.data[i * from.batch_stride + y * from.row_stride + x * from.pixel_stride + k] - zero) * scale;
  return VQN_OK;
}

}  // namespace vqn
