#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/result.h"

namespace platform::codec {

// The bytes of a file that the caller fetches itself.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual int64_t Size() const = 0;
  // Returns the count, which may be less than asked and is 0 only at the end.
  virtual Result<size_t> ReadAt(int64_t offset, std::span<uint8_t> bytes) = 0;
};

// Decodes the last sound track of a file or stream piece by piece, to 16 bits at its own rate. Surround sound is folded
// to stereo. One thread at a time.
class AudioStreamReader {
 public:
  struct Source {
    // An absolute path, or an rtmp or rtsp address. With `bytes`, a name whose suffix hints at the format.
    std::string location;
    std::shared_ptr<ByteSource> bytes;
    // Reads the whole file first if its length could otherwise only be guessed. Raw AAC always is.
    bool precise_duration = false;
  };

  struct Piece {
    int sample_rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // Interleaved. None at the end of the sound.
  };

  static Result<std::unique_ptr<AudioStreamReader>> Open(Source source);
  virtual ~AudioStreamReader() = default;

  // 0 when it has none, as a live stream.
  virtual int64_t DurationMs() const = 0;
  // To the very sample.
  virtual Status Seek(int64_t position_ms) = 0;
  // Damaged packets are passed over.
  virtual Result<Piece> Read() = 0;
};

}  // namespace platform::codec
