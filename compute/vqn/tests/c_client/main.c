/* A plain C caller of the inference library: loads the branching test net from a file (any form) or describes it in
 * memory, runs it once on a fixed input and prints both outputs, one value a line.
 * Usage: vqn_c_client MODEL_FILE | vqn_c_client --memory */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "compute/vqn/api/vqn_engine_api.h"

/* Enum constants are constant expressions in C, so they can size the arrays in main. A plane has
   15 values, the input 90, and each output 60, as both Fetch layers yield 2 channels. */
enum { kImages = 2, kChannels = 3, kHeight = 3, kWidth = 5 };
enum { kPlane = kHeight * kWidth, kInputs = kImages * kChannels * kPlane, kOutputs = kImages * 2 * kPlane };

/* "lo" takes 2 channels from channel 0 and "hi" the rest from channel 1, so channel 1 goes to
   both. The names given last are the ones main asks for as outputs. Returns NULL when no
   description can be had. */
static VqnModelDescHandle DescribeNet(void) {
  VqnModelDescHandle desc = NULL;
  const char* data[] = {"data"};
  const char* lo_params[] = {"0", "2"};
  const char* hi_params[] = {"1", "-1"};
  if (MISTRA_VqnGetModelDesc(&desc) != VQN_OK) return NULL;
  MISTRA_VqnModelDescAddLayer(desc, "Input", 0, NULL, 1, data, 0, NULL, "data");
  MISTRA_VqnModelDescAddLayer(desc, "Fetch", 2, lo_params, 1, data, 0, NULL, "lo");
  MISTRA_VqnModelDescAddLayer(desc, "Fetch", 2, hi_params, 1, data, 0, NULL, "hi");
  return desc;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s MODEL_FILE | --memory\n", argv[0]);
    return 2;
  }
  VqnInitParam_* init = NULL;
  VqnContextHandle context = NULL;
  if (MISTRA_VqnGetInitParam4CPU(0, &init) != VQN_OK) return 1;
  init->parallel_task_count = 0;
  int ret = MISTRA_VqnInitialize(init, &context);
  if (ret != VQN_OK) {
    fprintf(stderr, "initialize: %d\n", ret);
    return 1;
  }

  const char* inputs[] = {"data"};
  const char* outputs[] = {"lo", "hi"};
  VqnBlobDimension_ dims = {kImages, kChannels, kHeight, kWidth};
  VqnModelEngineParam_ param;
  /* Fields not set below stay zero or null. */
  memset(&param, 0, sizeof param);
  /* The argument picks one source, the file or the description, and the other pointer is null. */
  int memory = strcmp(argv[1], "--memory") == 0;
  param.model_file = memory ? NULL : argv[1];
  param.model_desc = memory ? DescribeNet() : NULL;
  param.input_names = inputs;
  param.input_count = 1;
  param.output_names = outputs;
  param.output_count = 2;
  param.enable_inplace = 1;
  param.input_dims = &dims;
  param.running_mode = VQNRUNNINGMODE_DEFAULT;
  param.input_data_type = VQN_FP32_NCHW;
  param.output_data_type = VQN_FP32_NCHW;

  VqnEngineHandle engine = NULL;
  ret = MISTRA_VqnModelEngineCreate(context, &param, &engine);
  if (ret != VQN_OK) {
    fprintf(stderr, "create: %d\n", ret);
    /* The handle began as NULL, so it is destroyed only if the failed call set it, and before its
       context. */
    if (engine) MISTRA_VqnModelEngineDestroy(engine);
    MISTRA_VqnUninitialize(context);
    return 1;
  }
  float input[kInputs];
  float lo[kOutputs];
  float hi[kOutputs];
  /* Runs from -7 to 15.25 in quarters, which floats hold exactly, so a test can rebuild the same
     input. */
  for (int i = 0; i < kInputs; ++i) input[i] = (float)i * 0.25f - 7.0f;
  /* Buffers stand in the same order as the input and output names above. */
  void* in[] = {input};
  void* out[] = {lo, hi};
  ret = MISTRA_VqnModelEngineDoProcess(engine, in, out);
  if (ret != VQN_OK) fprintf(stderr, "run: %d\n", ret);
  /* The result is tested in the loop condition, so a failed run prints nothing and still reaches
     the clean-up. Nine significant digits bring a float back exactly. */
  for (int i = 0; ret == VQN_OK && i < kOutputs; ++i) printf("%.9g\n", lo[i]);
  for (int i = 0; ret == VQN_OK && i < kOutputs; ++i) printf("%.9g\n", hi[i]);
  MISTRA_VqnModelEngineDestroy(engine);
  MISTRA_VqnUninitialize(context);
  return ret == VQN_OK ? 0 : 1;
}
