#pragma once

#include "rtc/video/capture/capture_config.h"
#include "rtc/video/capture/capture_report.h"
#include "rtc/video/chain/dispatch_queue.h"

namespace mistra::video {

inline platform::task::Duration FramePeriod(int frame_rate) {
  using namespace std::chrono_literals;
  return std::max<platform::task::Duration>(platform::task::Duration(1s) / frame_rate, 1ms);
}

// A source of frames, which runs while it has observers. It is called, and calls them, on the producer queue.
class VykIVideoCaptureInterface : public std::enable_shared_from_this<VykIVideoCaptureInterface> {
 public:
  using Observer = std::shared_ptr<VykCVideoCaptureReport>;

  virtual ~VykIVideoCaptureInterface() = default;

  virtual SourceType captureType() const = 0;
  virtual void applyConfigs(const VykCVideoCaptureConfig& config) = 0;

  void addObserver(const Observer& observer);
  void removeObserver(const Observer& observer);
  bool isRunning() const { return !subscribers_.empty(); }

 protected:
  using Event = std::function<void(VykCVideoCaptureReportDelegate&)>;

  virtual void start() = 0;
  virtual void stop() = 0;

  // Any thread. It waits for the observers, so that a slow chain makes the source drop frames and none pile up.
  void notifyFrame(FrameRef frame, MaybeError error = {});
  // Any thread.
  void NotifyEvent(Event event);

  template <class Self>
  static std::shared_ptr<Self> retain(Self* self) {
    return {self->shared_from_this(), self};
  }

  const VykCDispatchQueue output_queue_ = VykCDispatchQueue::producerQueue();

 private:
  std::vector<Observer> subscribers_;
};
using CapturerRef = std::shared_ptr<VykIVideoCaptureInterface>;

struct VykCCapturerFactoryProducer {
  // All producers share a camera's capturer; an empty identifier names the default camera. Null when there is no such
  // camera or type.
  static CapturerRef capturerOfType(SourceType type, const std::string& identifier);
};

}  // namespace mistra::video
