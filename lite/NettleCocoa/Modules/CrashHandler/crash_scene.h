#pragma once

#include <sys/types.h>
#include <ucontext.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lite/NettleCocoa/Modules/CrashHandler/stack_capture.h"

// What the crashing thread leaves for the reporter thread, in memory reserved before any crash: the fatal-signal
// handler fills it without allocating or locking.
namespace nettle {

struct CrashScene {
  std::atomic<pid_t> crashing_thread{0};  // 0 until the first crash of the process.
  bool signal_path = false;
  int signal = 0;
  int code = 0;
  bool kernel_raised = false;
  uint64_t fault_address = 0;
  ucontext_t context{};
  RawStack stack;  // The crashed thread's own, unwound where it crashed.

  // An uncaught exception: filled on the throwing thread, outside any signal handler.
  bool exception_path = false;
  std::string exception_name, exception_reason;
  std::map<std::string, std::string> exception_user_info;
  std::vector<uint64_t> exception_frames;
};

CrashScene& TheCrashScene();

// The reporter thread, made when capture is installed: it builds, stores and uploads the report of the crash scene.
void StartCrashReporterThread();
// Async-signal-safe: wakes the reporter and waits until it has finished, or the limit has passed.
void ReportCrashSceneAndWait();
pid_t CrashReporterThreadId();
// On the reporter thread: turns the scene into a report and hands it to the crash reporter's delegate.
void HandleCrashScene();

// The signal and C++ capture; both idempotent.
bool InstallSignalHandlers();
void UninstallSignalHandlers();
// Installs again when another handler has replaced ours.
void CheckSignalHandlers();
bool InstallCxxHandler();
void UninstallCxxHandler();
// The SDK's own exception type reaching the terminate handler counts only while this is installed.
bool InstallUncaughtExceptionHandler();
void UninstallUncaughtExceptionHandler();
bool UncaughtExceptionHandlerInstalled();

// Names of the six fatal signals by their Linux numbers, and of their codes by Linux meaning.
const char* bgh_bsdsignal_name(int signal);
const char* bgh_bsdsignal_code_name(int signal, int code);

}  // namespace nettle
