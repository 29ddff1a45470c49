/*
 * Writes failed checks and calls on the wrong thread to the error log and then returns to the
 * caller. The caller passes its own file and line, so that a record names the place of the check.
 */
#include "lite/framework/edubase/edudebug/check.h"

#include <QCoreApplication>
#include <QThread>

#include "lite/framework/edubase/base/window_counter.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace BaseLib::Debug {
namespace {

const char* KindName(AssetType kind) {
  switch (kind) {
    case RequireCheck:
      return "RequireCheck";
    case SafePointerCheck:
      return "SafePointerCheck";
    case AssertCheck:
      return "AssertCheck";
    case FaultCheck:
      return "FaultCheck";
  }
  return "UnKnow";
}

}  // namespace

void OnAssertFailed(AssetType kind, const char* file, int line, const char* expression) {
  ZUZ_ERROR("{} [FAILE]: {} ({}@{})", KindName(kind), expression, file, line);
}

void AssertInMainThread(const char* file, int line) {
  // Without an application object there is no main thread to compare with, so nothing is reported.
  const auto* application = QCoreApplication::instance();
  if (application && application->thread() != QThread::currentThread()) {
    ZUZ_ERROR("AssertInMainThread failed! {}@{}", file, line);
  }
}

void Assert_NOT_InMainThread(const char* file, int line) {
  const auto* application = QCoreApplication::instance();
  if (application && application->thread() == QThread::currentThread()) {
    ZUZ_ERROR("Assert_NOT_InMainThread failed! {}@{}", file, line);
  }
}

void AssertCallFrequencyLimitIn4Second(const char* name, int limit) {
  // Allocated once and never freed, so that calls made during static destruction can still use it.
  static auto& calls = *new Base::WindowCounter<std::string>(std::chrono::seconds(4));
  // With a limit of 5, a count of 5 passes and one of 6 resets the name and raises the fault.
  if (calls.Count(name) <= limit) return;
  calls.Reset(name);
  ZUZ_FAULT();
}

void DebugBreakHere() {}

void AssertObjectAddressIsNormal(const void* /*object*/) {}

}  // namespace BaseLib::Debug
