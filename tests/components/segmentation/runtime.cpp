// The runtime of the segmentation stand-in: parameters and a context, and the log sink, which hears one line that
// the client drops and one that it keeps.

#include "lite/application/Brisa/module/core/VideoRoom/AVVirtualBkg/vqn_entry_points.h"
#include "tests/components/segmentation/state.h"

namespace {

int s_params = 0;
int s_contexts = 0;
Vqn::LogFunc s_log = nullptr;

}  // namespace

VQN_EXPORT int VQNGetInitParam4CPU(int, void** params) {
  *params = &s_params;
  return 0;
}

VQN_EXPORT int VQNGetInitParam4D3D(int, int, int, void**) { return 3; }

VQN_EXPORT int VQNInitialize(void* params, void** context) {
  if (params != &s_params) return 4;
  ++s_contexts;
  *context = &s_contexts;
  if (s_log) {
    s_log(2, "segmentation stand-in: a quiet line");
    s_log(3, "segmentation stand-in: context made");
  }
  return 0;
}

VQN_EXPORT int VQNUninitialize(void* context) {
  if (context != &s_contexts) return 5;
  --s_contexts;
  return 0;
}

VQN_EXPORT int VQNSetLogFuncSimple(Vqn::LogFunc log) {
  s_log = log;
  return 0;
}

// How many contexts live.
VQN_EXPORT int VqnDoubleLiveContexts() { return s_contexts; }
