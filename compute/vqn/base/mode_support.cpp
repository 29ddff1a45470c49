#include "compute/vqn/base/mode_support.h"

#include <map>
#include <string>

#include "compute/vqn/api/vqn_api.h"
#include "compute/vqn/base/core_config.h"
#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/global.h"

namespace vqn {
namespace {

const char* Said(bool yes) { return yes ? "support" : "not_support"; }

void AddProcessorFeatures(std::map<std::string, std::string>& report) {
  report["support_avx"] = Said(VqnDevInfo::IsSupportAVXInner());
  report["support_avx2"] = Said(VqnDevInfo::IsSupportAVX2Inner());
  report["support_mmx"] = Said(VqnDevInfo::IsSupportMMXInner());
  report["support_sse"] = Said(VqnDevInfo::IsSupportSSEInner());
  report["support_sse2"] = Said(VqnDevInfo::IsSupportSSE2Inner());
  report["support_sse3"] = Said(VqnDevInfo::IsSupportSSE3Inner());
  report["support_ssse3"] = Said(VqnDevInfo::IsSupportSSSE3Inner());
  report["support_sse41"] = Said(VqnDevInfo::IsSupportSSE41Inner());
  report["support_sse42"] = Said(VqnDevInfo::IsSupportSSE42Inner());
  report["support_fma"] = Said(VqnDevInfo::IsSupportFMAInner());
  report["support_avx512f"] = Said(VqnDevInfo::IsSupportAVX512FInner());
  report["support_avx512pf"] = Said(VqnDevInfo::IsSupportAVX512PFInner());
  report["support_avx512er"] = Said(VqnDevInfo::IsSupportAVX512ERInner());
  report["support_avx512cd"] = Said(VqnDevInfo::IsSupportAVX512CDInner());
  if (VqnDevInfo::IsSupportAVX2Inner()) report["avx2_within_fma"] = VqnDevInfo::IsSupportFMAInner() ? "yes" : "no";
}

}  // namespace

int IsSupportRunningModeInner(int32_t mode, VqnUnsupportedCode_* reason) {
  if (mode > 28) return VQN_ERR_INVALID_PARAM;
  VqnUnsupportedCode_ code = VQN_SUPPORTED;
  switch (mode) {
    case 1:
    case 16:
    case 8:
    case 9:
    case 10:
    case 5:
    case 6:
    case 3:
    case 4:
    case 19:
    case 20:
    case 11:
    case 17:
    case 18:
      code = VQN_UNSUPPORTED_HARDWARE;
      break;
    case 2:
    case 15:
    case 26:
      code = VqnDevInfo::IsSupportAVX2Inner() ? VQN_SUPPORTED : VQN_UNSUPPORTED_HARDWARE;
      break;
    case 12:
    case 13:
      code = VQN_UNSUPPORTED_D3D;
      break;
    case 25:
      code = VqnDevInfo::IsSupportAVX512FInner() && VqnDevInfo::IsSupportAVX512CDInner() ? VQN_SUPPORTED
                                                                                         : VQN_UNSUPPORTED_HARDWARE;
      break;
    default:
      break;
  }
  if (reason) *reason = code;
  return VQN_OK;
}

VqnRunningMode_ GetDefaultRunningMode(VqnContext*) {
  return VqnDevInfo::IsSupportAVX2(nullptr) ? VQNRUNNINGMODE_AVX : VQNRUNNINGMODE_C;
}

VqnRunningMode_ GetINT8DefaultRunningMode(VqnContext*) {
  return VqnDevInfo::IsSupportAVX2(nullptr) ? VQNRUNNINGMODE_AVX2_INT8 : VQNRUNNINGMODE_C_INT8;
}

VqnRunningMode_ GetWtsInt8ActFp32DefaultRunningMode(VqnContext*) {
  return VqnDevInfo::IsSupportAVX2(nullptr) ? VQNRUNNINGMODE_AVX2_WTS_INT8_ACT_FP32
                                            : VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32;
}

bool IsEnableMemReuse() {
  std::string value;
  if (CoreConfig().GetKVConfig("enable_mem_reuse", value) != VQN_OK) return true;
  return value != "0";
}

}  // namespace vqn

using namespace vqn;

extern "C" int MISTRA_VqnIsSupportModelRunningModeDetails(int32_t mode, int32_t* supported,
                                                          VqnUnsupportedCode_* reason) {
  if (mode > 28 || !supported || !reason) return VQN_ERR_INVALID_PARAM;
  *supported = 0;
  *reason = VQN_SUPPORTED;
  std::map<std::string, std::string> report;
  bool outright = false;
  bool yes = false;
  switch (mode) {
    case 0:
    case 14:
    case 22:
    case 27:
    case -1:
    case -2:
    case -3:
    case -4:
      outright = yes = true;
      break;
    case 7:
      break;
    case 1:
      yes = VqnDevInfo::IsSupportNEON(reason);
      report["support_neon"] = Said(yes);
      break;
    case 21:
      yes = VqnDevInfo::IsSupportNEON(reason);
      report["support_neon_nc4hw4"] = Said(yes);
      break;
    case 16:
    case 24:
      yes = VqnDevInfo::IsSupportNEON(nullptr);
      report["support_neon"] = Said(yes);
      break;
    case 2:
    case 26:
    case 15:
    case 23:
    case 28:
      yes = VqnDevInfo::IsSupportAVX2(reason);
      AddProcessorFeatures(report);
      break;
    case 25:
      yes = VqnDevInfo::IsSupportAVX512(reason);
      AddProcessorFeatures(report);
      break;
    case 8:
    case 9:
      yes = VqnDevInfo::IsSupportCuda(reason);
      report["support_cuda"] = Said(yes);
      break;
    case 10:
      yes = VqnDevInfo::IsSupportCuda(reason);
      break;
    case 5:
    case 6:
      yes = VqnDevInfo::IsSupportOpenCL(reason);
      report["support_opencl"] = Said(yes);
      break;
    case 3:
    case 4:
    case 19:
    case 20:
      yes = VqnDevInfo::IsSupportMetal(reason);
      report["support_metal"] = Said(yes);
      break;
    case 11:
      yes = VqnDevInfo::IsSupportOpenvino(reason);
      break;
    case 12:
    case 13:
      yes = VqnDevInfo::IsSupportD3D(reason);
      report["support_d3d"] = Said(yes);
      break;
    case 17:
    case 18:
      yes = VqnDevInfo::IsSupportOpenGL(reason);
      report["support_opengl"] = Said(yes);
      break;
    default:
      break;
  }
  *supported = yes ? 1 : 0;
  if (!outright && !yes && *reason == VQN_SUPPORTED) *reason = VQN_UNSUPPORTED_HARDWARE;
  report["platfrom"] = "mac";
  report["cpu_info"] = MISTRA_VqnGetCpuInfoString();
  report["logical_cpu_count"] = std::to_string(VqnDevInfo::GetLogicalCpuCount());
  report["physical_cpu_count"] = std::to_string(VqnDevInfo::GetPhysicalCpuCount());
  int32_t core = 0;
  report["intel_core_i"] = std::to_string(VqnDevInfo::IsCpuIntelCore(core) ? core : 0);
  ReportKeyValueData("device_support_info", report);
  return VQN_OK;
}

extern "C" int MISTRA_VqnIsSupportModelRunningMode(int32_t mode, int32_t* supported) {
  VqnUnsupportedCode_ reason = VQN_SUPPORTED;
  return MISTRA_VqnIsSupportModelRunningModeDetails(mode, supported, &reason);
}
