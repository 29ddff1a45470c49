#pragma once

#include <string>

#include "compute/vqn/api/vqn_types.h"

namespace vqn {

// The mode whose name is exactly `name`; 29 (with an error line) for any other text.
VqnRunningMode_ String2RunningMode(const std::string& name);
bool IsInt8RunningMode(int32_t mode);
bool IsWtInt8ActFp32RunningMode(int32_t mode);
bool IsUint8RunningMode(int32_t mode);
bool IsGpuRunningMode(int32_t mode);
// The short text of a mode in dump paths; "general" for modes without one.
std::string GetRunningModeIdentifier(int32_t mode);

}  // namespace vqn
