/*
 * Keeps a track filled ahead of playout. A repeating timer has the reader decode while less than
 * the preload target is waiting. Decoded frames come in through WriteFrame, and ReadFrame takes
 * blocks out again.
 */
#include "rtc/audio/bgm/audio_bgm_cache.h"

#include <algorithm>

#include "rtc/audio/bgm/music_format.h"
#include "rtc/mistra_base/buffer/ring_buffer.h"

namespace mistra::audio {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kLeastPreloadMs = 400;
constexpr size_t kLeastTrackBytes = 20'000 * kMusicBytesPerMs;
constexpr size_t kExpectedFrameBytes = 240 * kMusicBytesPerMs;

size_t GetPreloadLength(int64_t duration_ms, int64_t preload_ms, bool precise_seek) {
  const size_t whole = (duration_ms + kLeastPreloadMs) * kMusicBytesPerMs;
  const size_t window = std::max(preload_ms, kLeastPreloadMs) * kMusicBytesPerMs;
  // Unless the ring buffer's limit is smaller, a 60 s file with a preload of 100 ms gets the least
  // window, 400 ms, and a 5 s file with a preload of 10 s stops at 5.4 s.
  return precise_seek ? whole : std::min({whole, window, RingBuffer::kMaxCapacity});
}

}  // namespace

AudioBgmCache::AudioBgmCache(AudioFileReaderInterface* reader, int64_t duration_ms, int64_t preload_ms,
                             bool precise_seek)
    : reader_(reader),
      precise_seek_(precise_seek),
      preload_target_(GetPreloadLength(duration_ms, preload_ms, precise_seek)),
      track_(AudioBgmCacheTrack::Create(std::max(preload_target_, kLeastTrackBytes), precise_seek)),
      largest_frame_(kExpectedFrameBytes) {}

void AudioBgmCache::StartDecodeTimer() {
  if (!decode_timer_.IsRunning()) decode_timer_.StartRepeating(precise_seek_ ? 1ms : 10ms, [this] { OnDecodeTimer(); });
}

void AudioBgmCache::OnDecodeTimer() {
  // The track refuses a frame that does not fit whole, so decoding waits until there is room for
  // the largest one seen so far.
  if (track_->AvailableWriteSize() >= largest_frame_ && track_->AvailableReadSize() < preload_target_)
    reader_->Decode();
}

void AudioBgmCache::WriteFrame(const AudioFrame& frame) {
  largest_frame_ = std::max(largest_frame_, frame.data.size());
  track_->WriteData(&frame);
}

size_t AudioBgmCache::ReadFrame(AudioFrame* frame) {
  return track_->GetAudioFrameWithInfo(frame->sample_rate, frame) == AudioFrameInfo::kError ? 0 : frame->data.size();
}

}  // namespace mistra::audio
