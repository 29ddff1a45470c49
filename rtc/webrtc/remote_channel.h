/*
 * Defines how a received audio or video channel is handed to the application: the holder of a
 * RemoteChannel attaches a sink, and the sink takes packets or frames.
 */
#pragma once

#include <memory>
#include <string>

#include "rtc/audio/common_audio/audio_packet.h"
#include "rtc/mistra_base/video/video_frame.h"

namespace mistra::lite_webrtc {

class AudioSinkInterface {
 public:
  // The sink becomes the owner of the packet and may keep it after the call.
  virtual void OnAudioPacket(std::unique_ptr<audio::AudioPacket> packet) = 0;
  virtual ~AudioSinkInterface() = default;
};

class VideoSinkInterface {
 public:
  virtual void OnFrame(std::unique_ptr<video::VideoFrame> frame) = 0;
  virtual ~VideoSinkInterface() = default;
};

// One remote media channel of the peer connection, shared by reference count. Network thread.
class RemoteChannel {
 public:
  enum Type : int32_t { kAudio = 0, kVideo = 1 };

  virtual int32_t type() const = 0;
  // Both limits are in milliseconds.
  virtual void SetAudioCacheLimits(uint32_t min_ms, uint32_t max_ms) = 0;
  virtual void SetAudioSink(AudioSinkInterface* sink) = 0;
  virtual void SetVideoSink(VideoSinkInterface* sink) = 0;
  virtual std::string ToString() const = 0;
  virtual ~RemoteChannel() = default;
};

using RemoteChannelPtr = std::shared_ptr<RemoteChannel>;

}  // namespace mistra::lite_webrtc
