/*
 * Drives a list of layers as if they were one, through loading, syncing, running and clearing. The
 * JSON loader shows the same description to each layer, while the line and weight loaders let each
 * consume its part of one shared source, so the order of Add calls must match the order of the
 * data.
 */
#include "compute/vqn/layers/convolution/inner_layers.h"

#include "compute/vqn/base/log.h"

namespace vqn {

int VqnInnerLayers::LoadParamJson(const char* tag, const std::string& owner_name, const Json::Value& description) {
  for (const Inner& inner : layers_) {
    int ret = inner.layer->LoadParamJson(description, true);
    if (ret != VQN_OK) {
      VQN_LOGE(tag, "load %s param failed", inner.role);
      return ret;
    }
    // Set after the load, so it replaces any name the load stored: owner "c1" and role "clip" give
    // "c1_clip".
    inner.layer->layer_name = owner_name + "_" + inner.role;
  }
  return VQN_OK;
}

int VqnInnerLayers::LoadParam(const char* tag, const std::string& owner_name, VqnTokenList& tokens) {
  for (const Inner& inner : layers_) {
    int ret = inner.layer->LoadParam(tokens, true);
    if (ret != VQN_OK) {
      VQN_LOGE(tag, "load %s param failed", inner.role);
      return ret;
    }
    inner.layer->layer_name = owner_name + "_" + inner.role;
  }
  return VQN_OK;
}

int VqnInnerLayers::LoadBin(const char* tag, const std::weak_ptr<VqnNet>& net, std::istream& weights) {
  for (const Inner& inner : layers_) {
    // Set before the load, so the layer already has its network while it reads.
    inner.layer->owner_net = net;
    int ret = inner.layer->LoadBin(weights);
    if (ret != VQN_OK) {
      VQN_LOGE(tag, "load %s bin failed", inner.role);
      return ret;
    }
  }
  return VQN_OK;
}

int VqnInnerLayers::SyncParamToDev(const char* tag, const std::weak_ptr<VqnNet>& net) {
  for (const Inner& inner : layers_) {
    inner.layer->owner_net = net;
    int ret = inner.layer->SyncParamToDev();
    if (ret != VQN_OK) {
      VQN_LOGE(tag, "sync param to dev failed");
      return ret;
    }
  }
  return VQN_OK;
}

// Results of the inner calls are ignored, and the layers stay in the list, unlike with Reset.
int VqnInnerLayers::Clear() {
  for (const Inner& inner : layers_) inner.layer->Clear();
  return VQN_OK;
}

int VqnInnerLayers::Forward(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                            VqnTensorList& outputs) {
  // Without this test an empty list would report success with the outputs never written.
  if (layers_.empty()) {
    VQN_LOGE(tag, "no inner layers");
    return VQN_ERR_INTERNAL;
  }
  for (size_t i = 0; i < layers_.size(); ++i) {
    const Inner& inner = layers_[i];
    int ret = i == 0 ? inner.layer->Forward(resource, prepare_only, inputs, outputs)
                     : inner.layer->ForwardInplace(resource, prepare_only, outputs);
    if (ret != VQN_OK) {
      VQN_LOGE(tag, "forward %s failed", inner.role);
      return ret;
    }
  }
  return VQN_OK;
}

int VqnInnerLayers::ForwardInplace(const char* tag, const VqnResourcePtr& resource, bool prepare_only,
                                   VqnTensorList& tensors, size_t first) {
  // With first at 1 the convolution is skipped and only the layers after it run; at or past the
  // end nothing runs and the result is VQN_OK.
  for (size_t i = first; i < layers_.size(); ++i) {
    int ret = layers_[i].layer->ForwardInplace(resource, prepare_only, tensors);
    if (ret != VQN_OK) {
      VQN_LOGE(tag, "forward %s failed", layers_[i].role);
      return ret;
    }
  }
  return VQN_OK;
}

}  // namespace vqn
