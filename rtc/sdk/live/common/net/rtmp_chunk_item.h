#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace mistra::live {

// What the message of a chunk carries. The pusher's queue finds key frames and whole frames by it, and the channel
// writes the audio and message kinds without batching over QUIC.
enum RTMPChunkType : int32_t {
  kAudioSequenceHeader = 1,
  kAudioFrame = 2,
  kVideoMetaData = 3,
  kVideoSequenceHeader = 4,
  kVideoKeyFrame = 5,
  kVideoFrame = 6,
  kMessage = 7,
};

// One RTMP chunk ready to write: its header followed by its slice of the message.
struct RTMPChunkItem {
  RTMPChunkType type = kVideoFrame;
  uint64_t timestamp = 0;  // The message's, in ms; 32 bits of it are sent.
  CopyOnWriteBuffer data;
  int chunk_count = 0;
  int chunk_index = 0;  // 1 for the first chunk of the message, chunk_count for the last.
};

using RTMPChunkList = std::list<std::unique_ptr<RTMPChunkItem>>;

}  // namespace mistra::live
