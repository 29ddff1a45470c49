#pragma once

#include "rtc/audio/bgm/file_reader/audio_file_reader.h"
#include "rtc/audio/bgm/music_format.h"

namespace mistra::audio {

// Serves music that is decoded already, 20 ms at a time.
class AudioReaderPcm : public AudioFileReaderInterface {
 public:
  explicit AudioReaderPcm(CopyOnWriteBuffer pcm) : pcm_(std::move(pcm)) {}

  bool Open(const std::string&) override { return true; }
  void Close() override { position_ = 0; }
  void SetOutputAudioParameters(int, int) override {}
  void SetDecodeDataCallback(AudioDecodeCallback* callback) override { callback_ = callback; }
  int64_t GetDuration() override { return pcm_.size() / kMusicBytesPerMs; }

  bool SeekTo(int64_t position_ms) override {
    if (position_ms < 0 || position_ms > GetDuration()) return false;
    position_ = position_ms * kMusicBytesPerMs;
    return true;
  }

  void Decode() override {
    if (position_ == pcm_.size()) return callback_->OnDecodeEndOfFile();
    AudioFrame frame(0, kMusicSampleRate, kMusicChannels);
    frame.data = pcm_.SubBuffer(position_, kMusicBlockBytes);
    position_ += frame.data.size();
    callback_->OnDecodeData(frame);
  }

 private:
  const CopyOnWriteBuffer pcm_;
  size_t position_ = 0;
  AudioDecodeCallback* callback_ = nullptr;
};

}  // namespace mistra::audio
