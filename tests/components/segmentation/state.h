#pragma once

// What the segmentation stand-in shares between its runtime and segmentation libraries: nothing; each keeps its own.
#define VQN_EXPORT extern "C" __attribute__((visibility("default")))
