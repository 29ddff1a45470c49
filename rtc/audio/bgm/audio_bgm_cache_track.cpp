/*
 * Holds decoded PCM between a writer and a reader that may be on different threads. One locked
 * track class works over either of two stores: a ring that gives up what has been read, or a flat
 * buffer that keeps it so that reading can go back. The writer's frames set the stored format, and
 * a read takes one block in that format and converts it if the caller wants another. The stores
 * check no bounds themselves; the track compares sizes under its lock first.
 */
#include "rtc/audio/bgm/audio_bgm_cache_track.h"

#include <algorithm>
#include <mutex>

#include "rtc/audio/bgm/music_format.h"
#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"
#include "rtc/mistra_base/buffer/ring_buffer.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

class QueueStore {
 public:
  static constexpr char kId[] = "AudioBgmCacheTrackImpl";

  explicit QueueStore(size_t bytes) : ring_(bytes) {}
  size_t Readable() const { return ring_.Size(); }
  size_t Writable() const { return ring_.Capacity() - ring_.Size(); }
  void Write(const uint8_t* bytes, size_t length) { ring_.Write(bytes, length); }
  void Read(uint8_t* bytes, size_t length) { ring_.Read(bytes, length); }
  // A ring has no past to go back to, so a seek here leaves the queue as it is.
  void Seek(size_t) {}
  void Clear() { ring_.Clear(); }

 private:
  RingBuffer ring_;
};

// Reading frees no room here: Writable shrinks with each write until Clear, so the buffer has to
// hold the whole piece.
class SeekableStore {
 public:
  static constexpr char kId[] = "AudioBgmCacheTrackSeekable";

  // Left unwritten, so that memory is taken only as the music is decoded.
  explicit SeekableStore(size_t bytes) : bytes_(std::make_unique_for_overwrite<uint8_t[]>(bytes)), size_(bytes) {}
  // After a seek read_ may lie beyond written_. The min then yields 0, where a plain unsigned
  // subtraction would wrap to a huge size.
  size_t Readable() const { return written_ - std::min(read_, written_); }
  size_t Writable() const { return size_ - written_; }
  void Write(const uint8_t* bytes, size_t length) {
    std::copy_n(bytes, length, &bytes_[written_]);
    written_ += length;
  }
  void Read(uint8_t* bytes, size_t length) {
    std::copy_n(&bytes_[read_], length, bytes);
    read_ += length;
  }
  void Seek(size_t position) {
    read_ = position;
    if (read_ >= written_) MISTRA_LOG(kInfo, "read_position_[{}] is larger than write_position_[{}]", read_, written_);
  }
  void Clear() { read_ = written_ = 0; }

 private:
  const std::unique_ptr<uint8_t[]> bytes_;
  const size_t size_;
  size_t read_ = 0;
  size_t written_ = 0;
};

template <typename Store>
class CacheTrack : public AudioBgmCacheTrack {
 public:
  explicit CacheTrack(size_t bytes) : store_(bytes) {}

  std::string Id() const override { return Store::kId; }
  void Mute(bool muted) override { muted_ = muted; }
  int GetSampleRate() const override { return sample_rate_; }
  int GetChannels() const override { return channels_; }

  AudioFrameInfo GetAudioFrameWithInfo(int sample_rate, AudioFrame* frame) override {
    std::lock_guard lock(mutex_);
    const size_t length = BytesPerBlock(sample_rate_, channels_);
    if (store_.Readable() < length) return AudioFrameInfo::kError;
    // The frame arrives with the channel count that the caller wants, which has to be saved before
    // the stored format overwrites it.
    const int channels = frame->channels;
    frame->sample_rate = sample_rate_;
    frame->channels = channels_;
    frame->data.SetSize(length);
    store_.Read(frame->data.MutableData(), length);
    if (sample_rate != sample_rate_ || channels != channels_) resampler_.ResampleInPlace(frame, sample_rate, channels);
    // Muted sound is still taken from the store, so the music moves on while it is silent.
    return muted_ ? AudioFrameInfo::kMuted : AudioFrameInfo::kNormal;
  }

  size_t WriteData(const AudioFrame* frame) override {
    const size_t length = frame->samples().size_bytes();
    if (length == 0) return 0;
    std::lock_guard lock(mutex_);
    if (frame->sample_rate != sample_rate_ || frame->channels != channels_) {
      MISTRA_LOG(kInfo, "{} SampleRate: {} -> {} Channels: {} -> {}", Id(), GetSampleRate(), frame->sample_rate,
                 GetChannels(), frame->channels);
      // The stored bytes carry no format of their own, so old and new sound cannot share the
      // store.
      store_.Clear();
      sample_rate_ = frame->sample_rate;
      channels_ = frame->channels;
    }
    if (length > store_.Writable()) return 0;
    store_.Write(frame->data.data(), length);
    return length;
  }

  size_t AvailableWriteSize() const override {
    std::lock_guard lock(mutex_);
    return store_.Writable();
  }

  size_t AvailableReadSize() const override {
    std::lock_guard lock(mutex_);
    return store_.Readable();
  }

  void SeekToPosInMs(int64_t ms) override {
    std::lock_guard lock(mutex_);
    // Dividing before the channels and bytes are multiplied in keeps the offset on a whole sample
    // frame: 15 ms at 44100 Hz is 661 frames, not 661.5.
    store_.Seek(ms * sample_rate_ / 1000 * channels_ * kBytesPerSample);
  }

  void Clear() override {
    std::lock_guard lock(mutex_);
    store_.Clear();
  }

 private:
  mutable std::mutex mutex_;
  Store store_;
  PushResamplerWrapper resampler_;
  // The format and the mute flag are atomic because their getters and Mute do not take the lock.
  std::atomic<int> sample_rate_ = kMusicSampleRate;
  std::atomic<int> channels_ = kMusicChannels;
  std::atomic<bool> muted_ = false;
};

using AudioBgmCacheTrackImpl = CacheTrack<QueueStore>;
using AudioBgmCacheTrackSeekable = CacheTrack<SeekableStore>;

}  // namespace

std::shared_ptr<AudioBgmCacheTrack> AudioBgmCacheTrack::Create(size_t bytes, bool seekable) {
  if (seekable) return std::make_shared<AudioBgmCacheTrackSeekable>(bytes);
  return std::make_shared<AudioBgmCacheTrackImpl>(bytes);
}

}  // namespace mistra::audio
