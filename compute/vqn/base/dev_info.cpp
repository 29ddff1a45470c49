/*
 * Answers what this machine can run and describes its processor, memory, model and kernel version.
 * Processor features are detected once and cached. The checks that take a reason pass the
 * machine's answer through Check, where a loaded core configuration may override it. The Inner
 * checks return the detected features directly, untouched by the configuration. The names and
 * versions given here are also what the configuration parser matches its rules against.
 */
#include "compute/vqn/base/dev_info.h"

#include <cpuid.h>

#include <cstdlib>

#include "compute/vqn/base/core_config.h"
#include "compute/vqn/base/log.h"
#include "platform/system/machine.h"

namespace vqn {
namespace {

struct Features {
  bool mmx = false, sse = false, sse2 = false, sse3 = false, ssse3 = false, sse42 = false;
  bool sse41 = false, avx = false, avx2 = false, fma = false;
  bool avx512f = false, avx512cd = false, avx512bw = false, avx512dq = false, avx512vl = false;
};

// The instruction faults unless the system has set OSXSAVE, so that bit must be tested first. The
// value comes back in two halves, with edx as the upper 32 bits.
uint64_t ReadXcr0() {
  uint32_t eax = 0, edx = 0;
  __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
  return (uint64_t{edx} << 32) | eax;
}

// The processor's flags count only where the system saves the registers they use (XCR0): the AVX state for AVX and
// its successors, and the opmask and upper register state as well for AVX-512.
Features Detect() {
  Features f;
  unsigned a, b, c, d;
  // Without this leaf nothing can be learned, and every feature stays false.
  if (!__get_cpuid(1, &a, &b, &c, &d)) return f;
  f.mmx = d & bit_MMX;
  f.sse = d & bit_SSE;
  f.sse2 = d & bit_SSE2;
  f.sse3 = c & bit_SSE3;
  f.ssse3 = c & bit_SSSE3;
  f.sse41 = c & bit_SSE4_1;
  f.sse42 = c & bit_SSE4_2;
  bool osxsave = c & bit_OSXSAVE;
  bool cpu_avx = c & bit_AVX;
  bool cpu_fma = c & bit_FMA;
  uint64_t xcr0 = osxsave ? ReadXcr0() : 0;
  // Both masks need all their bits set. A value of 0x7 passes the first but not the second, as 0x7
  // & 0xe6 is 0x6; 0xe7 passes both.
  bool ymm = (xcr0 & 0x6) == 0x6;
  bool zmm = (xcr0 & 0xe6) == 0xe6;
  f.avx = cpu_avx && ymm;
  f.fma = cpu_fma && ymm;
  // This query overwrites the same four registers, so the leaf 1 bits have to be taken before it.
  // If the processor lacks leaf 7, AVX2 and the AVX-512 flags stay false.
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
    f.avx2 = f.avx && (b & bit_AVX2);
    f.avx512f = zmm && (b & bit_AVX512F);
    f.avx512cd = zmm && (b & bit_AVX512CD);
    f.avx512bw = zmm && (b & bit_AVX512BW);
    f.avx512dq = zmm && (b & bit_AVX512DQ);
    f.avx512vl = zmm && (b & bit_AVX512VL);
  }
  return f;
}

const Features& Cpu() {
  // Initialised on first use, which C++ makes safe across threads; later calls read the same
  // constant record.
  static const Features features = Detect();
  return features;
}

bool Answer(VqnUnsupportedCode_ code, VqnUnsupportedCode_* reason) {
  if (reason) *reason = code;
  return code == VQN_SUPPORTED;
}

// A loaded configuration decides for the mode it names; otherwise the machine does.
bool Check(VqnRunningMode_ mode, bool machine, VqnUnsupportedCode_ absent, VqnUnsupportedCode_* reason) {
  auto& config = CoreConfig();
  // The machine's answer goes in as the fallback. If AVX2 is present but the configuration holds
  // VQN_UNSUPPORTED_OS_VERSION for the mode, the result is false with reason 2.
  if (config.loaded()) return Answer(config.IsSupportRunningMode(mode, machine ? VQN_SUPPORTED : absent), reason);
  return Answer(machine ? VQN_SUPPORTED : absent, reason);
}

}  // namespace

bool VqnDevInfo::IsSupportMMXInner() { return Cpu().mmx; }
bool VqnDevInfo::IsSupportSSEInner() { return Cpu().sse; }
bool VqnDevInfo::IsSupportSSE2Inner() { return Cpu().sse2; }
bool VqnDevInfo::IsSupportSSE3Inner() { return Cpu().sse3; }
bool VqnDevInfo::IsSupportSSSE3Inner() { return Cpu().ssse3; }
bool VqnDevInfo::IsSupportSSE41Inner() { return Cpu().sse41; }
bool VqnDevInfo::IsSupportSSE42Inner() { return Cpu().sse42; }
bool VqnDevInfo::IsSupportAVXInner() { return Cpu().avx; }
bool VqnDevInfo::IsSupportAVX2Inner() { return Cpu().avx2; }
bool VqnDevInfo::IsSupportFMAInner() { return Cpu().fma; }
bool VqnDevInfo::IsSupportAVX512FInner() { return Cpu().avx512f; }
bool VqnDevInfo::IsSupportAVX512CDInner() { return Cpu().avx512cd; }
bool VqnDevInfo::IsSupportAVX512BWInner() { return Cpu().avx512bw; }
bool VqnDevInfo::IsSupportAVX512DQInner() { return Cpu().avx512dq; }
bool VqnDevInfo::IsSupportAVX512VLInner() { return Cpu().avx512vl; }

bool VqnDevInfo::IsSupportAVX2(VqnUnsupportedCode_* reason) {
  // The configuration is asked about the AVX mode, while the machine must have AVX2: plain AVX is
  // not enough.
  return Check(VQNRUNNINGMODE_AVX, Cpu().avx2, VQN_UNSUPPORTED_HARDWARE, reason);
}

// The AVX-512 kernels are compiled for F, CD, BW, DQ and VL together.
bool VqnDevInfo::IsSupportAVX512(VqnUnsupportedCode_* reason) {
  const auto& f = Cpu();
  // FMA is required as well, and one missing feature rules out the whole mode.
  bool machine = f.avx512f && f.avx512cd && f.avx512bw && f.avx512dq && f.avx512vl && f.fma;
  return Check(VQNRUNNINGMODE_AVX512, machine, VQN_UNSUPPORTED_HARDWARE, reason);
}

bool VqnDevInfo::IsSupportNEON(VqnUnsupportedCode_* r) {
  // The machine's answer is fixed to false here and in the checks below, so they can turn true
  // only through a loaded configuration entry.
  return Check(VQNRUNNINGMODE_NEON, false, VQN_UNSUPPORTED_HARDWARE, r);
}
bool VqnDevInfo::IsSupportCuda(VqnUnsupportedCode_* r) {
  // One mode stands for the family: an entry for the FP16 variant has no effect on this answer.
  return Check(VQNRUNNINGMODE_CUDA_FP32, false, VQN_UNSUPPORTED_HARDWARE, r);
}
bool VqnDevInfo::IsSupportOpenCL(VqnUnsupportedCode_* r) {
  return Check(VQNRUNNINGMODE_OPENCL_FP16, false, VQN_UNSUPPORTED_HARDWARE, r);
}
bool VqnDevInfo::IsSupportOpenGL(VqnUnsupportedCode_* r) {
  return Check(VQNRUNNINGMODE_OPENGL_FP16, false, VQN_UNSUPPORTED_HARDWARE, r);
}
bool VqnDevInfo::IsSupportMetal(VqnUnsupportedCode_* r) {
  return Check(VQNRUNNINGMODE_METAL_FP16, false, VQN_UNSUPPORTED_HARDWARE, r);
}
bool VqnDevInfo::IsSupportOpenvino(VqnUnsupportedCode_* r) {
  return Check(VQNRUNNINGMODE_OPENVINO, false, VQN_UNSUPPORTED_HARDWARE, r);
}
bool VqnDevInfo::IsSupportD3D(VqnUnsupportedCode_* r) {
  // Reports its own reason code instead of the hardware one.
  return Check(VQNRUNNINGMODE_D3D_FP16, false, VQN_UNSUPPORTED_D3D, r);
}

bool VqnDevInfo::IsSupportDecoderHwaccels() {
  auto& config = CoreConfig();
  // Decoding stays on unless a configuration was loaded completely and switched it off.
  if (!config.loaded() || config.decoder_enabled()) return true;
  VQN_LOGI("vqn.VqnDevInfo", "the decoder is closed by config file");
  return false;
}

int32_t VqnDevInfo::GetLogicalCpuCount() { return platform::system::LogicalCoreCount(); }
int32_t VqnDevInfo::GetPhysicalCpuCount() { return platform::system::PhysicalCoreCount(); }

int VqnDevInfo::GetMemorySize(uint64_t* mebibytes) {
  // Whole mebibytes, with the remainder dropped. A null pointer skips the write and still returns
  // VQN_OK.
  if (mebibytes) *mebibytes = platform::system::Memory().total / 1048576;
  return VQN_OK;
}

std::string VqnDevInfo::GetCpuInfoString() { return platform::system::ProcessorName(); }

bool VqnDevInfo::IsCpuIntelCore(int32_t& number) {
  std::string name = GetCpuInfoString();
  auto at = name.find("Core(TM) i");
  if (name.find("Intel") == std::string::npos || at == std::string::npos) return false;
  // The searched text is 10 characters long, so this starts right after the i. "Core(TM) i7-9750H"
  // gives 7, as atoi stops at the dash. On a false return `number` is left unchanged.
  number = std::atoi(name.c_str() + at + 10);
  return true;
}

std::string VqnDevInfo::GetModelName() {
  std::string model = platform::system::MachineModel();
  // Gives callers a non-empty name in all cases; "unknown" has no digits, so the configuration's
  // device check lets it pass.
  return model.empty() ? "unknown" : model;
}

// The kernel's version stands for the system's.
std::string VqnDevInfo::GetSystemVersion() {
  auto version = platform::system::KernelVersion();
  // Three parts are always written, so version keys in the configuration must be spelled in full,
  // such as "5.15.0" and not "5.15".
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
}

}  // namespace vqn
