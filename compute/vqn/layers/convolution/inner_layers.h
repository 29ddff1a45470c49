#pragma once

#include <istream>
#include <memory>
#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// The inner layers of a composite convolution layer, in their fixed order: the convolution first, then layers that
// work in place on its output. Each operation walks them in that order, gives each the composite's network (which
// knows only the composite) and stops at the first failure, logging which inner layer failed.
namespace vqn {

class VqnInnerLayers {
 public:
  struct Inner {
    VqnLayerPtr layer;
    const char* role;  // "conv", "clip", ... as the messages name it
  };

  void Reset() { layers_.clear(); }
  void Add(VqnLayerPtr layer, const char* role) { layers_.push_back({std::move(layer), role}); }
  const std::vector<Inner>& layers() const { return layers_; }

  int LoadParamJson(const char* tag, const std::string& owner_name, const Json::Value& description);
  // The line form: each layer takes its tokens from the front of the one list.
  int LoadParam(const char* tag, const std::string& owner_name, VqnTokenList& tokens);
  int LoadBin(const char* tag, const std::weak_ptr<VqnNet>& net, std::istream& weights);
  int SyncParamToDev(const char* tag, const std::weak_ptr<VqnNet>& net);
  int Clear();
  // The first layer out of place from `inputs` into `outputs`, the others in place on `outputs`.
  int Forward(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs);
  // The layers from `first` on, in place on `tensors`.
  int ForwardInplace(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors,
                     size_t first);

 private:
  std::vector<Inner> layers_;
};

}  // namespace vqn
