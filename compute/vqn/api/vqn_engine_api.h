#ifndef COMPUTE_VQN_API_VQN_ENGINE_API_H
#define COMPUTE_VQN_API_VQN_ENGINE_API_H

/* Model engines: load one model into a context and run it. Plain C. */

#include <stdbool.h>
#include <stdint.h>

#include "compute/vqn/api/vqn_api.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* VqnModelDescHandle;

/* Caller-owned; read only while the engine is created. A model description and an extra block pass to the engine. */
typedef struct VqnModelEngineParam_ {
  uint32_t training_tool; /* 0 means 2; 4 and above are refused */
  const char* model_file;
  const char* weights_file;
  const char* table_file;
  const char* hyper_param_file;
  bool is_int8_weights;
  const char** input_names;
  int32_t input_count;
  const char** output_names;
  int32_t output_count;
  uint32_t enable_inplace; /* 1 allows layers to compute in place */
  const VqnBlobDimension_* input_dims;
  int32_t running_mode;
  int32_t input_data_type;
  int32_t output_data_type;
  VqnModelDescHandle model_desc;
  const char* model_name;
  void* extra_param;
} VqnModelEngineParam_;

int MISTRA_VqnModelEngineCreate(VqnContextHandle context, const VqnModelEngineParam_* param, VqnEngineHandle* engine);
int MISTRA_VqnModelEngineDestroy(VqnEngineHandle engine);
/* One caller buffer per input and per output name, in name order, in the param's data types. */
int MISTRA_VqnModelEngineDoProcess(VqnEngineHandle engine, void** inputs, void** outputs);
int MISTRA_VqnModelEngineGetBlobDimension(VqnEngineHandle engine, const char* blob, VqnBlobDimension_* dimension);
int MISTRA_VqnModelEngineConfig(VqnEngineHandle engine, const char* layer, const char* value);
int MISTRA_VqnModelEngineClearCalcCache(VqnEngineHandle engine);
int MISTRA_VqnModelEngineIsModelAvailable(VqnContextHandle context, const VqnModelEngineParam_* param,
                                          int32_t* available, int32_t* parallel_limit);

/* In-memory descriptions. */
int MISTRA_VqnGetModelDesc(VqnModelDescHandle* desc);
int MISTRA_VqnAddModelFileDesc(VqnModelDescHandle desc, const char* first, const char* second);
int MISTRA_VqnModelDescAddLayer(VqnModelDescHandle desc, const char* type, int32_t param_count,
                                const char* const* params, int32_t bottom_count, const char* const* bottoms,
                                int32_t consumer_count, const char* const* consumers, const char* name);
int MISTRA_VqnModelDescAddLayerWithBin(VqnModelDescHandle desc, const char* type, int32_t param_count,
                                       const char* const* params, int32_t bin_length, const uint8_t* bin,
                                       int32_t bottom_count, const char* const* bottoms, int32_t consumer_count,
                                       const char* const* consumers, const char* name);

#ifdef __cplusplus
}
#endif

#endif
