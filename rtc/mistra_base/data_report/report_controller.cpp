#include "rtc/mistra_base/data_report/report_controller.h"

#include <algorithm>
#include <vector>

namespace mistra {
namespace {

constexpr std::chrono::milliseconds kMinReportInterval{100};
constexpr size_t kMaxPreCachedItems = 300;
constexpr size_t kMaxKnownTexts = 1000;

}  // namespace

bool ReportController::ShouldReport(const std::string& text) {
  if (frequencies_.size() >= kMaxKnownTexts && !frequencies_.contains(text)) ForgetRarestTexts();
  ItemFreqRecorder& recorder = frequencies_[text];
  const task::TimePoint now = task::Now();
  if (recorder.count > 0 && now - recorder.last_report < kMinReportInterval) return false;
  recorder = {recorder.count + 1, now};
  return true;
}

void ReportController::ForgetRarestTexts() {
  std::vector<std::pair<uint32_t, std::string>> by_count;
  for (const auto& [text, recorder] : frequencies_) by_count.emplace_back(recorder.count, text);
  std::ranges::sort(by_count);
  for (size_t i = 0; i < kMaxKnownTexts / 2; ++i) frequencies_.erase(by_count[i].second);
}

void ReportController::UpdatePreCache(PreCachedLogItem item) {
  if (pre_cache_.size() >= kMaxPreCachedItems) pre_cache_.pop_front();
  pre_cache_.push_back(std::move(item));
}

}  // namespace mistra
