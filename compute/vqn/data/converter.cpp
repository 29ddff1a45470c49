/*
 * Fills a table from (source, destination) type pairs to conversion functions when the shared
 * instance is first used, and only looks pairs up afterwards.
 */
#include "compute/vqn/data/converter.h"

#include "compute/vqn/data/buff.h"

namespace vqn {

// VQN_FP32_NCHW is one side of each pair, so no entry links the other two layouts directly.
VqnDataConverter::VqnDataConverter() {
  functions_[{VQN_FP32_NCHW, VQN_FP32_NC4HW4}] = ConvertFp32ToFp32Nc4hw4;
  functions_[{VQN_FP32_NC4HW4, VQN_FP32_NCHW}] = ConvertFp32Nc4hw4ToFp32;
  functions_[{VQN_FP32_NCHW, VQN_FP32_NCHW_X16}] = ConvertFp32ToFp32x16;
  functions_[{VQN_FP32_NCHW_X16, VQN_FP32_NCHW}] = ConvertFp32x16ToFp32;
}

VqnDataConverter& VqnDataConverter::SharedInstance() {
  static VqnDataConverter converter;
  return converter;
}

bool VqnDataConverter::IsSupportConvertOperator(Pair pair) const { return functions_.count(pair) > 0; }

// A pair that is not in the table makes `at` throw std::out_of_range.
const VqnDataConverter::Function& VqnDataConverter::GetConvertFunction(Pair pair) const { return functions_.at(pair); }

}  // namespace vqn
