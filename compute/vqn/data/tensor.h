#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/data/requirement.h"

// One blob of a net: four sizes and one buffer per data type, a set of which holds the current values.
// Layers use it in a fixed pattern: for each input GenerateData with conversion and GetDataBuff2Read; for each output
// SetDimension, GenerateData without conversion and GetDataBuff2Write.
namespace vqn {

class VqnBuff;
class VqnRTResource;

class VqnTensor : public std::enable_shared_from_this<VqnTensor> {
 public:
  VqnTensor();

  int SetDimension(int32_t n, int32_t w, int32_t h, int32_t c);
  int GenerateData(const std::shared_ptr<VqnRTResource>& resource, int32_t type, bool convert);
  int SyncFromCustomBuff(const std::shared_ptr<VqnRTResource>& resource, int32_t type, int32_t custom_type,
                         const void* src);
  int SyncToCustomBuff(const std::shared_ptr<VqnRTResource>& resource, int32_t custom_type, void* dst);
  int GetDataBuff(int32_t type, std::shared_ptr<VqnBuff>& out);
  int GetDataBuff2Read(int32_t type, std::shared_ptr<VqnBuff>& out);
  // Copies first when someone else also holds the buffer; the type becomes the only valid one.
  int GetDataBuff2Write(int32_t type, std::shared_ptr<VqnBuff>& out);
  int MarkValid(int32_t type);
  int Invalide();
  bool IsDataTypeValid(int32_t type) const;
  int RecycleBuff();
  int ClearReuseMemory();
  int SyncFromTensor(const std::shared_ptr<VqnTensor>& src);
  // Takes the sizes of `src` and shares its buffers, so that both name the same memory (layers that pass their
  // input on unchanged).
  void ShareFrom(const VqnTensor& src);
  int CalcRequirement(int32_t type, VqnCalcResourceRequirement& requirement);

  std::set<int32_t> valid_types;
  std::vector<std::shared_ptr<VqnBuff>> buffers;
  int32_t n = -1;
  int32_t w = -1;
  int32_t h = -1;
  int32_t c = -1;

 private:
  bool Sized() const { return n >= 0 && w >= 0 && h >= 0 && c >= 0; }
  static bool KnownType(int32_t type) { return type >= 0 && type < VQN_DATA_TYPE_COUNT; }
};

}  // namespace vqn
