#pragma once

#include <cstdint>

namespace vqn {

// What a net, a layer or a tensor needs of tensor memory. Layers add their outputs' bytes into it.
struct VqnCalcResourceRequirement {
  uint64_t computed = 0;  // non-zero once worked out
  uint64_t tensorBytes = 0;
  uint64_t extra = 0;
};

}  // namespace vqn
