#pragma once

#include <cstdint>
#include <string>

#include "compute/vqn/api/vqn_types.h"

// Facts about this machine: the vector instruction sets that the processor has and the system enabled, processor
// counts, memory, names and versions; and the support checks that combine them with the core configuration.
namespace vqn {

class VqnDevInfo {
 public:
  static bool IsSupportMMXInner();
  static bool IsSupportSSEInner();
  static bool IsSupportSSE2Inner();
  static bool IsSupportSSE3Inner();
  static bool IsSupportSSSE3Inner();
  static bool IsSupportSSE41Inner();
  static bool IsSupportSSE42Inner();
  static bool IsSupportAVXInner();
  static bool IsSupportAVX2Inner();
  static bool IsSupportFMAInner();
  static bool IsSupportAVX512FInner();
  static bool IsSupportAVX512CDInner();
  static bool IsSupportAVX512BWInner();
  static bool IsSupportAVX512DQInner();
  static bool IsSupportAVX512VLInner();
  // No processor of this platform has them; nor is any GPU or other back end part of the library.
  static bool IsSupportAVX512PFInner() { return false; }
  static bool IsSupportAVX512ERInner() { return false; }
  static bool IsSupportNeonInner() { return false; }
  static bool IsSupportCudaInner() { return false; }
  static bool IsSupportOpenCLInner() { return false; }
  static bool IsSupportOpenGLInner() { return false; }
  static bool IsSupportOpenvinoInner() { return false; }

  // Each writes the reason when given a pointer and answers true exactly when the reason is 0. A loaded core
  // configuration decides for the mode it names.
  static bool IsSupportAVX2(VqnUnsupportedCode_* reason);
  static bool IsSupportAVX512(VqnUnsupportedCode_* reason);
  static bool IsSupportNEON(VqnUnsupportedCode_* reason);
  static bool IsSupportCuda(VqnUnsupportedCode_* reason);
  static bool IsSupportOpenCL(VqnUnsupportedCode_* reason);
  static bool IsSupportOpenGL(VqnUnsupportedCode_* reason);
  static bool IsSupportMetal(VqnUnsupportedCode_* reason);
  static bool IsSupportOpenvino(VqnUnsupportedCode_* reason);
  static bool IsSupportD3D(VqnUnsupportedCode_* reason);
  static bool IsSupportDecoderHwaccels();

  static int32_t GetLogicalCpuCount();
  static int32_t GetPhysicalCpuCount();
  static int GetMemorySize(uint64_t* mebibytes);
  static int32_t GetGpuCount() { return 1; }
  static std::string GetGpuInfoString(int32_t) { return {}; }
  static std::string GetCpuInfoString();
  static std::string GetModelName();
  static std::string GetSystemVersion();
  // Whether the processor is an Intel Core, and its number (the i in "Core(TM) i7").
  static bool IsCpuIntelCore(int32_t& number);
};

}  // namespace vqn
