#include "lite/application/Brisa/util/cmdline/watchdog.h"

#include <atomic>

#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/cmdline/instance_table.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/bugreport/bug_report.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "platform/task/event.h"
#include "platform/task/thread.h"

namespace Zuz::VykZuzProto {
namespace {

using namespace std::chrono_literals;
namespace task = platform::task;

constexpr auto kFirstProbeDelay = 25s;
constexpr auto kProbeLimit = 10s;
constexpr auto kProbePause = 2s;
constexpr int kMissesOfAFreeze = 3;
constexpr auto kAnnouncedSilence = 45s;
constexpr auto kDoubleCheckLimit = 2s;
constexpr auto kExcusedPause = 500ms;
constexpr int kOverloadedCpuPercent = 96;
constexpr int kExitFrozenWithoutUi = 10003;
constexpr char kLogTag[] = "monitorMainThreadBlock";

std::atomic<task::TimePoint> g_silenceAllowedUntil;

bool IsOverloaded() {
  if (IsNoUIModeForFakeLive() || BaseLib::PlatformUtil::GetCurrentCPUUsagePrencent() < kOverloadedCpuPercent)
    return false;
  ZUZ_LOG(kLogTag, "检测到主窗口无响应 并且CPU使用率大于95,不拉起bugreport");
  return true;
}

void mainThreadFreezeWatchdog() {
  ZUZ_CHECK_AS(FaultCheck, GetProcressMainWindow() != 0, "g_hProcressMainWindow");
  if (IsNoLogicModeForPressureTest()) return;
  const auto post = [](std::function<void()> probe) {
    BaseLib::Base::PostDelayInMainThread(nullptr, 0, std::move(probe));
  };
  if (!WaitForFreeze(post, Core::IsExitingApp, IsOverloaded)) return;

  // An orderly exit would need the frozen thread.
  if (IsNoUIModeForFakeLive()) std::_Exit(kExitFrozenWithoutUi);
  ZUZ_LOG(kLogTag, "检测到主窗口无响应 拉起bug report");
  Core::FrameworkPrivite::OnAppMainThraedFreeze();
  ZuzBugReport::DoReport();
}

}  // namespace

void StartFreezeWatchdog() {
  // Never stopped: the end of the process ends it.
  static task::Thread* thread = nullptr;
  if (thread) return;
  thread = new task::Thread("freeze-watchdog");
  thread->PostDelayed(kFirstProbeDelay, mainThreadFreezeWatchdog);
}

void NotifyNoResponseMaybeLonger() { g_silenceAllowedUntil = task::Now() + kAnnouncedSilence; }

bool WaitForFreeze(const std::function<void(std::function<void()>)>& post, const std::function<bool()>& shouldStop,
                   const std::function<bool()>& isExcused) {
  const auto answers = [&post](task::Duration limit) {
    // Shared, because the answer may come long after the wait has ended.
    const auto answer = std::make_shared<task::Event>();
    post([answer] { answer->Signal(); });
    return answer->WaitFor(limit);
  };

  int misses = 0;
  while (!shouldStop()) {
    misses = answers(kProbeLimit) ? 0 : misses + 1;
    if (misses < kMissesOfAFreeze || task::Now() <= g_silenceAllowedUntil.load()) {
      task::SleepFor(kProbePause);
    } else if (!answers(kDoubleCheckLimit) && !shouldStop()) {
      if (!isExcused()) return true;
      task::SleepFor(kExcusedPause);
    }
  }
  return false;
}

}  // namespace Zuz::VykZuzProto
