/*
 * Chains three inner layers, each built from the layer's own description. LoadParamJson creates
 * them and must succeed before LoadBin, which feeds them from one stream, and before Forward,
 * which passes data from _dwconv through the activation to _ptconv. At most one of _prelu and
 * _clip is set after a load, and the other methods skip the null one or go through Activation. The
 * intermediate tensors are kept per resource between runs.
 */
#include "compute/vqn/layers/convolution/separable_conv.h"

#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"

namespace vqn {

VqnLayerPtr create_VqnSeparableConv() { return CreateLayer<VqnSeparableConv>(); }

std::span<const VqnLayerRow> SeparableConvRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnSeparableConv, {"SeparableConv"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnSeparableConv";

}  // namespace

int VqnSeparableConv::CreateHelperConv(std::shared_ptr<VqnConvolution>& helper) {
  helper = std::make_shared<VqnConvolution>();
  return VQN_OK;
}

int VqnSeparableConv::CreateHelperPReLU(std::shared_ptr<VqnPReLU>& helper) {
  helper = std::make_shared<VqnPReLU>();
  return VQN_OK;
}

int VqnSeparableConv::CreateHelperClip(std::shared_ptr<VqnClip>& helper) {
  helper = std::make_shared<VqnClip>();
  return VQN_OK;
}

// Null when neither is set, which Forward tests for; LoadParamJson calls this only after it has
// made one of them.
VqnLayer* VqnSeparableConv::Activation() const {
  return _prelu ? static_cast<VqnLayer*>(_prelu.get()) : static_cast<VqnLayer*>(_clip.get());
}

int VqnSeparableConv::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param["activation_type"].isString()) return VQN_ERR_MODEL_PARAM;
  activation_type = param["activation_type"].asString();
  // Both are dropped so that loading again with the other activation type does not leave the old
  // one behind, where Activation would prefer a stale _prelu.
  _prelu.reset();
  _clip.reset();
  _ptconv.reset();
  CreateHelperConv(_dwconv);
  if (activation_type == "PReLU") {
    CreateHelperPReLU(_prelu);
    _prelu->layer_type = "PReLU";
  } else if (activation_type == "Clip") {
    CreateHelperClip(_clip);
    _clip->layer_type = "Clip";
  } else {
    VQN_LOGE(kTag, "Do not support %s activation for now", activation_type.c_str());
    return VQN_ERR_NOT_SUPPORTED;
  }
  // Made only once the activation is accepted. After an unsupported type _ptconv is therefore
  // null, and LoadBin and Forward refuse to work.
  CreateHelperConv(_ptconv);
  _dwconv->layer_type = "Convolution";
  if ((ret = _dwconv->LoadParamJson(layer, true)) != VQN_OK) {
    VQN_LOGE(kTag, "load dwconv param failed");
    return ret;
  }
  _dwconv->layer_name = layer_name + "_dwconv";
  if ((ret = Activation()->LoadParamJson(layer, true)) != VQN_OK) {
    VQN_LOGE(kTag, _prelu ? "load relu param failed" : "load clip param failed");
    return ret;
  }
  Activation()->layer_name = layer_name + (_prelu ? "_prelu" : "_clip");
  // The second convolution reads the plain key names, so its values go into a fresh description
  // without the prefix: "M_kernel": 1 becomes "kernel": 1. A missing key is copied as null. Only
  // layer_param is filled, which is why the type and name are set by hand.
  Json::Value second;
  for (const char* key : {"output_channel", "kernel", "stride", "pad", "has_bias", "group", "weight_data_size"})
    second["layer_param"][key] = param[std::string("M_") + key];
  _ptconv->layer_type = "Convolution";
  if ((ret = _ptconv->LoadParamJson(second, true)) != VQN_OK) {
    VQN_LOGE(kTag, "load ptconv param failed");
    return ret;
  }
  _ptconv->layer_name = layer_name + "_ptconv";
  return VQN_OK;
}

int VqnSeparableConv::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  VQN_LOGE(kTag, "This layer can not load from .param file");
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnSeparableConv::LoadBin(std::istream& weights) {
  if (!_dwconv || !_ptconv) return VQN_ERR_INTERNAL;
  // The order is that of the records in the stream. The clip is not listed, so it takes nothing
  // from the stream, and a null _prelu is skipped.
  const std::pair<VqnLayer*, const char*> steps[] = {{_dwconv.get(), "load dwconv bin failed"},
                                                     {_prelu.get(), "load prelu bin failed"},
                                                     {_ptconv.get(), "load ptconv bin failed"}};
  for (const auto& [inner, failure] : steps) {
    if (!inner) continue;
    inner->owner_net = owner_net;
    if (int ret = inner->LoadBin(weights); ret != VQN_OK) {
      VQN_LOGE(kTag, "%s", failure);
      return ret;
    }
  }
  return VQN_OK;
}

int VqnSeparableConv::SyncParamToDev() {
  for (VqnLayer* inner : {static_cast<VqnLayer*>(_dwconv.get()), static_cast<VqnLayer*>(_prelu.get()),
                          static_cast<VqnLayer*>(_clip.get()), static_cast<VqnLayer*>(_ptconv.get())}) {
    if (!inner) continue;
    inner->owner_net = owner_net;
    if (int ret = inner->SyncParamToDev(); ret != VQN_OK) {
      VQN_LOGE(kTag, "sync param to dev failed");
      return ret;
    }
  }
  // Reached only when each inner sync has succeeded; after a failure the old intermediates stay.
  intermediates_.Clear();
  return VQN_OK;
}

int VqnSeparableConv::SyncParamToDev(const VqnResourcePtr& resource) {
  // Only the convolutions are synced per resource; the activation and the intermediate tensors are
  // left as they are.
  for (auto* conv : {_dwconv.get(), _ptconv.get()}) {
    if (!conv) continue;
    if (int ret = conv->SyncParamToDev(resource); ret != VQN_OK) {
      VQN_LOGE(kTag, "sync param to dev failed");
      return ret;
    }
  }
  return VQN_OK;
}

int VqnSeparableConv::Clear() {
  for (VqnLayer* inner : {static_cast<VqnLayer*>(_dwconv.get()), static_cast<VqnLayer*>(_prelu.get()),
                          static_cast<VqnLayer*>(_clip.get()), static_cast<VqnLayer*>(_ptconv.get())})
    if (inner) inner->Clear();
  intermediates_.Clear();
  return VQN_OK;
}

int VqnSeparableConv::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  if (!_dwconv || !_ptconv || !Activation()) {
    VQN_LOGE(kTag, "Do not support %s activation for now", activation_type.c_str());
    return VQN_ERR_NOT_SUPPORTED;
  }
  // A preparation pass replaces the tensors and shapes them; a later run on the same resource asks
  // without fresh and gets those same tensors back.
  VqnTensorList tensors = intermediates_.For(resource, prepare_only);
  VqnTensorList dw_outputs{tensors[0]}, act_outputs{tensors[1]};
  int ret = _dwconv->Forward(resource, prepare_only, inputs, dw_outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "forward conv failed");
    return ret;
  }
  if ((ret = Activation()->Forward(resource, prepare_only, dw_outputs, act_outputs)) != VQN_OK) {
    VQN_LOGE(kTag, _prelu ? "forward prelu failed" : "forward clip failed");
    return ret;
  }
  // The last step writes straight into the caller's outputs, so two intermediates are enough for
  // three layers.
  return _ptconv->Forward(resource, prepare_only, act_outputs, outputs);
}

int VqnSeparableConv::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) {
  VQN_LOGE(kTag, "This layer don't support ForwardInplace mode");
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnSeparableConv::GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (!_dwconv || !_ptconv) return VQN_ERR_INTERNAL;
  // The second convolution works on what the first gives, so its own padding, kernel and stride count too.
  VqnBlobDimension_ first{};
  int ret = _dwconv->GetOutputblobDimension(index, first, inputs);
  if (ret != VQN_OK) return ret;
  // Carries only a shape to the second convolution; no data is generated for it. The activation is
  // not asked, as it is taken to keep the shape. SetDimension wants width before height.
  auto between = std::make_shared<VqnTensor>();
  between->SetDimension(first.n, first.w, first.h, first.c);
  return _ptconv->GetOutputblobDimension(index, dimension, {between});
}

}  // namespace vqn
