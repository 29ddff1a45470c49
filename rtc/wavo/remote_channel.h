#pragma once

#include <memory>

#include "rtc/audio/common_audio/audio_packet.h"
#include "rtc/mistra_base/video/video_frame.h"
#include "rtc/wavo/records/abilities.h"
#include "rtc/wavo/records/media_settings.h"
#include "rtc/wavo/records/users.h"
#include "rtc/wavo/stats/channel_stats.h"
#include "rtc/wavo/video/sync_time_source.h"

namespace wavo {

// Called with the channel's lock held, so it must not call the channel back, except for RequestVideoKeyFrame.
class VideoSinkInterface {
 public:
  virtual ~VideoSinkInterface() = default;
  // An encoded frame that is due, or before it the SEI messages that it holds.
  virtual void OnFrame(std::unique_ptr<mistra::video::VideoFrame> frame) = 0;
  virtual VideoSinkStats GetStats() = 0;
};

// Takes a channel's deciphered packets in its place, on the network thread.
class MediaSinkInterface {
 public:
  virtual ~MediaSinkInterface() = default;
  virtual void OnPacket(uint8_t* bytes, size_t size) = 0;
};

// One stream of one remote user. Any thread. What does not suit the stream's kind does nothing.
class RemoteChannel {
 public:
  enum class AudioRenderMode : int32_t { kRealTime = 0, kRecord = 1 };

  virtual ~RemoteChannel() = default;

  virtual std::string ToString() const = 0;
  virtual StreamType GetType() const = 0;
  virtual InnerChannelId GetId() const = 0;
  // The figures of the last heartbeat.
  virtual RemoteChannelStats GetStats() const = 0;
  virtual void SetCacheParams(const CacheParams& params) = 0;
  virtual void SetMediaSinkInterface(MediaSinkInterface* sink) = 0;

  // There is no way back from recording.
  virtual void SetAudioRenderMode(AudioRenderMode) {}
  // Fills the packet with as much PCM as its frame length asks for. Returns the bytes, 0 when there is nothing to play,
  // or -1. Audio that arrives before the first call is dropped.
  virtual int32_t GetAudioFrame(mistra::audio::AudioPacket*) { return -1; }

  // Neither is owned. Once null has been set, the old one is not called again.
  virtual void SetVideoSink(VideoSinkInterface*) {}
  virtual void SetVideoSyncTimeSource(VideoSyncTimeSourceInterface*) {}
  virtual void SetAbilityOptions(const VideoDecodeAbility&) {}
  virtual void RequestVideoKeyFrame() {}
};

}  // namespace wavo
