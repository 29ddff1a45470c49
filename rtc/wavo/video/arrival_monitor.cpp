#include "rtc/wavo/video/arrival_monitor.h"

#include <algorithm>

namespace wavo {
namespace {

constexpr std::chrono::seconds kWindow{1};
constexpr std::chrono::seconds kMemory{20};

}  // namespace

void InputRateHistory::CountFrame(int output_fps) {
  const task::TimePoint now = task::Now();
  output_fps_ = output_fps;
  if (!open_) open_ = Window{now, 1};
  if (now - open_->start > kWindow) {
    open_->abnormal = open_->count < output_fps * 3 / 4 || open_->count > output_fps * 5 / 4;
    closed_.push_back(*open_);
    open_ = Window{now};
    std::erase_if(closed_, [now](const Window& window) { return now - window.start > kMemory; });
  }
  ++open_->count;
}

int InputRateHistory::abnormal_windows() const { return std::ranges::count(closed_, true, &Window::abnormal); }

int InputRateHistory::GetPeriodMinMaxAverageFPS() const {
  if (closed_.empty()) return output_fps_;
  const auto [slowest, fastest] = std::ranges::minmax(closed_, {}, &Window::count);
  return (slowest.count + fastest.count) / 2;
}

void LossExtraDelay::OnFramesDropped(int count) {
  constexpr int kSingleDropMs = 150, kRepeatedDropMs = 300;
  const task::TimePoint now = task::Now();
  if (!window_start_) {
    window_start_ = last_drop_ = now;
    return;
  }
  dropped_ += count;
  if (now - *window_start_ <= kWindow) return;

  const bool dropped_lately = now - last_drop_ <= kMemory;
  if (dropped_ > 0) {
    delay_ms_ = dropped_ > 1 || dropped_lately ? kRepeatedDropMs : kSingleDropMs;
    last_drop_ = now;
  } else if (!dropped_lately) {
    delay_ms_ = 0;
  }
  dropped_ = 0;
  window_start_ = now;
}

}  // namespace wavo
