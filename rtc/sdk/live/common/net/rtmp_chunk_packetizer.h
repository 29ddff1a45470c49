#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "rtc/common_video/video_parser.h"
#include "rtc/mistra_base/video/video_frame.h"
#include "rtc/sdk/live/common/live_records.h"
#include "rtc/sdk/live/common/net/rtmp_chunk_item.h"

namespace mistra::live {

// Turns the pusher's encoded frames and data messages into framed RTMP chunks: FLV tag bodies and AMF0 data on fixed
// chunk streams, with the stream metadata and the video sequence header sent before a key frame whose parameter sets
// changed. Used by one thread at a time.
class RTMPChunkPacketizer {
 public:
  enum ChunkStreamID : int { kAudioChunkStream = 5, kVideoChunkStream = 6, kMessageChunkStream = 153 };
  enum MessageType : uint8_t { kAudioMessage = 8, kVideoMessage = 9, kDataMessage = 18 };
  enum ChunkFormatType : uint8_t { kFullHeader = 0, kNoHeader = 3 };

  struct SpsPpsVpsInfo {
    CopyOnWriteBuffer sps;
    CopyOnWriteBuffer pps;
    CopyOnWriteBuffer vps;

    bool IsEqual(const SpsPpsVpsInfo& other) const { return sps == other.sps && pps == other.pps && vps == other.vps; }
    void Reset() { *this = {}; }
    size_t size() const { return sps.size() + pps.size() + vps.size(); }
  };

  struct VideoFrameInfo {
    uint32_t dts = 0;
    uint32_t pts = 0;
    int32_t width = 0;
    int32_t height = 0;
    video::VideoFrameType frame_type = video::VideoFrameType::kUnknown;
    video::VideoCodec codec = video::VideoCodec::kH264;
  };

  RTMPChunkPacketizer();
  ~RTMPChunkPacketizer();

  // The next key frame carries metadata and a sequence header again, and video times start from the frames' own.
  void Reset();
  void SetChunkSize(int size);
  void SetStreamID(int stream_id) { stream_id_ = stream_id; }
  void SetMetaData(const std::map<std::string, std::string>& metadata) { metadata_ = metadata; }
  void SetVideoFrameRate(int frame_rate) { video_frame_rate_ = frame_rate; }

  RTMPChunkList SplitAudioFrame(const LiveAudioFrame& frame);
  // Metadata, sequence header and frame chunks, as far as each is due.
  RTMPChunkList SplitVideoFrame(const video::VideoFrame& frame);
  // A named data message on its own chunk stream.
  RTMPChunkList SplitMessage(const std::string& name, const CopyOnWriteBuffer& bytes);

  // Video times on the wire strictly increase: a DTS at or below the last one sent goes out one after it.
  uint32_t GetVideoDts(uint32_t dts) const;
  bool CheckSpsPpsVpsLength() const;

 private:
  class BufferRefList;

  RTMPChunkList SplitBufferList(int chunk_stream, uint32_t timestamp, MessageType type, RTMPChunkType chunk_type,
                                const BufferRefList& message) const;
  std::string MakeChunkHeader(ChunkFormatType format, int chunk_stream, uint32_t timestamp, uint32_t length,
                              MessageType type) const;
  void MakeVideoMetaData(RTMPChunkList& out, uint32_t timestamp, uint32_t width, uint32_t height, uint32_t frame_rate,
                         bool hevc) const;
  std::string DoMakeVideoMetaData(uint32_t width, uint32_t height, uint32_t frame_rate, bool hevc) const;
  BufferRefList DoMakeMessageMetaData(const std::string& name, const CopyOnWriteBuffer& bytes) const;
  // The frame's message: the video tag header in front of its length-prefixed NAL units.
  RTMPChunkList SplitVideoBufferList(BufferRefList& nal_units, uint32_t timestamp, bool key_frame, bool hevc) const;
  void MakeH26xHeader(RTMPChunkList& out, uint32_t timestamp, const std::vector<uint8_t>& record, bool hevc) const;

  int chunk_size_ = 256;
  int stream_id_ = 0;
  std::map<std::string, std::string> metadata_;
  int video_frame_rate_ = 0;
  uint32_t last_video_timestamp_ = 0;
  SpsPpsVpsInfo sent_;
  SpsPpsVpsInfo latest_;
  video::VideoCodec parser_codec_ = video::VideoCodec::kH264;
  VideoFrameInfo last_frame_;
  std::unique_ptr<video::VideoParser> parser_;
};

}  // namespace mistra::live
