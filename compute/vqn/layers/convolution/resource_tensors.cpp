/*
 * Finds or makes a resource's tensors under the lock and returns a copy of the list of shared
 * pointers.
 */
#include "compute/vqn/layers/convolution/resource_tensors.h"

#include "compute/vqn/data/tensor.h"

namespace vqn {

VqnTensorList VqnResourceTensors::For(const VqnResourcePtr& resource, bool fresh) {
  std::lock_guard lock(mutex_);
  Entry& entry = entries_[resource.get()];
  // A new resource can get the address of one that has gone, so the weak pointer is compared as
  // well as the key.
  if (fresh || entry.tensors.size() != count_ || entry.resource.lock() != resource) {
    entry.resource = resource;
    entry.tensors.clear();
    for (size_t i = 0; i < count_; ++i) entry.tensors.push_back(std::make_shared<VqnTensor>());
  }
  return entry.tensors;
}

void VqnResourceTensors::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace vqn
