#pragma once

#include "platform/task/timer.h"
#include "rtc/audio/bgm/audio_bgm_cache_track.h"
#include "rtc/audio/bgm/file_reader/audio_file_reader.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra::audio {

// Keeps a reader decoding ahead of play; for precise seeking, to the end. It lives on the player's runner, and the
// playout thread reads from it.
class AudioBgmCache {
 public:
  AudioBgmCache(AudioFileReaderInterface* reader, int64_t duration_ms, int64_t preload_ms, bool precise_seek);

  void StartDecodeTimer();
  void StopDecodeTimer() { decode_timer_.Stop(); }
  void WriteFrame(const AudioFrame& frame);
  // 20 ms in the frame's format. Returns the bytes, or 0.
  size_t ReadFrame(AudioFrame* frame);
  void ResetCache() { track_->Clear(); }
  void SeekToPosInMs(int64_t ms) { track_->SeekToPosInMs(ms); }

 private:
  void OnDecodeTimer();

  AudioFileReaderInterface* const reader_;
  const bool precise_seek_;
  const size_t preload_target_;
  const std::shared_ptr<AudioBgmCacheTrack> track_;
  size_t largest_frame_;
  task::Timer decode_timer_;
};

}  // namespace mistra::audio
