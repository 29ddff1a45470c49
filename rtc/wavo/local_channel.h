#pragma once

#include <memory>

#include "rtc/audio/common_audio/audio_packet.h"
#include "rtc/audio/common_audio/audio_params.h"
#include "rtc/mistra_base/video/video_frame.h"
#include "rtc/wavo/records/abilities.h"
#include "rtc/wavo/records/media_settings.h"
#include "rtc/wavo/records/room_params.h"
#include "rtc/wavo/stats/channel_stats.h"

namespace wavo {

// The encoder behind a local audio channel.
class AudioSourceInterface {
 public:
  virtual ~AudioSourceInterface() = default;
  virtual mistra::audio::AudioEncodeParams GetEncodeParams() const = 0;
  virtual void SetEncodeBitrate(int32_t bits_per_second) = 0;
  virtual void SetFrameLength(int32_t ms) = 0;
  virtual AudioSourceStats GetStats() const = 0;
};

// One stream that the client publishes. Any thread; no call waits. What does not suit the stream's kind does nothing.
class LocalChannel {
 public:
  virtual ~LocalChannel() = default;

  virtual std::string ToString() const = 0;
  virtual StreamType GetType() const = 0;
  // The figures of the last heartbeat.
  virtual LocalChannelStats GetStats() const = 0;

  virtual void SetAudioEncodeParams(const mistra::audio::AudioEncodeParams&) {}
  virtual void SetAudioEncodeBitrate(int32_t /*bits_per_second*/) {}
  // 20 ms of PCM (codec format kPcm), or a frame that the channel's source has encoded.
  virtual void SendFrame(std::unique_ptr<mistra::audio::AudioPacket>) {}
  virtual void SetAbilityOptions(const AudioAbilityOptions&) {}
  virtual void MuteAudio(bool /*mute*/, std::optional<AudioMuteSettings>) {}

  virtual void SendFrame(std::unique_ptr<mistra::video::VideoFrame>) {}
  // The server's QoS control reaches the source only once the options have settings.
  virtual void SetAbilityOptions(const VideoAbilityOptions&) {}
  // With settings, their picture is sent instead.
  virtual void MuteVideo(bool /*mute*/, std::optional<VideoMuteSettings>) {}
  virtual void SendSeiMessage(CopyOnWriteBuffer /*payload*/, SeiSendOptions) {}
};

}  // namespace wavo
