#include "compute/vqn/layer/layer_registry.h"

// The inference library of the lite client: every layer type and both image engines.
vqn::VqnProfile vqn::ActiveProfile() { return kProfileCurrent; }
