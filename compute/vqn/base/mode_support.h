#pragma once

#include "compute/vqn/api/vqn_types.h"

// Which running modes a model may use on this machine, why not, and the defaults the negative modes resolve to.
namespace vqn {

class VqnContext;

// The built-in decision, without configuration. 2 for a mode above 28.
int IsSupportRunningModeInner(int32_t mode, VqnUnsupportedCode_* reason);
VqnRunningMode_ GetDefaultRunningMode(VqnContext* context);
VqnRunningMode_ GetINT8DefaultRunningMode(VqnContext* context);
VqnRunningMode_ GetWtsInt8ActFp32DefaultRunningMode(VqnContext* context);
bool IsEnableMemReuse();

}  // namespace vqn
