#pragma once

#include <memory>
#include <string>

#include "compute/vqn/net/calc_trace.h"

// Looking into tensors while debugging: text and binary dumps, and the log of a net's calculation order.
namespace vqn {

class VqnRTResource;
class VqnTensor;

void DumpTraceOrder(const VqnCalcGraph& graph);
void DumpTensor(VqnTensor* tensor);
void DumpTensor2File(const std::shared_ptr<VqnTensor>& tensor, const std::string& path);
void DumpTensor2File(const std::shared_ptr<VqnRTResource>& resource, const std::shared_ptr<VqnTensor>& tensor,
                     const std::string& path);
// Dense caller memory in the text layout.
void SaveTensor(const std::string& path, const float* data, int32_t n, int32_t c, int32_t w, int32_t h);
void SaveTensor(const std::string& path, const unsigned char* data, int32_t n, int32_t c, int32_t w, int32_t h);
void DumpFp32Tensor2Bin(const std::shared_ptr<VqnTensor>& tensor, const std::string& path);
void DumpInt8Tensor2Bin(const std::shared_ptr<VqnTensor>& tensor, const std::string& path);
void DumpDeQuantFp32Tensor2Bin(const std::shared_ptr<VqnTensor>& tensor, float scale, const std::string& path);

}  // namespace vqn
