#ifndef COMPUTE_VQN_API_VQN_API_H
#define COMPUTE_VQN_API_VQN_API_H

/* The inference library's C API. Every function returns a VqnErrorCode_ unless it says otherwise and never throws.
 * Contexts and engines are opaque handles that the caller owns. */

#include <stdbool.h>
#include <stdint.h>

#include "compute/vqn/api/vqn_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* VqnContextHandle;
typedef void* VqnEngineHandle;

/* Init parameters: each allocates a record that MISTRA_VqnInitialize takes over. */
int MISTRA_VqnGetInitParam4CPU(int32_t thread_count, VqnInitParam_** param);
int MISTRA_VqnGetInitParam4OpenCL(int32_t value, VqnInitParam_** param);
int MISTRA_VqnGetInitParam4OpenGL(int32_t value, VqnInitParam_** param);
int MISTRA_VqnGetInitParam4Cuda(int32_t device, const int32_t* values, int32_t count, int64_t first, int64_t second,
                                VqnInitParam_** param);
int MISTRA_VqnGetInitParam4Metal(int32_t device, const char* text, VqnInitParam_** param);
int MISTRA_VqnGetInitParam4D3D(int32_t device, const uint64_t* entries, int32_t count, VqnInitParam_** param);

int MISTRA_VqnInitialize(VqnInitParam_* param, VqnContextHandle* context);
int MISTRA_VqnUninitialize(VqnContextHandle context);
int MISTRA_VqnSetParallelTaskCount(VqnContextHandle context, int32_t count);
int MISTRA_VqnGetParallelTaskCount(VqnContextHandle context, int32_t* count);

#ifdef __cplusplus
}
#endif

#endif
