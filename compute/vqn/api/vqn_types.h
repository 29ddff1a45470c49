#ifndef COMPUTE_VQN_API_VQN_TYPES_H
#define COMPUTE_VQN_API_VQN_TYPES_H

/* The plain records and numbers that cross the inference library's C API. Plain C, so that C callers can include it. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every operation that can fail returns one of these; callers outside the library compare against the numbers. */
typedef enum VqnErrorCode_ {
  VQN_OK = 0,
  VQN_ERR_FAILED = 1,
  VQN_ERR_INVALID_PARAM = 2,
  VQN_ERR_NOT_SUPPORTED = 3,
  VQN_ERR_ALREADY_INITED = 4,
  VQN_ERR_NOT_INITED = 5,
  VQN_ERR_NO_DATA = 6,
  VQN_ERR_NO_PRODUCER = 7,
  VQN_ERR_MODEL_PARAM = 8,
  VQN_ERR_MODEL_FILE = 9,
  VQN_ERR_QUANT_TABLE = 12,
  VQN_ERR_DATA_NOT_READY = 13,
  VQN_ERR_ILLEGAL_HANDLE = 14,
  VQN_ERR_FILE = 15,
  VQN_ERR_NOT_FOUND = 17,
  VQN_ERR_INTERNAL = 18,
  VQN_ERR_DISABLED = 20,
  VQN_ERR_EXTERNAL_TOOL = 24,
  VQN_ERR_MEMORY = 27,
} VqnErrorCode_;

/* The kernel family a net's layers are built for. The negative values ask for this machine's default of a family. */
typedef enum VqnRunningMode_ {
  VQNRUNNINGMODE_DEFAULT_UINT8 = -4,
  VQNRUNNINGMODE_DEFAULT_WTS_INT8_ACT_FP32 = -3,
  VQNRUNNINGMODE_DEFAULT_INT8 = -2,
  VQNRUNNINGMODE_DEFAULT = -1,
  VQNRUNNINGMODE_C = 0,
  VQNRUNNINGMODE_NEON = 1,
  VQNRUNNINGMODE_AVX = 2,
  VQNRUNNINGMODE_METAL_FP32 = 3,
  VQNRUNNINGMODE_METAL_FP16 = 4,
  VQNRUNNINGMODE_OPENCL_FP32 = 5,
  VQNRUNNINGMODE_OPENCL_FP16 = 6,
  VQNRUNNINGMODE_OPENGL = 7,
  VQNRUNNINGMODE_CUDA_FP32 = 8,
  VQNRUNNINGMODE_CUDA_FP16 = 9,
  VQNRUNNINGMODE_TRT = 10,
  VQNRUNNINGMODE_OPENVINO = 11,
  VQNRUNNINGMODE_D3D_FP32 = 12,
  VQNRUNNINGMODE_D3D_FP16 = 13,
  VQNRUNNINGMODE_C_INT8 = 14,
  VQNRUNNINGMODE_AVX2_INT8 = 15,
  VQNRUNNINGMODE_NEON_INT8 = 16,
  VQNRUNNINGMODE_OPENGL_FP32 = 17,
  VQNRUNNINGMODE_OPENGL_FP16 = 18,
  VQNRUNNINGMODE_METAL_NC4HWC4_FP32 = 19,
  VQNRUNNINGMODE_METAL_NC4HWC4_FP16 = 20,
  VQNRUNNINGMODE_NEON_NC4HW4 = 21,
  VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32 = 22,
  VQNRUNNINGMODE_AVX2_WTS_INT8_ACT_FP32 = 23,
  VQNRUNNINGMODE_NEON_WTS_INT8_ACT_FP32 = 24,
  VQNRUNNINGMODE_AVX512 = 25,
  VQNRUNNINGMODE_AVX_NC4HW4 = 26,
  VQNRUNNINGMODE_QAT_C_UINT8 = 27,
  VQNRUNNINGMODE_QAT_AVX2_UINT8 = 28,
  VQNRUNNINGMODE_UNKNOWN = 29,
} VqnRunningMode_;

/* Why a running mode cannot be used here. */
typedef enum VqnUnsupportedCode_ {
  VQN_SUPPORTED = 0,
  VQN_UNSUPPORTED_HARDWARE = 1,
  VQN_UNSUPPORTED_OS_VERSION = 2,
  VQN_UNSUPPORTED_D3D = 5,
} VqnUnsupportedCode_;

/* Element type and memory layout of a buffer. The numbers index a tensor's buffer slots and are fixed. */
typedef enum VqnDataType_ {
  VQN_DATA_NONE = 0,
  VQN_FP32_NCHW = 1,
  VQN_FP32_NC4HW4 = 2,
  VQN_INT8_NCHW = 4,
  VQN_CUDA_FP32 = 6,
  VQN_CUDA_FP16 = 7,
  VQN_OPENCL_FP32 = 8,
  VQN_OPENCL_FP16 = 9,
  VQN_METAL_FP32 = 10,
  VQN_METAL_FP16 = 11,
  VQN_METAL_BUFF_FP32 = 12,
  VQN_METAL_BUFF_FP16 = 13,
  VQN_D3D_FP32 = 14,
  VQN_D3D_FP16 = 15,
  VQN_IMAGE_UINT8 = 16,
  VQN_OPENCL_IMAGE32 = 21,
  VQN_OPENCL_IMAGE16 = 22,
  VQN_OPENGL_FP32 = 23,
  VQN_OPENGL_FP16 = 24,
  VQN_OPENGL_ARRAY_FP32 = 25,
  VQN_OPENGL_ARRAY_FP16 = 26,
  VQN_OPENCL_IMAGE_FP32 = 27,
  VQN_OPENCL_IMAGE_FP16 = 28,
  VQN_D3D_U8 = 29,
  VQN_METAL_BUFF_NC4HWC4_FP32 = 30,
  VQN_METAL_BUFF_NC4HWC4_FP16 = 31,
  VQN_UINT8_RAW = 32,
  VQN_FP32_NCHW_X16 = 33,
  VQN_NHWC_UINT8 = 34,
  VQN_NHWC4_UINT8 = 35,
  VQN_FP32_NHWC = 36,
} VqnDataType_;

enum { VQN_DATA_TYPE_COUNT = 37 };

/* Kinds of the handle registry. */
typedef enum VqnHandleType_ {
  VQN_HANDLE_CONTEXT = 0,
  VQN_HANDLE_ENGINE = 1,
} VqnHandleType_;

/* Init types of a context; only the CPU gives a working one. */
enum {
  VQN_INIT_CPU = 0,
  VQN_INIT_CUDA = 1,
  VQN_INIT_OPENCL = 2,
  VQN_INIT_METAL = 3,
  VQN_INIT_D3D = 4,
  VQN_INIT_OPENGL = 5,
};

/* Allocated with the system allocator by the fill functions; a context that accepts it owns it. */
typedef struct VqnInitParam_ {
  int32_t type;
  int32_t parallel_task_count; /* worker threads of the context's queue; 0 runs every task on the caller */
  void* device_param;
} VqnInitParam_;

/* Device records of the init types. The CPU one holds the accelerator thread count of each run-time resource. */
typedef struct VqnCpuDeviceParam_ {
  int32_t thread_count;
} VqnCpuDeviceParam_;

typedef struct VqnCudaDeviceParam_ {
  int32_t device;
  int32_t count;
  int32_t* values;
  int64_t first;
  int64_t second;
} VqnCudaDeviceParam_;

typedef struct VqnMetalDeviceParam_ {
  int32_t device;
  char text[1024];
} VqnMetalDeviceParam_;

typedef struct VqnD3DDeviceParam_ {
  int32_t device;
  int32_t count;
  uint64_t* entries;
} VqnD3DDeviceParam_;

typedef struct VqnBlobDimension_ {
  int32_t n;
  int32_t c;
  int32_t h;
  int32_t w;
} VqnBlobDimension_;

#ifdef __cplusplus
}
#endif

#endif
