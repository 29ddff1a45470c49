#pragma once

#include <atomic>
#include <optional>

#include "rtc/video/chain/bindable.h"
#include "rtc/video/chain/coalescing.h"

namespace mistra::video {

// Counts frames and says, at growing intervals, when it is time for a log line. Any thread.
class FrameTally {
 public:
  struct Period {
    int64_t frames;
    int64_t seconds;
  };

  FrameTally() { Restart({1, 5, 20}); }

  void Restart(std::vector<double> intervals);
  std::optional<Period> Count();

 private:
  std::mutex mutex_;
  CoalescingOperation schedule_;
  int64_t last_ticks_ = 0;
};

// A stage that watches the frames go by, on the thread of the stage before it.
class VykCVideoReportBase : public VykCVideoBindableObject {
 public:
  void processVideoFrame(FrameRef frame, FrameCompletion complete) final;
  // The next frame is a first one again. Any thread.
  virtual void reset();
  bool receivedFirstFrame() const { return received_first_frame_; }

 protected:
  virtual void onTickLog(int64_t frames, int64_t seconds) = 0;
  virtual void onProcessFrame(const FrameRef& frame, bool is_first) = 0;

 private:
  std::atomic<bool> received_first_frame_ = false;
  FrameTally tally_;
};

}  // namespace mistra::video
