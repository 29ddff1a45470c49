#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "compute/vqn/api/vqn_types.h"

// The process-wide table of functions that fill a buffer of one data type from a buffer of another.
namespace vqn {

class VqnBuff;
class VqnRTResource;

class VqnDataConverter {
 public:
  using Pair = std::pair<VqnDataType_, VqnDataType_>;  // source, destination
  using Function =
      std::function<int(std::shared_ptr<VqnRTResource>, std::shared_ptr<VqnBuff> dst, std::shared_ptr<VqnBuff> src)>;

  static VqnDataConverter& SharedInstance();
  bool IsSupportConvertOperator(Pair pair) const;
  // Asked only for pairs that `IsSupportConvertOperator` confirms.
  const Function& GetConvertFunction(Pair pair) const;

 private:
  VqnDataConverter();
  std::map<Pair, Function> functions_;
};

}  // namespace vqn
