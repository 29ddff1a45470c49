#pragma once

#include <cstdint>
#include <memory>

#include "rtc/audio/common_audio/audio_packet.h"
#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"
#include "rtc/mistra_base/stats/rate_statistics.h"
#include "rtc/mistra_base/video/video_frame.h"
#include "rtc/sdk/live/common/demuxer/flv_audio_parser.h"
#include "rtc/sdk/live/common/demuxer/flv_video_parser.h"
#include "rtc/sdk/live/common/loggable.h"
#include "rtc/sdk/live/common/ring_buffer.h"

namespace mistra::live {

// Reads an FLV byte stream delivered in arbitrary slices. A header or tag that does not check out stalls the demuxer:
// it keeps the bytes and reads nothing more until Reset, after which the next bytes must begin a new file.
//
// No locks: the owner calls every operation, and hears every callback, on one thread.
class FLVDemuxer : public Loggable {
 public:
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnVideoFrame(std::unique_ptr<video::VideoFrame> frame) = 0;
    virtual void OnAudioPacket(std::unique_ptr<audio::AudioPacket> packet) = 0;
  };

  // Interval values: the byte counts start again after each GetStats.
  struct Stats {
    uint32_t gop = 0;  // Seconds between the last two key frames.
    uint32_t video_bytes = 0;
    uint32_t video_kbps = 0;
    uint32_t audio_bytes = 0;
    uint32_t audio_kbps = 0;
  };

  static constexpr size_t kInitialRingCapacity = 1024 * 1024;
  static constexpr size_t kMaxRingCapacity = 10 * 1024 * 1024;

  explicit FLVDemuxer(Client* client);
  ~FLVDemuxer() override;

  // Always true; what does not yet make a whole tag waits for the next slice.
  bool DeliverBuffer(std::unique_ptr<CopyOnWriteBuffer> buffer);
  // May be called from a callback, which then ends the delivery in progress.
  void Reset();
  void EnableSEIMessage(bool enable, int payload_type) { video_parser_.EnableSEIMessage(enable, payload_type); }
  void SetAESCodecParams(const AESCodecParams& params) { video_parser_.SetAESCodecParams(params); }
  Stats GetStats();

 private:
  enum State { kFileHeader = 0, kTagHeader = 1, kTagData = 2 };
  enum TagType : uint8_t { kAudioTag = 8, kVideoTag = 9, kScriptTag = 18 };

  bool DoParse(const uint8_t* data, size_t size);
  bool DoParseFLVHeader(const uint8_t* data, size_t size);
  bool DoParseTagHeader(const uint8_t* data, size_t size);
  bool DoParseTagData(const uint8_t* data, size_t size);
  void DoParseAudioData(const uint8_t* data, size_t size);
  void DoParseVideoData(const uint8_t* data, size_t size);
  void DoParseScriptData(const uint8_t* /*data*/, size_t /*size*/) {}
  size_t BytesNeeded() const;
  void MeasureGop(uint64_t key_frame_pts);

  Client* client_;
  bool running_ = false;
  State state_ = kFileHeader;
  uint8_t tag_type_ = 0;
  uint32_t tag_data_size_ = 0;
  uint32_t tag_timestamp_ = 0;
  RingBuffer ring_{kInitialRingCapacity, kMaxRingCapacity};
  std::vector<uint8_t> step_;  // The bytes of the step being parsed, copied out of the ring.
  FLVAudioParser audio_parser_;
  FLVVideoParser video_parser_;
  uint64_t last_key_frame_pts_ = 0;  // 0 while none is known.
  uint32_t gop_ = 0;
  uint32_t video_bytes_ = 0;
  uint32_t audio_bytes_ = 0;
  RateStatistics video_rate_{1000, 8};  // Bytes per millisecond times 8: kilobits per second.
  RateStatistics audio_rate_{1000, 8};
};

}  // namespace mistra::live
