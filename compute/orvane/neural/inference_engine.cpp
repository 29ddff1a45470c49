#include "compute/orvane/neural/inference_engine.h"

#include "compute/orvane/base/log.h"

namespace orvane::inference {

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
    : output_names{output}, input_dims(input) {
  param.model_file = description_file;
  param.weights_file = weights_file;
  param.table_file = table_file;
  param.is_int8_weights = table_file != nullptr;
  param.input_names = input_names;
  param.input_count = 1;
  param.output_names = output_names;
  param.output_count = 1;
  param.enable_inplace = 1;
  param.input_dims = &input_dims;
  param.running_mode = running_mode;
  param.input_data_type = VQN_FP32_NCHW;
  param.output_data_type = VQN_FP32_NCHW;
}

}  // namespace orvane::inference
