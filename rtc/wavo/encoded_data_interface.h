#pragma once

#include <memory>
#include <optional>
#include <string>

#include "rtc/wavo/records/enums.h"

namespace mistra::audio {
struct AudioPacket;
}
namespace mistra::video {
struct VideoFrame;
}

namespace wavo {

// Sees all encoded media and may rewrite it, as an application's own encryption does. Called on the media threads.
class EncodedDataInterface {
 public:
  virtual ~EncodedDataInterface() = default;

  virtual void DidEncodeVideo(StreamType type, mistra::video::VideoFrame* frame) = 0;
  virtual void WillDecodeVideo(const std::string& user_id, StreamType type, mistra::video::VideoFrame* frame) = 0;
  virtual void DidEncodeAudio(mistra::audio::AudioPacket* packet) = 0;
  virtual void WillDecodeAudio(const std::string& user_id, mistra::audio::AudioPacket* packet) = 0;
};

// Lets the application add bytes of its own to audio packets. Called on the media threads.
class AudioPacketExtraDataInterface {
 public:
  virtual ~AudioPacketExtraDataInterface() = default;
  virtual void OnReceiveAudioExtraData(const std::string& user_id, const CopyOnWriteBuffer& data) = 0;
  // The user id is empty.
  virtual void OnSendAudioPacketExtraData(const std::string& user_id, CopyOnWriteBuffer& data) = 0;
};

// An empty optional removes the listener.
using EncodedDataListener = std::optional<std::weak_ptr<EncodedDataInterface>>;
using AudioExtraDataListener = std::optional<std::weak_ptr<AudioPacketExtraDataInterface>>;

// Null for a listener that is not set, or gone.
template <class Listener>
std::shared_ptr<Listener> Lock(const std::optional<std::weak_ptr<Listener>>& listener) {
  return listener ? listener->lock() : nullptr;
}

}  // namespace wavo
