/*
 * Forwards a composite layer's operations either to inner_, which walks all the inner layers, or
 * to _conv alone. Loading weights, running and clearing concern every inner layer; shape, resource
 * needs and per-resource preparation are asked of the convolution. A subclass calls
 * StartInnerLayers before adding its own layers, which keeps the convolution first.
 */
#include "compute/vqn/layers/convolution/conv_composite.h"

#include "compute/vqn/base/log.h"

namespace vqn {

int VqnConvComposite::CreateHelperConv(std::shared_ptr<VqnConvolution>& helper) {
  helper = std::make_shared<VqnConvolution>();
  return VQN_OK;
}

void VqnConvComposite::StartInnerLayers() {
  inner_.Reset();
  // The virtual hook lets a subclass supply another convolution; it must leave _conv set, as the
  // next line dereferences it.
  CreateHelperConv(_conv);
  _conv->layer_type = "Convolution";
  inner_.Add(_conv, "conv");
}

int VqnConvComposite::LoadBin(std::istream& weights) { return inner_.LoadBin(tag_, owner_net, weights); }

int VqnConvComposite::SyncParamToDev() { return inner_.SyncParamToDev(tag_, owner_net); }

int VqnConvComposite::SyncParamToDev(const VqnResourcePtr& resource) {
  // With no convolution made yet there is nothing to prepare, which counts as success; the two
  // queries below report an error instead.
  if (!_conv) return VQN_OK;
  int ret = _conv->SyncParamToDev(resource);
  if (ret != VQN_OK) VQN_LOGE(tag_, "sync param to dev failed");
  return ret;
}

int VqnConvComposite::Clear() { return inner_.Clear(); }

int VqnConvComposite::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  return inner_.Forward(tag_, resource, prepare_only, inputs, outputs);
}

int VqnConvComposite::GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs,
                                                 VqnTensorList& outputs, bool in_place,
                                                 VqnCalcResourceRequirement& requirement) {
  if (!_conv) return VQN_ERR_INTERNAL;
  int ret = _conv->GetCalcResourceRequirement(resource, inputs, outputs, in_place, requirement);
  if (ret != VQN_OK) VQN_LOGE(tag_, "_conv->GetCalcResourceRequirement failed, ret:%d", ret);
  return ret;
}

int VqnConvComposite::GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  return _conv ? _conv->GetOutputblobDimension(index, dimension, inputs) : VQN_ERR_INTERNAL;
}

}  // namespace vqn
