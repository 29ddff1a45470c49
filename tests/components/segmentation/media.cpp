// The media library of the segmentation stand-in, which the client loads but does not call.
#include "tests/components/segmentation/state.h"

VQN_EXPORT int VqnDoubleMediaLoaded() { return 1; }
