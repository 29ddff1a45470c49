/*
 * Builds and runs a convolution and the steps that follow it from one layer type name. Loading
 * first lets the base read the common fields, then CreateInnerLayers picks the helpers by
 * layer_type, and inner_ passes the same JSON object or token list to each of them in the order
 * they were added. That order is also the running order, so Add calls cannot be rearranged freely.
 */
#include "compute/vqn/layers/convolution/conv_bn_scale_relu.h"

#include "compute/vqn/layer/layer_table.h"

namespace vqn {

VqnLayerPtr create_VqnConvBnScaleReLU() { return CreateLayer<VqnConvBnScaleReLU>(); }

std::span<const VqnLayerRow> ConvBnScaleReLURows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C,
       create_VqnConvBnScaleReLU,
       {"ConvTorchBnScaleRelu", "ConvTorchBnScaleReluX", "ConvTorchBnScale", "ConvolutionReLU"}},
  };
  return kRows;
}

int VqnConvBnScaleReLU::CreateHelperBn(std::shared_ptr<VqnTorchBn>& helper) {
  helper = std::make_shared<VqnTorchBn>();
  return VQN_OK;
}

int VqnConvBnScaleReLU::CreateHelperScale(std::shared_ptr<VqnScale>& helper) {
  helper = std::make_shared<VqnScale>();
  return VQN_OK;
}

int VqnConvBnScaleReLU::CreateHelperReLU(std::shared_ptr<VqnReLU>& helper) {
  helper = std::make_shared<VqnReLU>();
  return VQN_OK;
}

int VqnConvBnScaleReLU::CreateInnerLayers() {
  bool normalised =
      layer_type == "ConvTorchBnScaleRelu" || layer_type == "ConvTorchBnScaleReluX" || layer_type == "ConvTorchBnScale";
  bool rectified = layer_type != "ConvTorchBnScale";
  // An unknown name is refused before anything is reset, so the earlier inner layers stay in
  // place.
  if (!normalised && layer_type != "ConvolutionReLU") {
    VQN_LOGE(tag_, "error layer type:%s", layer_type.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  // Clears helpers from a previous load: a reload as "ConvolutionReLU" makes no _bn or _scale to
  // replace the old ones.
  _bn.reset();
  _scale.reset();
  _relu.reset();
  StartInnerLayers();
  if (normalised) {
    CreateHelperBn(_bn);
    CreateHelperScale(_scale);
    inner_.Add(_bn, "bn");
    inner_.Add(_scale, "scale");
  }
  if (rectified) {
    CreateHelperReLU(_relu);
    _relu->layer_type = layer_type == "ConvTorchBnScaleReluX" ? "ReLUX" : "ReLU";
    inner_.Add(_relu, "relu");
  }
  return VQN_OK;
}

int VqnConvBnScaleReLU::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  if ((ret = CreateInnerLayers()) != VQN_OK) return ret;
  return inner_.LoadParamJson(tag_, layer_name, layer);
}

int VqnConvBnScaleReLU::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if ((ret = CreateInnerLayers()) != VQN_OK) return ret;
  return inner_.LoadParam(tag_, layer_name, tokens);
}

int VqnConvBnScaleReLU::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  // Index 0 is the convolution, so the walk starts at 1.
  return inner_.ForwardInplace(tag_, resource, prepare_only, tensors, 1);
}

}  // namespace vqn
