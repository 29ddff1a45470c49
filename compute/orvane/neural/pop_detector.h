#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "compute/orvane/signal/pop_features.h"
#include "compute/vqn/api/vqn_engine_api.h"

// The microphone-pop detector: a convolutional network on the inference library, cut into six sub-models so that no
// block carries more than one of them. It reads one second of log filter-bank energies with their first and second
// differences, and decides once per pass whether that second held pops.
struct CnnMicPopDetector;
using ACpredictor = CnnMicPopDetector;

// Null unless all six sub-models (their weights and descriptions, in stage order) load with the stated shapes.
CnnMicPopDetector* MISTRA_CnnMicPopDetector_create(const char* weights1, const char* description1, const char* weights2,
                                                   const char* description2, const char* weights3,
                                                   const char* description3, const char* weights4,
                                                   const char* description4, const char* weights5,
                                                   const char* description5, const char* weights6,
                                                   const char* description6);
int MISTRA_CnnMicPopDetector_destroy(CnnMicPopDetector* detector);

// `ring` holds 100 frames of 160 samples. State 0 measures frame `index` (and gives 3); states 1 to 5 run that
// sub-model (3); state 6 runs the last and decides: 0 for pops, 1 for none. 4 for another state, 5 without detector.
int MISTRA_CnnMicPopDetector_run(CnnMicPopDetector* detector, const int16_t* ring, int state, int index);
// The pop probability of the last decision.
float MISTRA_CnnMicPopDetector_score(const CnnMicPopDetector* detector);

// One context and engine for a sub-model with one input "Input_0_0" of `input` and one output `blob` of `output`.
int MISTRA_vqn_model_create(VqnEngineHandle* engine, VqnContextHandle* context, const VqnBlobDimension_& input,
                            const VqnBlobDimension_& output, const char* weights_file, const char* description_file,
                            const char* table_file, int running_mode, const char* blob);

extern const char* const MISTRA_output_blob_relu00;
extern const char* const MISTRA_output_blob_relu10;
extern const char* const MISTRA_output_blob_softmax;
