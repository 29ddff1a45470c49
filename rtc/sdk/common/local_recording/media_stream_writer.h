#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/mistra_base/video/video_frame.h"
#include "rtc/sdk/common/local_recording/local_recording.h"

namespace mistra::recording {

struct VideoMetadata {
  CopyOnWriteBuffer pps;  // Each without start code.
  CopyOnWriteBuffer sps;
  CopyOnWriteBuffer vps;  // HEVC only.
  int32_t codec = 0;      // 0 H.264, 1 HEVC.
  int32_t width = 0;
  int32_t height = 0;
  int32_t rotation = 0;  // Degrees clockwise.
};

// Turns the timed frames of one recording into its file. Used for one recording only, on the engine's thread.
class MediaStreamWriter {
 public:
  // Null for a format without writer.
  static std::shared_ptr<MediaStreamWriter> Create(MediaFormat format);
  virtual ~MediaStreamWriter() = default;

  // 0, or negative on failure.
  virtual int32_t Start(const std::string& path) = 0;
  // The amount written, or negative on failure.
  virtual int64_t Stop() = 0;
  virtual void SetAudioMetaData(const audio::AudioMetadata& metadata) = 0;
  virtual void SetVideoMetaData(const VideoMetadata& metadata) = 0;
  // Above 0 when written or queued.
  virtual int32_t WriteVideoPacket(std::unique_ptr<video::VideoFrame> frame) = 0;
  virtual int32_t WriteAudioPacket(std::unique_ptr<audio::AudioFrame> frame) = 0;
};

// Owns the output file and keeps the stream metadata. Writes audio bytes as they come and drops video.
class MediaStreamWriterImplBase : public MediaStreamWriter {
 public:
  ~MediaStreamWriterImplBase() override;

  int32_t Start(const std::string& path) override;
  int64_t Stop() override;
  void SetAudioMetaData(const audio::AudioMetadata& metadata) override { audio_metadata_ = metadata; }
  void SetVideoMetaData(const VideoMetadata& metadata) override { video_metadata_ = metadata; }
  int32_t WriteVideoPacket(std::unique_ptr<video::VideoFrame> frame) override;
  int32_t WriteAudioPacket(std::unique_ptr<audio::AudioFrame> frame) override;

 protected:
  bool OpenFile();
  // At the current position; the bytes written, or -1.
  int64_t WriteBytes(const void* data, size_t size);
  bool RemoveFile();

  std::optional<VideoMetadata> video_metadata_;
  std::optional<audio::AudioMetadata> audio_metadata_;
  std::string path_;
  bool started_ = false;
  FILE* file_ = nullptr;  // Open between Start and Stop.
};

}  // namespace mistra::recording
