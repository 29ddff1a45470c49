#pragma once

#include <cstdarg>
#include <cstdint>
#include <initializer_list>

#include "compute/vqn/api/vqn_engine_api.h"

// What the models on the inference library share: the choice of a running mode, the request for an engine with float
// inputs and outputs, and the engine of a recurrent model with its own context.
namespace orvane::inference {

// −1 is the library's default. A mode the library cannot run falls back to it, logged under `tag`; a failed query
// gives its code.
int ChooseRunningMode(int* mode, const char* tag);

struct Blob {
  const char* name;
  VqnBlobDimension_ dims;
};

// The parameters of an engine; they point into this object, which must outlive the engine's creation.
struct EngineRequest {
  static constexpr int kMaxBlobs = 2;

  // One input "Input_0_0".
  EngineRequest(const VqnBlobDimension_& input, const char* output, const char* weights_file,
                const char* description_file, const char* table_file, int running_mode);
  EngineRequest(std::initializer_list<Blob> inputs, std::initializer_list<const char*> outputs,
                const char* weights_file, const char* description_file, const char* table_file, int running_mode);
  EngineRequest(const EngineRequest&) = delete;
  EngineRequest& operator=(const EngineRequest&) = delete;

  const char* input_names[kMaxBlobs] = {};
  const char* output_names[kMaxBlobs] = {};
  VqnBlobDimension_ input_dims[kMaxBlobs] = {};
  VqnModelEngineParam_ param{};
};

inline long long Count(const VqnBlobDimension_& d) { return static_cast<long long>(d.n) * d.c * d.h * d.w; }

// The inference library's log lines, handed on to the speech engine's log as text (never as a format), levels 1 to 3.
// The line number tells the installing model apart.
template <int kLine>
void VqnLogFuncORVANE2(int32_t level, const char* module, const char* line, va_list args);

// The engine of a recurrent model, on a context of its own whose work runs on the caller's thread. While one is open
// the inference library's log reaches the speech engine's; closing any of them stops it for all.
class RecurrentEngine {
 public:
  using LogBridge = void (*)(int32_t, const char*, const char*, va_list);

  RecurrentEngine() = default;
  RecurrentEngine(const RecurrentEngine&) = delete;
  RecurrentEngine& operator=(const RecurrentEngine&) = delete;
  ~RecurrentEngine();

  // Installs `bridge`, chooses the mode, makes the context and the engine and asks each output's dimensions into
  // `output_dims`, logging every failure under `tag` as the speech engine's models do. Returns 0 or the library's
  // code, which also goes to `results` when given.
  int Open(const char* tag, LogBridge bridge, std::initializer_list<Blob> inputs,
           std::initializer_list<const char*> outputs, const char* description_file, const char* weights_file,
           const char* table_file, int running_mode, int* results, VqnBlobDimension_* output_dims);

  // One inference; the microseconds it took go to `cost`. A failure is logged under `tag`.
  int Run(const char* tag, void** inputs, void** outputs, uint64_t* cost);
  void ClearState();

 private:
  VqnContextHandle context_ = nullptr;
  VqnEngineHandle engine_ = nullptr;
  bool bridged_ = false;
};

}  // namespace orvane::inference
