#include "lite/application/Brisa/module/core/NtpCheckTimeCoreController/time_sample.h"

#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/task/clock.h"

QString CheckTimeCalculation::DumpDebugInfo() const {
  const auto date = [](int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString("yyyy-MM-dd hh:mm:ss"); };
  return zuzSprintfSafeFmt("T0:{0} T1:{1}({2}) T2:{3}({4}) T3:{3}({4}) T4:{5} T5:{6}({7}) dtsc:{8} calcTime:{9}",
                           tickSent, wallSent, date(wallSent), serverTime, date(serverTime), tickReceived, wallReceived,
                           date(wallReceived), dtsc(), date(MonotonicToServer() + platform::task::NowMs()));
}

CheckTimeCalculation ChooseBestSample(std::vector<CheckTimeCalculation> samples) {
  std::ranges::stable_sort(samples, {}, &CheckTimeCalculation::dtsc);
  ZUZ_VERBOSE("[ntp]开始计算最佳对时结果,数据如下:");
  for (const CheckTimeCalculation& sample : samples) ZUZ_VERBOSE("[ntp] :{}", sample.DumpDebugInfo());

  std::span kept(samples);
  if (kept.size() > 2) kept = kept.subspan(1, kept.size() - 2);
  int64_t sum = 0;
  for (const CheckTimeCalculation& sample : kept) sum += sample.dtsc();
  const int64_t mean = sum / std::ssize(kept);
  return *std::ranges::min_element(kept, {}, [mean](const auto& sample) { return std::abs(sample.dtsc() - mean); });
}
