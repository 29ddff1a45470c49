#include "compute/vqn/layers/convolution/conv_activation.h"

#include "compute/vqn/layer/layer_table.h"

namespace vqn {

VqnLayerPtr create_VqnConvActivation() { return CreateLayer<VqnConvActivation>(); }

std::span<const VqnLayerRow> ConvActivationRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnConvActivation, {"ConvActivation"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnConvActivation";

}  // namespace

int VqnConvActivation::CreateHelperConv(std::shared_ptr<VqnConvolution>& helper) {
  helper = std::make_shared<VqnConvolution>();
  return VQN_OK;
}

int VqnConvActivation::CreateHelperClip(std::shared_ptr<VqnClip>& helper) {
  helper = std::make_shared<VqnClip>();
  return VQN_OK;
}

int VqnConvActivation::CreateHelperPReLU(std::shared_ptr<VqnPReLU>& helper) {
  helper = std::make_shared<VqnPReLU>();
  return VQN_OK;
}

int VqnConvActivation::CreateHelperReLU(std::shared_ptr<VqnReLU>& helper) {
  helper = std::make_shared<VqnReLU>();
  return VQN_OK;
}

int VqnConvActivation::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& type = layer["layer_param"]["activation_type"];
  if (!type.isString()) return VQN_ERR_MODEL_PARAM;
  activation_type = type.asString();
  inner_.Reset();
  _clip.reset();
  _prelu.reset();
  _relu.reset();
  CreateHelperConv(_conv);
  _conv->layer_type = "Convolution";
  inner_.Add(_conv, "conv");
  if (activation_type == "Clip") {
    CreateHelperClip(_clip);
    _clip->layer_type = "Clip";
    inner_.Add(_clip, "clip");
  } else if (activation_type == "PReLU") {
    CreateHelperPReLU(_prelu);
    _prelu->layer_type = "PReLU";
    inner_.Add(_prelu, "prelu");
  }
  if ((ret = inner_.LoadParamJson(kTag, layer_name, layer)) != VQN_OK) return ret;
  // The rectifier has no parameters of its own in the model, so it is added after the others have read theirs.
  if (activation_type == "ReLU") {
    CreateHelperReLU(_relu);
    _relu->layer_type = "ReLU";
    _relu->layer_name = layer_name + "_relu";
    inner_.Add(_relu, "relu");
  }
  return VQN_OK;
}

int VqnConvActivation::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  VQN_LOGE(kTag, "the line form cannot describe layer:%s", layer_name.c_str());
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnConvActivation::LoadBin(std::istream& weights) { return inner_.LoadBin(kTag, owner_net, weights); }

int VqnConvActivation::SyncParamToDev() { return inner_.SyncParamToDev(kTag, owner_net); }

int VqnConvActivation::SyncParamToDev(const VqnResourcePtr& resource) {
  if (!_conv) return VQN_OK;
  int ret = _conv->SyncParamToDev(resource);
  if (ret != VQN_OK) VQN_LOGE(kTag, "sync param to dev failed");
  return ret;
}

int VqnConvActivation::Clear() { return inner_.Clear(); }

int VqnConvActivation::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                               VqnTensorList& outputs) {
  return inner_.Forward(kTag, resource, prepare_only, inputs, outputs);
}

int VqnConvActivation::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnConvActivation::GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs,
                                                  VqnTensorList& outputs, bool in_place,
                                                  VqnCalcResourceRequirement& requirement) {
  if (!_conv) return VQN_ERR_INTERNAL;
  int ret = _conv->GetCalcResourceRequirement(resource, inputs, outputs, in_place, requirement);
  if (ret != VQN_OK) VQN_LOGE(kTag, "_conv->GetCalcResourceRequirement failed, ret:%d", ret);
  return ret;
}

int VqnConvActivation::GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension,
                                              const VqnTensorList& inputs) {
  return _conv ? _conv->GetOutputblobDimension(index, dimension, inputs) : VQN_ERR_INTERNAL;
}

}  // namespace vqn
