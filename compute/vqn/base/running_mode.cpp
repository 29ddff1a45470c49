#include "compute/vqn/base/running_mode.h"

#include <map>

#include "compute/vqn/base/log.h"

namespace vqn {
namespace {

struct ModeRow {
  int32_t mode;
  const char* name;  // null: no accepted name
  const char* identifier;
};

constexpr ModeRow kModes[] = {
    {0, "VQNRUNNINGMODE_C", "c"},
    {1, "VQNRUNNINGMODE_NEON", "neon_ios"},
    {2, "VQNRUNNINGMODE_AVX", "avx_mac"},
    {3, "VQNRUNNINGMODE_METAL_FP32", "metal32_mac"},
    {4, "VQNRUNNINGMODE_METAL_FP16", "metal16_mac"},
    {5, "VQNRUNNINGMODE_OPENCL_FP32", "opencl32"},
    {6, "VQNRUNNINGMODE_OPENCL_FP16", "opencl16"},
    {7, "VQNRUNNINGMODE_OPENGL", "opengl"},
    {8, "VQNRUNNINGMODE_CUDA_FP32", "cuda32"},
    {9, "VQNRUNNINGMODE_CUDA_FP16", "cuda16"},
    {10, "VQNRUNNINGMODE_TRT", "trt"},
    {11, "VQNRUNNINGMODE_OPENVINO", "openvino"},
    {12, "VQNRUNNINGMODE_D3D_FP32", "d3d32"},
    {13, "VQNRUNNINGMODE_D3D_FP16", "d3d16"},
    {14, "VQNRUNNINGMODE_C_INT8", "cint8"},
    {15, "VQNRUNNINGMODE_AVX2_INT8", "avx2int8_mac"},
    {16, "VQNRUNNINGMODE_NEON_INT8", "neonint8_ios"},
    {17, "VQNRUNNINGMODE_OPENGL_FP32", "opengl32"},
    {18, "VQNRUNNINGMODE_OPENGL_FP16", "general"},
    {19, "VQNRUNNINGMODE_METAL_NC4HWC4_FP32", "metal32_nc4hwc4_mac"},
    {20, "VQNRUNNINGMODE_METAL_NC4HWC4_FP16", "metal16_nc4hwc4_mac"},
    {21, nullptr, "neon_nc4hw4_ios"},
    {22, "VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32", "cwtsint8"},
    {23, "VQNRUNNINGMODE_AVX2_WTS_INT8_ACT_FP32", "avx2wtsint8_mac"},
    {24, "VQNRUNNINGMODE_NEON_WTS_INT8_ACT_FP32", "neonwtsint8_ios"},
    {25, "VQNRUNNINGMODE_AVX512", "avx512_mac"},
    {26, "VQNRUNNINGMODE_AVX_NC4HW4", "avx_nc4hw4_mac"},
    {27, "VQNRUNNINGMODE_QAT_C_UINT8", "cuint8"},
    {28, "VQNRUNNINGMODE_QAT_AVX2_UINT8", "avx2uint8_mac"},
};

}  // namespace

VqnRunningMode_ String2RunningMode(const std::string& name) {
  static const std::map<std::string, int32_t> kByName = [] {
    std::map<std::string, int32_t> names;
    for (const auto& row : kModes)
      if (row.name) names[row.name] = row.mode;
    return names;
  }();
  auto found = kByName.find(name);
  if (found != kByName.end()) return static_cast<VqnRunningMode_>(found->second);
  VQN_LOGE("vqn.VqnPublicFunc", "unknown running_mode:%s", name.c_str());
  return VQNRUNNINGMODE_UNKNOWN;
}

bool IsInt8RunningMode(int32_t mode) { return mode == -2 || mode == 14 || mode == 15 || mode == 16; }
bool IsWtInt8ActFp32RunningMode(int32_t mode) { return mode == -3 || mode == 22 || mode == 23 || mode == 24; }
bool IsUint8RunningMode(int32_t mode) { return mode == -4 || mode == 27 || mode == 28; }

bool IsGpuRunningMode(int32_t mode) {
  switch (mode) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
    case 17:
    case 18:
    case 19:
    case 20:
      return true;
    default:
      return false;
  }
}

std::string GetRunningModeIdentifier(int32_t mode) {
  if (mode < 0 || mode >= static_cast<int32_t>(std::size(kModes))) return "general";
  return kModes[mode].identifier;
}

}  // namespace vqn
