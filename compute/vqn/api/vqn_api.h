/*
 * Declares the inference library's interface in plain C, so that callers need none of its C++
 * types. The usual course is to build an init record for a device, hand it to
 * MISTRA_VqnInitialize, use the context it gives, and end with MISTRA_VqnUninitialize. Settings
 * that take a context apply to that context, the others to the whole process.
 */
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

/* Both handles are plain void pointers, so the compiler does not notice when one is passed for the
   other. */
typedef void* VqnContextHandle;
typedef void* VqnEngineHandle;

/* Init parameters: each allocates a record that MISTRA_VqnInitialize takes over. */
int MISTRA_VqnGetInitParam4CPU(int32_t thread_count, VqnInitParam_** param);
int MISTRA_VqnGetInitParam4OpenCL(int32_t value, VqnInitParam_** param);
int MISTRA_VqnGetInitParam4OpenGL(int32_t value, VqnInitParam_** param);
/* `values` is copied, so it need not outlive the call. */
int MISTRA_VqnGetInitParam4Cuda(int32_t device, const int32_t* values, int32_t count, int64_t first, int64_t second,
                                VqnInitParam_** param);
int MISTRA_VqnGetInitParam4Metal(int32_t device, const char* text, VqnInitParam_** param);
/* `entries` is copied in the same way. */
int MISTRA_VqnGetInitParam4D3D(int32_t device, const uint64_t* entries, int32_t count, VqnInitParam_** param);

/* Given two valid pointers, this takes `param` over whatever the result, so the caller must
   neither free nor reuse it. `*context` becomes null if the start fails, but is not written when
   the configuration disables the library. */
int MISTRA_VqnInitialize(VqnInitParam_* param, VqnContextHandle* context);
/* The handle is invalid after success; after an error from the shutdown itself the context still
   exists. */
int MISTRA_VqnUninitialize(VqnContextHandle context);
int MISTRA_VqnSetParallelTaskCount(VqnContextHandle context, int32_t count);
/* Gives 0 and an error while the context has no task queue. */
int MISTRA_VqnGetParallelTaskCount(VqnContextHandle context, int32_t* count);

/* Library facts and settings. */
typedef struct VqnKeyValuePair_ {
  /* A pair with a null key or value is left out of the report. */
  const char* key;
  const char* value;
} VqnKeyValuePair_;
/* Keys and values come as two parallel arrays of `count` entries. */
typedef void (*VqnKeyValueReportCallback)(const char* event, uint32_t count, const char** keys, const char** values);
typedef void (*VqnCustomReportSender)(const char* url, unsigned char* data, int32_t length);

const char* MISTRA_VqnGetVersion(void);
int MISTRA_VqnGetRunningPlatform(void);
/* This text and the GPU one are overwritten by the next call of the same function, so copy them to
   keep them. */
const char* MISTRA_VqnGetCpuInfoString(void);
const char* MISTRA_VqnGetGpuInfoString(void);
int MISTRA_VqnGetCPUCount(void);
int MISTRA_VqnGetPhysicalCPUCount(void);
int MISTRA_VqnGetGPUCount(int32_t* count);
int MISTRA_VqnGetCudaGPUInfo(void* info);
int MISTRA_VqnGetCudaRuntimeVersion(void* version);
int MISTRA_VqnGetCudnnVersion(void* version);
int64_t MISTRA_VqnGetTickCount(void);
int64_t MISTRA_VqnGetTickCountUS(void);
void MISTRA_VqnPrintTimeInRecord(void);
bool MISTRA_VqnIsSupportDecoderHwaccels(void);
int MISTRA_VqnSetDumpPath(const char* path);
int MISTRA_VqnSetCoreConfigFile(const char* path);
int MISTRA_VqnSetKVConfig(const char* key, const char* value);
int MISTRA_VqnSetUserIndentifier(const char* identifier);
/* Null texts count as empty; only the context is required. */
int MISTRA_VqnSetReportSvr(VqnContextHandle context, const char* url, const char* table, const char* key,
                           const char* appid, const char* uin);
int MISTRA_VqnSetCustomReport(VqnContextHandle context, VqnCustomReportSender sender);
int MISTRA_VqnSetKeyValueReport(VqnKeyValueReportCallback callback);
/* Sends nothing if `pairs` is null or `count` is not positive. */
void MISTRA_VqnDoKeyValueReport(const char* event, VqnKeyValuePair_** pairs, int32_t count);

/* Running modes. */
int MISTRA_VqnIsSupportModelRunningModeDetails(int32_t mode, int32_t* supported, VqnUnsupportedCode_* reason);
int MISTRA_VqnIsSupportModelRunningMode(int32_t mode, int32_t* supported);

#ifdef __cplusplus
}
#endif

#endif
