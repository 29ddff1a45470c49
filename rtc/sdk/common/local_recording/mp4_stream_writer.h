#pragma once

#include <deque>
#include <memory>

#include "rtc/sdk/common/local_recording/media_stream_writer.h"

namespace platform::codec {
class Mp4Muxer;
}

namespace mistra::recording {

// What MP4 writers share: the conversion of Annex B frames into length-prefixed NAL units.
class Mp4StreamWriterBase : public MediaStreamWriterImplBase {
 public:
  // The platform's MP4 writer.
  static std::shared_ptr<MediaStreamWriter> Create();

  int32_t Start(const std::string& /*path*/) override { return 0; }
  int64_t Stop() override { return 0; }
  int32_t WriteVideoPacket(std::unique_ptr<video::VideoFrame> /*frame*/) override { return 0; }
  int32_t WriteAudioPacket(std::unique_ptr<audio::AudioFrame> /*frame*/) override { return 0; }

  std::unique_ptr<video::VideoFrame> AVCCFrameFromAnnexBFrame(std::unique_ptr<video::VideoFrame> frame) const;
  // True with the code's length for 00 00 01 (3) and 00 00 00 01 (4); reads up to four bytes.
  bool HasStartCodePrefix(const uint8_t* bytes, int& length) const;
  CopyOnWriteBuffer NALULengthDataWithLength(uint32_t length) const;
};

// H.264 or HEVC and AAC into MP4, through the platform's muxer, without re-encoding. Video is written one frame late,
// so that each frame lasts until the next one's presentation time.
class Mp4StreamWriter : public Mp4StreamWriterBase {
 public:
  // The AAC encoder's priming, which the file leaves out of its presentation: one access unit.
  static constexpr int kEncoderDelaySamples = 1024;
  static constexpr int64_t kDefaultFrameDurationMs = 50;

  Mp4StreamWriter();
  ~Mp4StreamWriter() override;

  int32_t Start(const std::string& path) override;
  int64_t Stop() override;
  int32_t WriteVideoPacket(std::unique_ptr<video::VideoFrame> frame) override;
  int32_t WriteAudioPacket(std::unique_ptr<audio::AudioFrame> frame) override;

 private:
  bool WriteVideoFrame(const video::VideoFrame& frame, int64_t duration_ms);

  std::unique_ptr<platform::codec::Mp4Muxer> muxer_;
  std::unique_ptr<video::VideoFrame> pending_video_;
  int64_t last_video_duration_ms_ = 0;
  std::optional<int64_t> next_audio_samples_;  // Audio runs on by whole frames from the first one.
  bool failed_ = false;
};

}  // namespace mistra::recording
