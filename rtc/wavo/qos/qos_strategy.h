#pragma once

#include "rtc/wavo/records/media_control.h"
#include "rtc/wavo/records/media_settings.h"

namespace wavo {

// The local channel manager.
class QosDelegate {
 public:
  virtual ~QosDelegate() = default;
  virtual void OnAudioQosChanged(const AudioQoSControl& control) = 0;
  virtual void OnVideoQosChanged(const VideoQoSControl& control) = 0;
  // Nothing without such a channel.
  virtual std::optional<ChannelStatistics> GetChannelStatistics(StreamType type) = 0;
};

// Decides the rates of the local streams. On the local channel manager's thread.
class QosStrategy {
 public:
  virtual ~QosStrategy() = default;
  virtual void SetVideoTargetBitrateAndResolution(StreamType, int /*bitrate*/, int /*width*/, int /*height*/) {}
  virtual void SetVideoTargetFramerate(int) {}
  virtual void OnControlOptionsChanged(const ControlOptions&) {}
};

}  // namespace wavo
