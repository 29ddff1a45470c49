#pragma once

#include <memory>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/data/buff.h"

// One factory per data type: each empties the handle, stores a new uninitialised buffer in it and returns 0.
// The GPU kinds exist in no form here: their factories empty the handle and return 3.
namespace vqn {

using VqnBuffFactory = int (*)(std::shared_ptr<VqnBuff>& buffer);

int createVqnBuffFp32(std::shared_ptr<VqnBuff>& buffer);
int createVqnBuffFp32x16(std::shared_ptr<VqnBuff>& buffer);
int createVqnBuffFp32Nc4hw4(std::shared_ptr<VqnBuff>& buffer);
int createVqnBuffInt8(std::shared_ptr<VqnBuff>& buffer);
int createVqnBuffNhwc4UInt8(std::shared_ptr<VqnBuff>& buffer);
int createVqnBuffNhwcFp32(std::shared_ptr<VqnBuff>& buffer);
int createVqnBuffUint8Raw(std::shared_ptr<VqnBuff>& buffer);
// Every GPU data type's factory.
int createVqnBuffUnsupported(std::shared_ptr<VqnBuff>& buffer);

// The factory of a data type, or null for a type without a buffer class.
VqnBuffFactory BuffFactoryFor(int32_t type);

}  // namespace vqn
