#pragma once

#include <map>

#include "platform/task/timer.h"
#include "rtc/wavo/qos/qos_strategy.h"

namespace wavo {

// TCP hides loss, so this compares what the encoders make with what leaves, every two seconds. It overrides the bit
// rates and frame rates of the server's controls and passes the rest on.
class QosStrategyClientTcp : public QosStrategy {
 public:
  explicit QosStrategyClientTcp(QosDelegate* delegate);

  void SetVideoTargetBitrateAndResolution(StreamType type, int bitrate, int width, int height) override;
  void SetVideoTargetFramerate(int frame_rate) override { target_frame_rate_ = frame_rate; }
  void OnControlOptionsChanged(const ControlOptions& options) override;

 private:
  // Rates are bit/s.
  struct VideoInfo {
    int32_t target = 0;
    int32_t base = 0;  // The least that is enough for the full frame rate.
    int32_t evaluated = 0;
    uint32_t encoded = 0;
  };
  struct EvaluateResult {
    int32_t bitrate = 0;
    int32_t frame_rate = 0;
  };

  void Process();
  void Raise();
  void Lower(float sent);
  void Conclude(StreamType type, VideoInfo& video, float bitrate);
  void Push(VideoQoSControl control);

  QosDelegate* const delegate_;
  int target_frame_rate_ = 15;
  int good_evaluations_ = 0;
  std::map<StreamType, VideoInfo> videos_;
  std::map<StreamType, EvaluateResult> results_;
  ControlOptions options_;
  task::Timer timer_;
};

}  // namespace wavo
