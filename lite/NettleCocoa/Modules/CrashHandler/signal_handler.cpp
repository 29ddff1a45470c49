#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "lite/NettleCocoa/Modules/CrashHandler/crash_scene.h"
#include "lite/NettleCocoa/constants.h"
#include "platform/base/descriptor.h"

namespace nettle {
namespace {

constexpr int g_BghFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
constexpr size_t kSignalCount = std::size(g_BghFatalSignals);
constexpr size_t kSignalStackSize = 0x20000;
// How long the crashing thread waits for the report; past it the process ends without one.
constexpr int kReportLimitMs = 5000;
// A second crashing thread waits for the first, which ends the process, at most this long.
constexpr int kSecondCrashLimitMs = 6000;

std::atomic<bool> g_BghSignalHandlerInstalled = false;
struct sigaction g_BghPreviousSignalHandlers[kSignalCount];
alignas(16) char g_BghSignalStack[kSignalStackSize];
bool g_signal_stack_set = false;

int g_wake_pipe[2] = {-1, -1};
int g_done_pipe[2] = {-1, -1};
std::atomic<pid_t> g_reporter_thread = 0;

pid_t ThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Async-signal-safe. Waits for the descriptor to become readable (or for nothing, with -1) until the limit, through
// the stack requests and any other signal that interrupt the wait.
void WaitReadable(int fd, int limit_ms) {
  const int64_t deadline = MonotonicMs() + limit_ms;
  for (int64_t left = limit_ms; left > 0; left = deadline - MonotonicMs()) {
    pollfd request{fd, POLLIN, 0};
    const int ready = poll(fd < 0 ? nullptr : &request, fd < 0 ? 0 : 1, static_cast<int>(left));
    if (ready > 0 || (ready < 0 && errno != EINTR)) return;
  }
}

void WriteError(const char* text) {
  const ssize_t ignored = write(STDERR_FILENO, text, __builtin_strlen(text));
  (void)ignored;
}

void SetDefaultActions() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int signal : g_BghFatalSignals) sigaction(signal, &action, nullptr);
}

// Ends the process by the signal's default action: raised now, delivered when the handler returns.
void EndBySignal(int signal) {
  SetDefaultActions();
  raise(signal);
}

void ForwardToPrevious(int signal, siginfo_t* info, void* context) {
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (g_BghFatalSignals[i] != signal) continue;
    const struct sigaction& previous = g_BghPreviousSignalHandlers[i];
    if (previous.sa_flags & SA_SIGINFO) {
      if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal);
    }
  }
}

void BghBSDSignalHandlerCallback(int signal, siginfo_t* info, void* context) {
  WriteError("[Nettle] Fatal signal raised.\n");
  const pid_t self = ThreadId();
  CrashScene& scene = TheCrashScene();
  pid_t first = 0;
  if (!g_BghSignalHandlerInstalled || self == g_reporter_thread) {
    // A fault while the report is made, or a signal that arrives once capture is off: no second report.
    WriteError("[Nettle] Unhandle the signal,may be sencond crash or signal \n");
    EndBySignal(signal);
    return;
  }
  if (!scene.crashing_thread.compare_exchange_strong(first, self)) {
    if (first != self) {
      // Another thread is crashing: it ends the process once its report is done.
      WaitReadable(-1, kSecondCrashLimitMs);
    }
    EndBySignal(signal);
    return;
  }
  scene.signal_path = true;
  scene.signal = signal;
  scene.code = info ? info->si_code : 0;
  scene.kernel_raised = info && info->si_code > 0;
  scene.fault_address = scene.kernel_raised ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
  const auto* interrupted = static_cast<const ucontext_t*>(context);
  scene.context = *interrupted;
  UnwindFromContext(interrupted, scene.stack);
  ReportCrashSceneAndWait();
  SetDefaultActions();
  ForwardToPrevious(signal, info, context);
  EndBySignal(signal);
}

void ReporterLoop() {
  g_reporter_thread = ThreadId();
  pthread_setname_np(pthread_self(), "nettle-reporter");
  // Its first allocation binds the thread to a heap arena of its own, away from the one a crash may hold.
  std::free(std::malloc(64));
  char byte = 0;
  while (platform::RetryOnInterrupt([&] { return read(g_wake_pipe[0], &byte, 1); }) != 1) {
  }
  HandleCrashScene();
  const ssize_t ignored = write(g_done_pipe[1], &byte, 1);
  (void)ignored;
}

}  // namespace

CrashScene& TheCrashScene() {
  static CrashScene scene;  // Made before any crash, at the first installation.
  return scene;
}

pid_t CrashReporterThreadId() { return g_reporter_thread; }

void StartCrashReporterThread() {
  static std::once_flag once;
  std::call_once(once, [] {
    TheCrashScene();
    if (pipe2(g_wake_pipe, O_CLOEXEC) != 0 || pipe2(g_done_pipe, O_CLOEXEC) != 0) return;
    std::thread(ReporterLoop).detach();
    while (!g_reporter_thread) std::this_thread::yield();
  });
}

void ReportCrashSceneAndWait() {
  if (g_wake_pipe[1] < 0) return;
  char byte = 1;
  if (write(g_wake_pipe[1], &byte, 1) != 1) return;
  WaitReadable(g_done_pipe[0], kReportLimitMs);
}

bool InstallSignalHandlers() {
  if (g_BghSignalHandlerInstalled.exchange(true)) {
    NettleLog(LogLevel::kDebug, "Signal handler already installed.");
    return true;
  }
  StartCrashReporterThread();
  InstallStackSignal();
  if (!g_signal_stack_set) {
    // For the installing thread, so that a stack overflow there can still be reported.
    stack_t stack{};
    stack.ss_sp = g_BghSignalStack;
    stack.ss_size = kSignalStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
      NettleLog(LogLevel::kError, "Failed to initialize alternative signal stack: %s", strerror(errno));
      g_BghSignalHandlerInstalled = false;
      return false;
    }
    g_signal_stack_set = true;
  }
  struct sigaction action {};
  action.sa_sigaction = BghBSDSignalHandlerCallback;
  action.sa_flags = SA_ONSTACK | SA_SIGINFO;
  // A second fault of the crashing thread while its handler runs ends the process at once.
  sigemptyset(&action.sa_mask);
  for (const int signal : g_BghFatalSignals) sigaddset(&action.sa_mask, signal);
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (sigaction(g_BghFatalSignals[i], &action, &g_BghPreviousSignalHandlers[i]) != 0) {
      NettleLog(LogLevel::kError, "sigaction (%d): %s", g_BghFatalSignals[i], strerror(errno));
      while (i-- > 0) sigaction(g_BghFatalSignals[i], &g_BghPreviousSignalHandlers[i], nullptr);
      g_BghSignalHandlerInstalled = false;
      return false;
    }
  }
  NettleLog(LogLevel::kDebug, "Signal handlers installed.");
  return true;
}

void UninstallSignalHandlers() {
  if (!g_BghSignalHandlerInstalled.exchange(false)) {
    NettleLog(LogLevel::kDebug, "Signal handlers were already uninstalled.");
    return;
  }
  SetDefaultActions();
  NettleLog(LogLevel::kDebug, "Signal handlers uninstalled.");
}

void CheckSignalHandlers() {
  struct sigaction current {};
  sigaction(SIGABRT, nullptr, &current);
  if (!(current.sa_flags & SA_SIGINFO) || current.sa_sigaction != BghBSDSignalHandlerCallback) {
    g_BghSignalHandlerInstalled = false;
    InstallSignalHandlers();
  }
}

const char* bgh_bsdsignal_name(int signal) {
  switch (signal) {
    case SIGILL:
      return "SIGILL";
    case SIGTRAP:
      return "SIGTRAP";
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGSEGV:
      return "SIGSEGV";
    default:
      return "Unknown";
  }
}

const char* bgh_bsdsignal_code_name(int signal, int code) {
  // SIGABRT and the signals that are not caught have no code names.
  if (signal != SIGSEGV && signal != SIGBUS && signal != SIGILL && signal != SIGFPE && signal != SIGTRAP) return "";
  // Sent by a process rather than raised by a fault.
  switch (code) {
    case SI_USER:
      return "SI_USER";
    case SI_TKILL:
      return "SI_TKILL";
    case SI_QUEUE:
      return "SI_QUEUE";
    case SI_KERNEL:
      return "SI_KERNEL";
    default:
      break;
  }
  static constexpr const char* kSegv[] = {"", "SEGV_MAPERR", "SEGV_ACCERR", "SEGV_BNDERR", "SEGV_PKUERR"};
  static constexpr const char* kBus[] = {"",           "BUS_ADRALN",    "BUS_ADRERR",
                                         "BUS_OBJERR", "BUS_MCEERR_AR", "BUS_MCEERR_AO"};
  static constexpr const char* kIll[] = {"",           "ILL_ILLOPC", "ILL_ILLOPN", "ILL_ILLADR", "ILL_ILLTRP",
                                         "ILL_PRVOPC", "ILL_PRVREG", "ILL_COPROC", "ILL_BADSTK"};
  static constexpr const char* kFpe[] = {"",           "FPE_INTDIV", "FPE_INTOVF", "FPE_FLTDIV", "FPE_FLTOVF",
                                         "FPE_FLTUND", "FPE_FLTRES", "FPE_FLTINV", "FPE_FLTSUB"};
  static constexpr const char* kTrap[] = {"", "TRAP_BRKPT", "TRAP_TRACE", "TRAP_BRANCH", "TRAP_HWBKPT"};
  const auto pick = [code](const auto& names) -> const char* {
    return code > 0 && static_cast<size_t>(code) < std::size(names) ? names[code] : "";
  };
  switch (signal) {
    case SIGSEGV:
      return pick(kSegv);
    case SIGBUS:
      return pick(kBus);
    case SIGILL:
      return pick(kIll);
    case SIGFPE:
      return pick(kFpe);
    case SIGTRAP:
      return pick(kTrap);
    default:
      return "";
  }
}

}  // namespace nettle
