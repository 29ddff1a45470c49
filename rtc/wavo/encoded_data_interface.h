#pragma once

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

}  // namespace wavo
