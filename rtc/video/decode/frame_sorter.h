#pragma once

#include <deque>

#include "rtc/video/frame/frame.h"

namespace mistra::video {

// Puts decoded pictures into presentation order: one is known to be in order once a later one follows it.
class VykCHardwareVideoFrameSorter {
 public:
  VykCHardwareVideoFrameSorter();

  void pushFrameInfo(FrameRef picture, bool is_idr);
  // Null when none is ready.
  FrameRef popSortedFrameInfo();

 private:
  std::deque<FrameRef> waiting_;
  std::deque<FrameRef> sorted_;
};

}  // namespace mistra::video
