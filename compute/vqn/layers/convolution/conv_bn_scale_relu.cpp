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

namespace {

constexpr const char* kTag = "vqn.VqnConvBnScaleReLU";

}  // namespace

int VqnConvBnScaleReLU::CreateHelperConv(std::shared_ptr<VqnConvolution>& helper) {
  helper = std::make_shared<VqnConvolution>();
  return VQN_OK;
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
  if (!normalised && layer_type != "ConvolutionReLU") {
    VQN_LOGE(kTag, "error layer type:%s", layer_type.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  inner_.Reset();
  _bn.reset();
  _scale.reset();
  _relu.reset();
  CreateHelperConv(_conv);
  _conv->layer_type = "Convolution";
  inner_.Add(_conv, "conv");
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
  return inner_.LoadParamJson(kTag, layer_name, layer);
}

int VqnConvBnScaleReLU::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if ((ret = CreateInnerLayers()) != VQN_OK) return ret;
  return inner_.LoadParam(kTag, layer_name, tokens);
}

int VqnConvBnScaleReLU::LoadBin(std::istream& weights) { return inner_.LoadBin(kTag, owner_net, weights); }

int VqnConvBnScaleReLU::SyncParamToDev() { return inner_.SyncParamToDev(kTag, owner_net); }

int VqnConvBnScaleReLU::SyncParamToDev(const VqnResourcePtr& resource) {
  if (!_conv) return VQN_OK;
  int ret = _conv->SyncParamToDev(resource);
  if (ret != VQN_OK) VQN_LOGE(kTag, "sync param to dev failed");
  return ret;
}

int VqnConvBnScaleReLU::Clear() { return inner_.Clear(); }

int VqnConvBnScaleReLU::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                VqnTensorList& outputs) {
  return inner_.Forward(kTag, resource, prepare_only, inputs, outputs);
}

int VqnConvBnScaleReLU::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return inner_.ForwardInplace(kTag, resource, prepare_only, tensors, 1);
}

int VqnConvBnScaleReLU::GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs,
                                                   VqnTensorList& outputs, bool in_place,
                                                   VqnCalcResourceRequirement& requirement) {
  if (!_conv) return VQN_ERR_INTERNAL;
  int ret = _conv->GetCalcResourceRequirement(resource, inputs, outputs, in_place, requirement);
  if (ret != VQN_OK) VQN_LOGE(kTag, "_conv->GetCalcResourceRequirement failed, ret:%d", ret);
  return ret;
}

int VqnConvBnScaleReLU::GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension,
                                               const VqnTensorList& inputs) {
  return _conv ? _conv->GetOutputblobDimension(index, dimension, inputs) : VQN_ERR_INTERNAL;
}

}  // namespace vqn
