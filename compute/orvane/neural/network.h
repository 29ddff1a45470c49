#pragma once

#include <cstdint>

#include "compute/orvane/base/handle.h"

// A small feed-forward or recurrent network read from one file (a text description, then raw weights) and run one
// feature vector at a time. Recurrent state starts at zero and is kept from run to run; reopen to start again.
// A network serves one thread at a time.
struct nn_network;

// Null for a missing, malformed, truncated or oversized file, or one whose layer sizes do not fit together.
nn_network* MISTRA_orvane_nn_open(const char* path);
// Reads NetworkInputSize values and writes NetworkOutputSize. A null network does nothing.
void MISTRA_orvane_nn_run(nn_network* network, const float* input, float* output);
void MISTRA_orvane_nn_close(nn_network* network);

namespace orvane {

using Network = Handle<nn_network, MISTRA_orvane_nn_close>;

// The width of the caller's arrays: the first layer's input and the last layer's units.
int NetworkInputSize(const nn_network* network);
int NetworkOutputSize(const nn_network* network);

}  // namespace orvane
