#pragma once

#include <sys/types.h>
#include <ucontext.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lite/NettleCocoa/Modules/CrashHandler/crash_report.h"

// Stacks of the process's threads. Each thread unwinds itself by the unwind tables, on a reserved real-time signal
// or in the crash handler, into memory reserved at load time; symbols are looked up afterwards, when every thread
// runs free again.
namespace nettle {

inline constexpr int kMostUnwoundFrames = 1000;  // Counted; a deeper stack keeps its outermost kKeptFrames.
inline constexpr int kKeptFrames = 500;

struct RawStack {
  int count = 0;
  uint64_t frames[kMostUnwoundFrames];
};

// Async-signal-safe. From the context that a signal interrupted: the interrupted instruction first, then the return
// addresses outward. Falls back to the frame-pointer chain when the unwind tables do not reach the context.
void UnwindFromContext(const ucontext_t* context, RawStack& stack);
// From the caller of this function outward, return addresses only.
void UnwindHere(RawStack& stack);
// The walk of saved frame pointers; every read goes through the kernel, so a bad pointer ends it.
int FramePointerWalk(uint64_t instruction, uint64_t frame_pointer, uint64_t* frames, int capacity);

// The frames that a report keeps: all of a stack of fewer than 800, else the 500 that end at its depth.
std::vector<uint64_t> KeptFrames(const RawStack& stack);

// Installs the handler of the reserved signal; then CaptureThreads may be used. Idempotent.
void InstallStackSignal();

struct CapturedThread {
  pid_t id = 0;
  std::string name;
  std::vector<uint64_t> frames;
  bool answered = false;
};

// The threads in the kernel's order. Each answers the reserved signal within a limit or is listed without a stack;
// `self` (the caller) unwinds directly, and `skip` (a thread that has captured its own) is given no signal.
// Not from a signal handler. One capture at a time.
std::vector<CapturedThread> CaptureThreads(pid_t skip, bool mainOnly = false);

// Symbols and images of the addresses; an address of 1 gives no frame. Every address but an interrupted
// instruction is a return address, whose call is looked up one byte back: after a call that never returns it may
// already lie in the next function.
std::vector<BghStackFrame> BghThreadBacktraceSymbolicate(const std::vector<uint64_t>& addresses,
                                                         bool firstIsInstruction = true);
// The 21 registers of a signal context.
std::vector<BghRegisterInfo> BghThreadRegisterDump(const ucontext_t* context);
// Every loaded image, sorted by base address.
std::vector<BghBinaryImage> CollectImages();

}  // namespace nettle
