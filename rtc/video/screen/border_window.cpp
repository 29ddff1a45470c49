/*
 * Highlights the shared source with an outline window. A repeating timer works out the source's
 * frame from the configuration and shows the outline once two ticks in a row agree on it. Nothing
 * announces changes, so a new colour, width or crop takes effect at a later tick.
 */
#include "rtc/video/screen/border_window.h"

#include <algorithm>
#include <utility>

#include "rtc/video/screen/capture_helper.h"

namespace mistra::video {
namespace {

namespace desktop = platform::desktop;

constexpr std::chrono::milliseconds kTickPeriod{200};
constexpr uint32_t kDefaultColor = 0xFF8CBF26;
constexpr uint32_t kDefaultWidth = 5;
constexpr int kLongestBracket = 150;

std::vector<desktop::Rect> FullFrame(desktop::Size size, int line) {
  return {{0, 0, size.width, line},
          {0, size.height - line, size.width, line},
          {0, 0, line, size.height},
          {size.width - line, 0, line, size.height}};
}

std::vector<desktop::Rect> CornerBrackets(desktop::Size size, int line) {
  // A quarter of the shorter side, up to the limit: 1920x1080 gives min(270, 150) = 150, and
  // 400x300 gives 75.
  const int length = std::min(std::min(size.width, size.height) / 4, kLongestBracket);
  std::vector<desktop::Rect> pieces;
  // Two arms at two x and two y positions make eight bars, which overlap in pairs at the corners.
  for (const desktop::Size arm : {desktop::Size{length, line}, {line, length}}) {
    for (const int x : {0, size.width - arm.width}) {
      for (const int y : {0, size.height - arm.height}) pieces.push_back({x, y, arm.width, arm.height});
    }
  }
  return pieces;
}

}  // namespace

VykCBorderWindow::VykCBorderWindow(const VykCVideoCaptureConfig& config) : config_(config) {
  // timer_ is the last member, so it is destroyed before the others that its callback uses.
  timer_.StartRepeating(kTickPeriod, [this] { updateBorderWindow(); });
}

void VykCBorderWindow::updateBorderWindow() {
  const desktop::Rect frame = config_.isHighlight
                                  ? VykCScreenCaptureHelper::getScreenShareFrame(config_.sourceInfo, config_.cropRect)
                                  : desktop::Rect{};
  // The exchange stores the new frame and compares the old one. A moving source differs at each
  // tick and stays without outline until it rests for one period; an empty frame, as with the
  // highlight off, hides it too.
  if (std::exchange(frame_, frame) == frame && !frame.empty()) return showBorderWindow();
  if (window_) window_->Hide();
}

void VykCBorderWindow::showBorderWindow() {
  // Made on first use. If that fails, the next tick tries again.
  if (!window_) window_ = desktop::OutlineWindow::Create("com.mistra.VykCBorderWindow");
  if (!window_) return;
  // Zero stands for the default. The cap keeps the line within a very narrow frame: 5 on a width
  // of 3 gives 3.
  const int line = std::min<uint32_t>(config_.highlightWidth ? config_.highlightWidth : kDefaultWidth, frame_.width);
  const uint32_t color = config_.highlightColor ? config_.highlightColor : kDefaultColor;
  if (config_.sourceInfo.sharesScreen) {
    window_->Show(frame_, CornerBrackets(frame_.size(), line), color, desktop::kNoWindow);
  } else {
    window_->Show(frame_, FullFrame(frame_.size(), line), color, config_.sourceInfo.sourceId);
  }
}

}  // namespace mistra::video
