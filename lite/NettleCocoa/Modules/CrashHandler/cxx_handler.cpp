/*
 * Turns an uncaught C++ exception into a crash report. While the handler is installed, the wrapped
 * throw notes the object and the thread's stack in thread-local memory before the real throw runs.
 * If nothing catches the exception, the terminate handler rethrows it to learn its type and text,
 * fills the crash scene shared with the signal path, has the reporter thread woken, and then goes
 * on to the earlier terminate handler. Both paths claim the scene through crashing_thread, so the
 * first crash wins.
 */
#include <cxxabi.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <typeinfo>

#include "lite/NettleCocoa/Interface/nettle_exception.h"
#include "lite/NettleCocoa/Modules/CrashHandler/cached_unwind.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_scene.h"
#include "lite/NettleCocoa/constants.h"

// Libraries that link the SDK are linked with --wrap=__cxa_throw: their throws come here first, and here the
// throwing thread's stack is kept, so that an uncaught exception is reported where it was thrown.
extern "C" [[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void (*destructor)(void*));

namespace nettle {
namespace {

constexpr int kThrowFrames = 128;
constexpr size_t kDescriptionBytes = 1000;

struct ThrowRecord {
  void* object = nullptr;
  int count = 0;
  uint64_t frames[kThrowFrames];
};

thread_local ThrowRecord t_throw;
std::atomic<bool> g_cxx_installed = false;
std::atomic<bool> g_uncaught_installed = false;
std::terminate_handler g_originalCxxTerminateHandler = nullptr;
std::mutex g_cxx_lock;

// Made at the thread's first recorded throw; its rules make the later throws from known places cheap.
thread_local CachedUnwinder t_unwinder;

// The thrown object of the exception being handled: libstdc++'s exception_ptr holds just that pointer.
void* CurrentThrownObject() {
  std::exception_ptr current = std::current_exception();
  static_assert(sizeof(current) == sizeof(void*));
  void* object = nullptr;
  std::memcpy(&object, &current, sizeof object);
  return object;
}

std::string Demangled(const char* name) {
  int status = 0;
  // The demangler allocates its result, which is freed here; on failure it gives null, the mangled
  // name is used and free does nothing. "St13runtime_error" becomes "std::runtime_error".
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string text = status == 0 && readable ? readable : name;
  std::free(readable);
  return text;
}

// The format must fit T after vararg promotion: char and short arrive as int, so a thrown 'A'
// reads "65". Longer text is cut to 999 characters.
template <class T>
std::string Formatted(const char* format, T value) {
  char text[kDescriptionBytes];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

[[noreturn]] void CallOriginalTerminate() {
  // The earlier handler may be absent, and abort then ends the process. If this thread has already
  // claimed the scene, the SIGABRT makes no second report.
  if (g_originalCxxTerminateHandler) g_originalCxxTerminateHandler();
  std::abort();
}

void BghCPPExceptionTerminate() {
  NettleLog(LogLevel::kDebug, "Trapped c++ exception");
  // terminate also runs without an exception, for instance when a joinable std::thread is
  // destroyed; a bare throw would then only call terminate again.
  if (!std::current_exception()) CallOriginalTerminate();
  std::string type = abi::__cxa_current_exception_type() ? Demangled(abi::__cxa_current_exception_type()->name())
                                                         : std::string("unknown");
  std::optional<std::string> description;
  bool own_exception = false;
  NettleException caught_own;
  try {
    // A rethrow does not pass through __cxa_throw, so the throw record stays as the original throw
    // left it. Arithmetic handlers match the exact type without conversion, hence one for each; a
    // type that reaches the last handler has no description and is reported as "(null)".
    throw;
  } catch (const NettleException& exception) {
    own_exception = true;
    caught_own = exception;
  } catch (const std::exception& exception) {
    description = exception.what();
  } catch (char value) {
    description = Formatted("%d", value), type = "char";
  } catch (short value) {
    description = Formatted("%d", value), type = "short";
  } catch (int value) {
    description = Formatted("%d", value), type = "int";
  } catch (long value) {
    description = Formatted("%ld", value), type = "long";
  } catch (long long value) {
    description = Formatted("%lld", value), type = "long long";
  } catch (unsigned char value) {
    description = Formatted("%u", value), type = "unsigned char";
  } catch (unsigned short value) {
    description = Formatted("%u", value), type = "unsigned short";
  } catch (unsigned int value) {
    description = Formatted("%u", value), type = "unsigned int";
  } catch (unsigned long value) {
    description = Formatted("%lu", value), type = "unsigned long";
  } catch (unsigned long long value) {
    description = Formatted("%llu", value), type = "unsigned long long";
  } catch (float value) {
    description = Formatted("%f", value), type = "float";
  } catch (double value) {
    description = Formatted("%f", value), type = "double";
  } catch (long double value) {
    description = Formatted("%Lf", value), type = "long double";
  } catch (const char* value) {
    description = Formatted("%s", value), type = "char const*";
  } catch (...) {
  }

  CrashScene& scene = TheCrashScene();
  const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
  pid_t first = 0;
  // The SDK's own exceptions are reported only while the uncaught handler is on. This test comes
  // before the claim, so the signal handler can still take the abort that follows as a first
  // crash.
  if (own_exception && !g_uncaught_installed) CallOriginalTerminate();
  if (!scene.crashing_thread.compare_exchange_strong(first, self)) CallOriginalTerminate();

  scene.exception_path = true;
  if (own_exception) {
    scene.exception_name = caught_own.name;
    scene.exception_reason = caught_own.reason;
    scene.exception_user_info = caught_own.userInfo;
    scene.exception_frames = caught_own.callStackReturnAddresses;
  } else {
    scene.exception_name = type;
    scene.exception_reason = description.value_or("(null)");
    // The thread's throw record counts only for the exception that it recorded; a throw from code that was not
    // linked with the wrapper left no record, and then the stack of this moment, which still holds the throw site
    // because nothing has been unwound yet, serves.
    if (t_throw.object && t_throw.object == CurrentThrownObject() && t_throw.count > 1) {
      // Entry 0 is left out, which is why count must exceed 1: a count of 5 keeps entries 1 to 4.
      scene.exception_frames.assign(t_throw.frames + 1, t_throw.frames + t_throw.count);
    } else {
      RawStack here;
      UnwindHere(here);
      scene.exception_frames.assign(here.frames, here.frames + here.count);
    }
  }
  // Unlike exception_frames, this is the stack at terminate. The scene must be complete before the
  // next call wakes the reporter thread.
  UnwindHere(scene.stack);
  ReportCrashSceneAndWait();
  CallOriginalTerminate();
}

}  // namespace

bool InstallCxxHandler() {
  const std::lock_guard lock(g_cxx_lock);
  NettleLog(LogLevel::kDebug, "Installing C++ exception handler.");
  if (g_cxx_installed) {
    NettleLog(LogLevel::kDebug, "C++ exception handler already installed.");
    return true;
  }
  // The reporter thread must exist before the terminate handler that relies on it. The flag comes
  // last and also starts the recording of throws.
  StartCrashReporterThread();
  g_originalCxxTerminateHandler = std::set_terminate(BghCPPExceptionTerminate);
  g_cxx_installed = true;
  return true;
}

void UninstallCxxHandler() {
  const std::lock_guard lock(g_cxx_lock);
  NettleLog(LogLevel::kDebug, "Uninstalling C++ exception handler.");
  if (!g_cxx_installed) {
    NettleLog(LogLevel::kDebug, "C++ exception handler already uninstalled.");
    return;
  }
  std::set_terminate(g_originalCxxTerminateHandler);
  g_cxx_installed = false;
}

bool InstallUncaughtExceptionHandler() {
  NettleLog(LogLevel::kInfo, "install uncaugh exception");
  g_uncaught_installed = true;
  return InstallCxxHandler();
}

// Clears just the flag: the terminate handler stays, so a NettleException goes to the earlier
// handler unreported while other C++ exceptions are still reported.
void UninstallUncaughtExceptionHandler() { g_uncaught_installed = false; }
bool UncaughtExceptionHandlerInstalled() { return g_uncaught_installed; }

}  // namespace nettle

extern "C" [[noreturn]] void __wrap___cxa_throw(void* object, std::type_info* type, void (*destructor)(void*)) {
  using namespace nettle;
  // Relaxed is enough, as the flag publishes no other data; a throw that races with installation
  // may simply go unrecorded.
  if (g_cxx_installed.load(std::memory_order_relaxed)) {
    t_throw.object = object;
    t_throw.count = t_unwinder.Backtrace(t_throw.frames, kThrowFrames);
  }
  __real___cxa_throw(object, type, destructor);
}
