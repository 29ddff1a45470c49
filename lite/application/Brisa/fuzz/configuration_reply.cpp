/*
 * Hands raw bytes over as a common pairs reply, then looks up one number and one list.
 */
#include "lite/application/Brisa/util/csc/common_pairs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Zuz::CSC::OnCommonPairsReply({reinterpret_cast<const char*>(data), size});
  unsigned number = 0;
  std::vector<QString> list;
  Zuz::CSC::GetCommonPairValue("a", number);
  Zuz::CSC::GetCommonPairStrArray("b", list);
  return 0;
}
