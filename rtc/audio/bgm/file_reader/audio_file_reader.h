#pragma once

#include <memory>
#include <string>

#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio {

// Called inside Decode.
class AudioDecodeCallback {
 public:
  virtual ~AudioDecodeCallback() = default;
  virtual void OnDecodeData(const AudioFrame& frame) = 0;
  virtual void OnDecodeError(int32_t code, const std::string& message) = 0;
  virtual void OnDecodeEndOfFile() = 0;
};

// A source of music. One thread at a time, which may have to wait for the network.
class AudioFileReaderInterface {
 public:
  // For local files and for http, https, rtmp and rtsp addresses.
  static std::unique_ptr<AudioFileReaderInterface> CreateReader();
  virtual ~AudioFileReaderInterface() = default;

  virtual bool Open(const std::string& path) = 0;
  virtual void Close() = 0;
  virtual bool SeekTo(int64_t position_ms) = 0;
  virtual void SetOutputAudioParameters(int sample_rate, int channels) = 0;
  // Needed before the first Decode.
  virtual void SetDecodeDataCallback(AudioDecodeCallback* callback) = 0;
  // Delivers the next piece, an error or the end.
  virtual void Decode() = 0;
  // In milliseconds.
  virtual int64_t GetDuration() = 0;
};

}  // namespace mistra::audio
