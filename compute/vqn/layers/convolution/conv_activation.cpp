/*
 * Builds the activation that follows the convolution from the name in the model's JSON. Loading
 * discards earlier helpers, restarts the inner layers, creates at most one helper and registers it
 * in `inner_`, which passes the JSON on to the layers it holds. An unknown name adds nothing and
 * still succeeds.
 */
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

// Virtual like its two siblings, so a derived layer can supply its own kind; an override has to
// fill `helper`, which `LoadParamJson` uses at once.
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
  // A reload under another name must not keep the previous activation.
  _clip.reset();
  _prelu.reset();
  _relu.reset();
  StartInnerLayers();
  if (activation_type == "Clip") {
    CreateHelperClip(_clip);
    _clip->layer_type = "Clip";
    inner_.Add(_clip, "clip");
  } else if (activation_type == "PReLU") {
    CreateHelperPReLU(_prelu);
    _prelu->layer_type = "PReLU";
    inner_.Add(_prelu, "prelu");
  }
  // Runs after the additions above, so that a clip or PReLU reads its parameters here.
  if ((ret = inner_.LoadParamJson(tag_, layer_name, layer)) != VQN_OK) return ret;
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
  VQN_LOGE(tag_, "the line form cannot describe layer:%s", layer_name.c_str());
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnConvActivation::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

}  // namespace vqn
