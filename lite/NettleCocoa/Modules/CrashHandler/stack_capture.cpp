/*
 * Collects the stacks of the process's threads and turns addresses into report entries. The
 * capturing thread signals the others one at a time; each unwinds itself into a static slot and
 * posts a semaphore, and the capturer then copies the frames to keep. Two atomics name the thread
 * and slot being asked, and a mutex admits one capture at a time. The unwinding code stores bare
 * addresses because it also runs in signal handlers; symbols, which need allocation and the
 * loader, are looked up in a separate step.
 */
#include "lite/NettleCocoa/Modules/CrashHandler/stack_capture.h"

#include <dlfcn.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unwind.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "lite/NettleCocoa/Modules/CrashHandler/binary_images.h"
#include "platform/system/threads.h"

namespace nettle {
namespace {

constexpr int kDeepStack = 800;
// Threads of one capture; a process with more lists the rest without stacks.
constexpr int kMostThreads = 256;
constexpr auto kAnswerLimit = std::chrono::milliseconds(250);

int StackSignal() { return SIGRTMAX - 3; }

struct UnwindState {
  RawStack* stack;
  uint64_t start;  // The interrupted instruction; frames before it belong to the handler. 0: keep all.
  bool started;
  int skip;
};

// Called for each frame from the innermost outward. With a start address, the handler's own frames
// are dropped until ip equals it; if that never happens, count stays 0. Without one, skip frames
// are dropped: with skip 1 the first call returns early and the second records.
_Unwind_Reason_Code Step(_Unwind_Context* context, void* data) {
  auto& state = *static_cast<UnwindState*>(data);
  int before_instruction = 0;
  const uint64_t ip = _Unwind_GetIPInfo(context, &before_instruction);
  if (!state.started) {
    if (state.start && ip != state.start) return _URC_NO_REASON;
    if (!state.start && state.skip-- > 0) return _URC_NO_REASON;
    state.started = true;
  }
  if (ip == 0) return _URC_END_OF_STACK;
  if (state.stack->count >= kMostUnwoundFrames) return _URC_END_OF_STACK;
  state.stack->frames[state.stack->count++] = ip;
  return _URC_NO_REASON;
}

// The kernel does the copying, so an unmapped address gives an error or a short count instead of a
// fault.
bool ReadWord(uint64_t address, uint64_t& word) {
  iovec local{&word, sizeof word};
  iovec remote{reinterpret_cast<void*>(address), sizeof word};
  return address && process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(sizeof word);
}

struct Slot {
  std::atomic<bool> answered;
  RawStack stack;
};

// Static, so that the signal handler allocates nothing: 256 slots of about 8 kB each, some 2 MB. A
// slot's stack may be read once its answered flag has been seen true.
Slot g_slots[kMostThreads];
std::atomic<pid_t> g_requested_thread{0};
std::atomic<int> g_requested_slot{-1};
sem_t g_answers;
std::mutex g_capture_lock;

void StackSignalHandler(int, siginfo_t*, void* context) {
  const int saved_errno = errno;
  const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
  // A signal that arrives after its request was withdrawn finds 0 or another thread's id here and
  // leaves the slots alone. errno is restored because the interrupted code may be about to read
  // it.
  if (g_requested_thread.load(std::memory_order_acquire) == self) {
    const int slot = g_requested_slot.load(std::memory_order_acquire);
    if (slot >= 0 && slot < kMostThreads) {
      UnwindFromContext(static_cast<const ucontext_t*>(context), g_slots[slot].stack);
      g_slots[slot].answered.store(true, std::memory_order_release);
      sem_post(&g_answers);
    }
  }
  errno = saved_errno;
}

std::string ModuleOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return path.empty() || slash == std::string::npos ? "???" : path.substr(slash + 1);
}

}  // namespace

// Each record holds the caller's frame pointer and then the return address. Callers lie higher on
// the stack, so a saved pointer that does not grow ends the walk, which rules out loops. If 0x1000
// holds {0x1040, A} and 0x1040 holds {0, B}, the result is the instruction and A; the zero link
// ends the walk before B is added.
int FramePointerWalk(uint64_t instruction, uint64_t frame_pointer, uint64_t* frames, int capacity) {
  if (capacity <= 0 || !instruction) return 0;
  int count = 0;
  frames[count++] = instruction;
  uint64_t record[2];
  while (count < capacity && ReadWord(frame_pointer, record[0]) && ReadWord(frame_pointer + 8, record[1])) {
    if (!record[1] || !record[0] || record[0] <= frame_pointer) break;
    frames[count++] = record[1];
    frame_pointer = record[0];
  }
  return count;
}

void UnwindFromContext(const ucontext_t* context, RawStack& stack) {
  stack.count = 0;
  const uint64_t rip = static_cast<uint64_t>(context->uc_mcontext.gregs[REG_RIP]);
  UnwindState state{&stack, rip, false, 0};
  _Unwind_Backtrace(Step, &state);
  // Zero frames means that the unwinder never met the interrupted instruction, one that it got no
  // further; the walk then overwrites the result from the start.
  if (stack.count <= 1) {
    stack.count = FramePointerWalk(rip, static_cast<uint64_t>(context->uc_mcontext.gregs[REG_RBP]), stack.frames,
                                   kMostUnwoundFrames);
  }
}

void UnwindHere(RawStack& stack) {
  stack.count = 0;
  // The unwinder reports this function's own frame first; a skip of 1 drops it.
  UnwindState state{&stack, 0, false, 1};
  _Unwind_Backtrace(Step, &state);
}

// Gives at most 500 frames. A count of 300 is kept whole; a count of 900 keeps indexes 400 to 899,
// the outer end.
std::vector<uint64_t> KeptFrames(const RawStack& stack) {
  const int count = std::min(stack.count, kMostUnwoundFrames);
  const int first = count >= kDeepStack ? count - kKeptFrames : 0;
  const int last = std::min(count, first + kKeptFrames);
  return {stack.frames + first, stack.frames + last};
}

void InstallStackSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The semaphore must be ready before the handler that posts to it can run.
    sem_init(&g_answers, 0, 0);
    struct sigaction action {};
    action.sa_sigaction = StackSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(StackSignal(), &action, nullptr);
  });
}

std::vector<CapturedThread> CaptureThreads(pid_t skip, bool mainOnly) {
  InstallStackSignal();
  const std::lock_guard lock(g_capture_lock);
  const pid_t self = platform::system::CurrentThreadId();
  std::vector<CapturedThread> threads;
  int next_slot = 0;
  std::vector<pid_t> ids = platform::system::ThreadIds();
  if (mainOnly && ids.size() > 1) ids.resize(1);
  for (const pid_t id : ids) {
    CapturedThread thread{.id = id, .name = platform::system::ThreadName(id)};
    if (id == self) {
      // Static to keep 8 kB off the caller's stack; g_capture_lock guards it.
      static RawStack own;
      UnwindHere(own);
      thread.frames = KeptFrames(own);
      thread.answered = true;
    } else if (id != skip && next_slot < kMostThreads) {
      Slot& slot = g_slots[next_slot];
      slot.answered.store(false, std::memory_order_relaxed);
      // The slot is stored before the thread id because the handler reads them the other way
      // round: a thread that sees its own id then also sees its slot. The slot is used up even if
      // no answer comes, so the next thread gets a fresh one.
      g_requested_slot.store(next_slot++, std::memory_order_release);
      g_requested_thread.store(id, std::memory_order_release);
      if (platform::system::SignalThread(id, StackSignal())) {
        const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
        // A post may stem from an earlier thread that answered late, so the flag decides and not
        // the semaphore. Each wait lasts at most 10 ms, after which the 250 ms limit is checked
        // again.
        while (!slot.answered.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
          timespec until{};
          clock_gettime(CLOCK_MONOTONIC, &until);
          until.tv_nsec += 10'000'000;
          // Carries into the seconds: 995,000,000 + 10,000,000 ns becomes one more second and
          // 5,000,000 ns.
          if (until.tv_nsec >= 1'000'000'000) until.tv_sec += 1, until.tv_nsec -= 1'000'000'000;
          sem_clockwait(&g_answers, CLOCK_MONOTONIC, &until);
        }
      }
      g_requested_thread.store(0, std::memory_order_release);
      if (slot.answered.load(std::memory_order_acquire)) {
        thread.frames = KeptFrames(slot.stack);
        thread.answered = true;
      }
    }
    threads.push_back(std::move(thread));
  }
  // Answers that came too late must not count for the next capture.
  while (sem_trywait(&g_answers) == 0) {
  }
  return threads;
}

std::vector<BghStackFrame> BghThreadBacktraceSymbolicate(const std::vector<uint64_t>& addresses,
                                                         bool firstIsInstruction) {
  std::vector<BghStackFrame> frames;
  for (size_t i = 0; i < addresses.size(); ++i) {
    const uint64_t address = addresses[i];
    if (address == 1) continue;
    BghStackFrame frame{.index = static_cast<uint32_t>(i), .loadAddress = address};
    Dl_info info{};
    // With a return address of 0x1005 the lookup uses 0x1004, inside the call; the offsets below
    // still count from 0x1005.
    const uint64_t lookup = i == 0 && firstIsInstruction ? address : address - 1;
    if (!dladdr(reinterpret_cast<void*>(lookup), &info) || !info.dli_fname) {
      frame.module = "???";
      frames.push_back(std::move(frame));
      continue;
    }
    frame.baseAddress = reinterpret_cast<uint64_t>(info.dli_fbase);
    if (address > frame.baseAddress) frame.offset = address - frame.baseAddress;
    // The loader names the executable by the program's first argument; /proc/self/exe gives its real path.
    static const LoadedImage executable = MainExecutableImage();
    frame.module = frame.baseAddress == executable.baseAddress ? executable.name : ModuleOf(info.dli_fname);
    if (frame.module != "???" && info.dli_sname && *info.dli_sname && std::strcmp(info.dli_sname, "<redacted>") != 0) {
      const uint64_t symbol = reinterpret_cast<uint64_t>(info.dli_saddr);
      frame.symbol = std::string(info.dli_sname) + " + " + std::to_string(address - symbol);
      // With a symbol, offset becomes that of the symbol in its image. For base 0x10000, symbol
      // 0x10400 and address 0x10425, the text ends in " + 37" and offset is 0x400.
      if (symbol > frame.baseAddress) frame.offset = symbol - frame.baseAddress;
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

std::vector<BghRegisterInfo> BghThreadRegisterDump(const ucontext_t* context) {
  if (!context) return {};
  static constexpr std::pair<const char*, int> kRegisters[] = {
      {"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rdi", REG_RDI}, {"rsi", REG_RSI},
      {"rbp", REG_RBP}, {"rsp", REG_RSP}, {"r8", REG_R8},   {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11},
      {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14}, {"r15", REG_R15}, {"rip", REG_RIP}, {"rflags", REG_EFL},
  };
  std::vector<BghRegisterInfo> registers;
  for (const auto& [name, index] : kRegisters) {
    registers.push_back({.name = name, .content = static_cast<uint64_t>(context->uc_mcontext.gregs[index])});
  }
  // cs, gs and fs share one word of the context: cs in its low 16 bits, then gs, then fs.
  const auto segments = static_cast<uint64_t>(context->uc_mcontext.gregs[REG_CSGSFS]);
  registers.push_back({.name = "cs", .content = segments & 0xFFFF});
  // The list puts fs before gs, the word has them the other way round, hence the shift by 32
  // before the one by 16. The top 16 bits are not reported.
  registers.push_back({.name = "fs", .content = (segments >> 32) & 0xFFFF});
  registers.push_back({.name = "gs", .content = (segments >> 16) & 0xFFFF});
  return registers;
}

std::vector<BghBinaryImage> CollectImages() {
  std::vector<BghBinaryImage> images;
  for (const LoadedImage& image : LoadedImages()) {
    images.push_back({.baseAddress = image.baseAddress,
                      .endAddress = image.endAddress,
                      .name = image.name,
                      .arch = image.arch,
                      .uuid = image.uuid,
                      .path = image.path});
  }
  std::sort(images.begin(), images.end(),
            [](const BghBinaryImage& a, const BghBinaryImage& b) { return a.baseAddress < b.baseAddress; });
  return images;
}

}  // namespace nettle
