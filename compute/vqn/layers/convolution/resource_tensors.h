#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "compute/vqn/layer/vqn_layer.h"

// Scratch tensors a layer keeps for each run-time resource (a bordered input, intermediate results). Workers running
// one layer on their own resources look their tensors up at the same time, so the map is locked; the tensors
// themselves belong to their resource's worker alone.
namespace vqn {

class VqnResourceTensors {
 public:
  explicit VqnResourceTensors(size_t count) : count_(count) {}

  // The resource's tensors, made on first use, again for a resource that has gone, and afresh when `fresh`.
  VqnTensorList For(const VqnResourcePtr& resource, bool fresh = false);
  void Clear();

 private:
  struct Entry {
    std::weak_ptr<VqnRTResource> resource;
    VqnTensorList tensors;
  };

  size_t count_;
  std::mutex mutex_;
  std::map<const VqnRTResource*, Entry> entries_;
};

}  // namespace vqn
