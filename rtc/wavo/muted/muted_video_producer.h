#pragma once

#include <memory>

#include "platform/task/timer.h"
#include "rtc/wavo/records/media_settings.h"
#include "rtc/wavo/video/wire_codes.h"

namespace wavo {

// Repeats one encoded picture while a stream is muted. On the channel's runner.
class MutedVideoProducer {
 public:
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnMutedVideoFrame(std::unique_ptr<VideoFrame> frame) = 0;
  };

  explicit MutedVideoProducer(Client* client) : client_(client) {}

  // While running, it only takes the new settings.
  void Start(const VideoMuteSettings& settings);
  void Stop() { timer_.Stop(); }

 private:
  void ScheduleNextFrame();
  void ProduceOneFrame();

  Client* const client_;
  VideoMuteSettings settings_;
  task::TimePoint start_;
  task::TimePoint next_due_;
  task::Timer timer_;
};

}  // namespace wavo
