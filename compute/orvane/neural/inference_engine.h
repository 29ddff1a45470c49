#pragma once

#include "compute/vqn/api/vqn_engine_api.h"

// What the models on the inference library share: the choice of a running mode, and the request for an engine with
// one float input "Input_0_0" and one float output.
namespace orvane::inference {

// −1 is the library's default. A mode the library cannot run falls back to it, logged under `tag`; a failed query
// gives its code.
int ChooseRunningMode(int* mode, const char* tag);

// The parameters of an engine; they point into this object, which must outlive the engine's creation.
struct EngineRequest {
  EngineRequest(const VqnBlobDimension_& input, const char* output, const char* weights_file,
                const char* description_file, const char* table_file, int running_mode);
  EngineRequest(const EngineRequest&) = delete;
  EngineRequest& operator=(const EngineRequest&) = delete;

  const char* input_names[1] = {"Input_0_0"};
  const char* output_names[1];
  VqnBlobDimension_ input_dims;
  VqnModelEngineParam_ param{};
};

inline long long Count(const VqnBlobDimension_& d) { return static_cast<long long>(d.n) * d.c * d.h * d.w; }

}  // namespace orvane::inference
