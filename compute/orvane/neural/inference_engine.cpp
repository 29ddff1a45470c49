/*
 * Builds and runs engines of the inference library for the speech models. RecurrentEngine::Open
 * installs a log bridge, settles the running mode, makes a context and then an engine described by
 * an EngineRequest, and reads the output dimensions. Run and ClearState then work on that engine,
 * and the destructor releases whatever Open got as far as making. The log function belongs to the
 * whole library, so engines that are open together share it.
 */
#include "compute/orvane/neural/inference_engine.h"

#include <algorithm>
#include <cstdio>

#include "compute/orvane/base/clocks.h"
#include "compute/orvane/base/log.h"
#include "compute/vqn/api/vqn_api.h"
#include "compute/vqn/base/log.h"

namespace orvane::inference {

// `mode` is both input and result: an unsupported mode is replaced by −1 and still returns 0, so
// only a failed query counts as an error.
int ChooseRunningMode(int* mode, const char* tag) {
  if (*mode == -1) return 0;
  int32_t supported = 0;
  if (const int result = MISTRA_VqnIsSupportModelRunningMode(*mode, &supported)) return result;
  if (!supported) {
    ORVANE_LOG(tag, "VQN is not support running mode %d, will switch to default mode\n", *mode);
    *mode = -1;
  }
  return 0;
}

EngineRequest::EngineRequest(const VqnBlobDimension_& input, const char* output, const char* weights_file,
                             const char* description_file, const char* table_file, int running_mode)
    : EngineRequest({Blob{"Input_0_0", input}}, {output}, weights_file, description_file, table_file, running_mode) {}

EngineRequest::EngineRequest(std::initializer_list<Blob> inputs, std::initializer_list<const char*> outputs,
                             const char* weights_file, const char* description_file, const char* table_file,
                             int running_mode) {
  // Blobs beyond kMaxBlobs are dropped without an error. Only the name pointers are stored, so the
  // strings must live as long as the request is used.
  int count = 0;
  for (const Blob& blob : inputs) {
    if (count == kMaxBlobs) break;
    input_names[count] = blob.name;
    input_dims[count++] = blob.dims;
  }
  param.input_count = count;
  count = 0;
  for (const char* name : outputs) {
    if (count == kMaxBlobs) break;
    output_names[count++] = name;
  }
  param.output_count = count;
  param.model_file = description_file;
  param.weights_file = weights_file;
  param.table_file = table_file;
  // Passing a table file is what marks the weights as int8; without one they are taken as not
  // quantised.
  param.is_int8_weights = table_file != nullptr;
  param.input_names = input_names;
  param.output_names = output_names;
  param.enable_inplace = 1;
  param.input_dims = input_dims;
  param.running_mode = running_mode;
  param.input_data_type = VQN_FP32_NCHW;
  param.output_data_type = VQN_FP32_NCHW;
}

template <int kLine>
void VqnLogFuncORVANE2(int32_t level, const char*, const char* line, va_list) {
  if (level < 1 || level > 3 || line == nullptr) return;
  constexpr size_t kBytes = 512;
  char text[kBytes + 1] = {};
  // At most 511 characters are kept. The line is passed as an argument to "%s", so a percent sign
  // in it is printed, not interpreted.
  std::snprintf(text, kBytes, "%s", line);
  MISTRA_vqn_log_write("vqn", kLine, kLogInfo, 0, "%s", text);
}

// The template body is visible only in this source file, so a model using another line number
// needs its own instantiation here or it will not link.
template void VqnLogFuncORVANE2<50>(int32_t, const char*, const char*, va_list);
template void VqnLogFuncORVANE2<51>(int32_t, const char*, const char*, va_list);
template void VqnLogFuncORVANE2<54>(int32_t, const char*, const char*, va_list);

// The engine was created inside the context and so goes first. The bridge is removed last, which
// lets messages from both teardown calls still reach the log.
RecurrentEngine::~RecurrentEngine() {
  if (engine_ != nullptr) MISTRA_VqnModelEngineDestroy(engine_);
  if (context_ != nullptr) MISTRA_VqnUninitialize(context_);
  if (bridged_) MISTRA_VqnSetLogFunc(nullptr);
}

// Call it once per object: the handles are written without releasing earlier ones.
int RecurrentEngine::Open(const char* tag, LogBridge bridge, std::initializer_list<Blob> inputs,
                          std::initializer_list<const char*> outputs, const char* description_file,
                          const char* weights_file, const char* table_file, int running_mode, int* results,
                          VqnBlobDimension_* output_dims) {
  // Installed ahead of the other library calls so that their messages are already bridged;
  // `bridged_` makes the destructor remove it even if a later step fails.
  MISTRA_VqnSetLogFunc(bridge);
  bridged_ = true;
  // Writes `results` on failure only; after a successful Open it holds whatever the caller put
  // there.
  const auto fail = [results](int result) {
    if (results != nullptr) *results = result;
    return result;
  };
  if (const int result = ChooseRunningMode(&running_mode, tag)) {
    ORVANE_LOG(tag, "VqnIsSupportModelRunningMode err %d", result);
    return fail(result);
  }

  VqnInitParam_* init = nullptr;
  if (table_file == nullptr) ORVANE_LOG(tag, "vqn quant: 0");
  int result = MISTRA_VqnGetInitParam4CPU(0, &init);
  if (result == 0) {
    init->parallel_task_count = 0;  // Runs on the caller's thread.
    result = MISTRA_VqnInitialize(init, &context_);
  }
  if (table_file != nullptr) {
    if (result != 0 || context_ == nullptr) ORVANE_LOG(tag, "lstm vqn init fail,ret:%d", result);
    if (result == 0) ORVANE_LOG(tag, "vqn quant: 1");
  }
  // The library gives a context whenever it succeeds; without one there is nothing to build the engine in.
  if (result == 0 && context_ == nullptr) result = VQN_ERR_INVALID_PARAM;
  if (result != 0) return fail(result);

  // A named object because `param` points into it and has to stay valid throughout the creation
  // call.
  const EngineRequest request(inputs, outputs, weights_file, description_file, table_file, running_mode);
  ORVANE_LOG(tag, "init vqn version %s\n", MISTRA_VqnGetVersion());
  // A failed creation may still hand back an engine, which the destructor then releases.
  if ((result = MISTRA_VqnModelEngineCreate(context_, &request.param, &engine_)) != 0) {
    ORVANE_LOG(tag, "VqnModelEngineCreate fail!");
    return fail(result);
  }
  // `output_dims` needs one entry per name in `outputs`, filled in the same order; a failure part
  // way leaves the earlier entries set.
  int index = 0;
  for (const char* name : outputs) {
    if ((result = MISTRA_VqnModelEngineGetBlobDimension(engine_, name, &output_dims[index++])) != 0) {
      ORVANE_LOG(tag, "VqnModelEngineGetBlobDimension fail!");
      return fail(result);
    }
  }
  return 0;
}

int RecurrentEngine::Run(const char* tag, void** inputs, void** outputs, uint64_t* cost) {
  const uint64_t start = MISTRA_dsp_get_timestamp();
  // Without an engine this gives VQN_ERR_NOT_INITED instead of calling the library. `cost` is
  // written in either case and must not be null.
  const int result = engine_ != nullptr ? MISTRA_VqnModelEngineDoProcess(engine_, inputs, outputs) : VQN_ERR_NOT_INITED;
  *cost = MISTRA_dsp_get_timestamp() - start;
  if (result != 0) ORVANE_LOG(tag, "VqnModelEngineDoProcess failed err:%d", result);
  return result;
}

void RecurrentEngine::ClearState() {
  // Drops what the engine carries between runs while keeping the engine itself; before a
  // successful Open there may be none, hence the test.
  if (engine_ != nullptr) MISTRA_VqnModelEngineClearCalcCache(engine_);
}

}  // namespace orvane::inference
