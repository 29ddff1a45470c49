#pragma once

#include <memory>

#include "rtc/audio/mixer/audio_mixer.h"

namespace mistra::audio {

// Stores PCM and hands it out in blocks of 20 ms, at the rate asked and the channel count of the frame. Any thread.
class AudioBgmCacheTrack : public AudioTrack {
 public:
  // A seekable track keeps what has been read; the other kind is a queue.
  static std::shared_ptr<AudioBgmCacheTrack> Create(size_t bytes, bool seekable);

  // Returns the bytes taken: all, or none. A new format empties the track first.
  virtual size_t WriteData(const AudioFrame* frame) = 0;
  virtual int GetSampleRate() const = 0;
  virtual int GetChannels() const = 0;
  virtual size_t AvailableWriteSize() const = 0;
  virtual size_t AvailableReadSize() const = 0;
  // From the first sample written. Beyond the last, reading waits for the writer.
  virtual void SeekToPosInMs(int64_t ms) = 0;
  virtual void Clear() = 0;
};

}  // namespace mistra::audio
