/*
 * Lets a float layer serve int8 tensors without an int8 kernel. The template inherits the float
 * class for its parameters and computation, and VqnLayerINT8 for the shadow tensors and
 * conversions. Both run methods allocate the int8 and fp32 data before converting, and the
 * preparation pass skips only the conversions.
 */
#pragma once

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_int8.h"

// The one int8 form of a float layer: dequantise the int8 inputs with their scales into fp32 shadows, run the float
// class's Forward on the shadows, quantise its outputs with the output scales.
namespace vqn {

// The constructor is protected, so a concrete layer derives from this class and passes its log
// tag.
template <typename Fp32Layer>
class VqnInt8Layer : public Fp32Layer, public VqnLayerINT8 {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override {
    int ret = this->GenerateBlobData(VQN_INT8_NCHW, resource, prepare_only, inputs, outputs);
    if (ret != VQN_OK) {
      VQN_LOGE(tag_, "gen data failed, ret:%d", ret);
      return ret;
    }
    if ((ret = GenerateFp32Data(resource, inputs, outputs)) != VQN_OK) {
      VQN_LOGE(tag_, "gen fp32 data failed, ret:%d", ret);
      return ret;
    }
    // In the preparation pass the condition stops at its first half, and ret keeps the VQN_OK of
    // the step before.
    if (!prepare_only && (ret = DequantizeData(inputs, fp32_inputs, this->input_scales)) != VQN_OK) {
      VQN_LOGE(tag_, "int8 dequantize to fp32 data failed, ret:%d", ret);
      return ret;
    }
    // Also called in the preparation pass, so the float layer can prepare its shadows and report a
    // bad model early. The qualified name avoids a virtual call back into this override.
    if ((ret = Fp32Layer::Forward(resource, prepare_only, fp32_inputs, fp32_outputs)) != VQN_OK) {
      VQN_LOGE(tag_, "Forward ret:%d", ret);
      return ret;
    }
    if (prepare_only) return VQN_OK;
    if ((ret = QuantizeData(fp32_outputs, outputs, this->output_scales)) != VQN_OK) {
      VQN_LOGE(tag_, "fp32 quantize to int8 data failed, ret:%d", ret);
      return ret;
    }
    return VQN_OK;
  }

  // One set of shadows is both source and result: it is filled with the input scales, changed by
  // the float layer, then written back over the same int8 tensors with the output scales, which
  // may differ.
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override {
    if (tensors.empty()) return VQN_ERR_INVALID_PARAM;
    int ret = tensors[0]->GenerateData(resource, VQN_INT8_NCHW, false);
    if (ret != VQN_OK) {
      VQN_LOGE(tag_, "gen data failed, layer name:%s ret:%d", this->layer_name.c_str(), ret);
      return ret;
    }
    if ((ret = GenerateFp32DataInplaceMode(resource, tensors)) != VQN_OK) {
      VQN_LOGE(tag_, "gen fp32 data failed, ret:%d", ret);
      return ret;
    }
    if (!prepare_only && (ret = DequantizeData(tensors, fp32_inplace, this->input_scales)) != VQN_OK) {
      VQN_LOGE(tag_, "int8 dequantize to fp32 data failed, ret:%d", ret);
      return ret;
    }
    if ((ret = Fp32Layer::ForwardInplace(resource, prepare_only, fp32_inplace)) != VQN_OK) {
      VQN_LOGE(tag_, "ForwardInplace ret:%d", ret);
      return ret;
    }
    if (prepare_only) return VQN_OK;
    if ((ret = QuantizeData(fp32_inplace, tensors, this->output_scales)) != VQN_OK) {
      VQN_LOGE(tag_, "fp32 quantize to int8 data failed, ret:%d", ret);
      return ret;
    }
    return VQN_OK;
  }

  int32_t perfer_input_data_type() override { return VQN_INT8_NCHW; }

 protected:
  explicit VqnInt8Layer(const char* tag) : tag_(tag) {}

 private:
  // Only the pointer is kept, so the text must outlive the layer, as a string literal does.
  const char* tag_;
};

}  // namespace vqn
