/*
 * Turns the running CPU times of the machine and of this process into fractions of the machine
 * time that passed between two samples. Both getters share one calculation, whose mutex guards the
 * last readings and the cached result, so calls close together usually answer from one sample.
 */
#include "rtc/mistra_base/system/cpu_usage.h"

#include <algorithm>
#include <mutex>

#include "platform/system/machine.h"
#include "platform/system/process.h"
#include "platform/task/clock.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra {
namespace {

constexpr std::chrono::milliseconds kSamplePeriod{500};

struct Usage {
  float system = 0;
  float app = 0;
};

float Share(task::Duration part, task::Duration whole) {
  // An interval without machine time gives 0 instead of a division by zero; 300 of 1200 ticks give
  // 0.25.
  return whole.count() > 0 ? std::clamp(static_cast<float>(part.count()) / whole.count(), 0.0f, 1.0f) : 0;
}

class CpuCalculation {
 public:
  Usage CalcCpuUsage() {
    std::lock_guard lock(mutex_);
    const task::TimePoint now = task::Now();
    // The absolute value lets a clock that jumped back by a period or more start a new sample.
    if (std::chrono::abs(now - sampled_at_) < kSamplePeriod) return usage_;
    // Set before the read, so a failed read also answers with zeros for a whole period.
    sampled_at_ = now;
    const auto machine = platform::system::SystemCpuTimes();
    if (!machine) return usage_ = {};
    const task::Duration process = platform::system::ProcessCpuTime();
    const task::Duration total = machine->total - machine_.total;
    usage_ = {Share(machine->busy - machine_.busy, total), Share(process - process_, total)};
    machine_ = *machine;
    process_ = process;
    return usage_;
  }

 private:
  std::mutex mutex_;
  task::TimePoint sampled_at_;
  platform::system::CpuTimes machine_;
  task::Duration process_{};
  Usage usage_;
};

constinit CpuCalculation calculation;

}  // namespace

float CpuUsage::GetSysUsage() { return calculation.CalcCpuUsage().system; }

float CpuUsage::GetAppUsage() { return calculation.CalcCpuUsage().app; }

}  // namespace mistra
