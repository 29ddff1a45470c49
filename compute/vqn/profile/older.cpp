#include "compute/vqn/layer/layer_registry.h"

// The teacher client's older build of the inference library: fewer layer types and no image engines.
vqn::VqnProfile vqn::ActiveProfile() { return kProfileOlder; }
