#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "rtc/audio/bgm/audio_bgm_cache.h"
#include "rtc/audio/bgm/audio_bgm_manager.h"
#include "rtc/audio/bgm/audio_bgm_mixer.h"
#include "rtc/audio/bgm/short_pcm_cache.h"
#include "rtc/audio/effects_processing/audio_soundtouch_effector.h"

namespace mistra::audio {

// Plays one piece of music once, with its loops. Any thread may call it. It decodes, reports and is destroyed on a
// runner of its own; a command that does not fit its state is ignored.
class AudioBgmPlayer : public AudioBgmMixer::BgmTrack,
                       private AudioDecodeCallback,
                       public std::enable_shared_from_this<AudioBgmPlayer> {
 public:
  // The last two may be null.
  static std::shared_ptr<AudioBgmPlayer> Create(int64_t id, AudioBgmParams params,
                                                std::shared_ptr<ShortPcmCache> pcm_cache,
                                                AudioBgmNotifyCallback* callback);
  // -1 when it cannot be opened.
  static int64_t GetDurationByPath(const std::string& path);

  void Preload() { Post(&AudioBgmPlayer::DoPreload); }
  void Start() { Post(&AudioBgmPlayer::DoStart); }
  void Stop() { Post(&AudioBgmPlayer::DoStop); }
  void Pause() { Post(&AudioBgmPlayer::DoPause); }
  void Resume() { Post(&AudioBgmPlayer::DoResume); }
  void Seek(int64_t position_ms);
  // Waits for a report in progress. None follows.
  void Destroy();

  void SetPitch(float octaves) { effector_->SetPitch(octaves); }
  // From 0.5 to 2.
  void SetSpeedRate(float rate);
  void SetPlayoutVolume(int volume) { playout_volume_ = volume; }
  void SetPublishVolume(int volume) { publish_volume_ = volume; }
  void SetPublishOn(bool on) { publish_ = on; }

  int GetPlayoutVolume() const { return playout_volume_; }
  int GetPublishVolume() const { return publish_volume_; }
  int64_t GetTotalDurationInMs() const { return duration_ms_; }
  int64_t GetCurrentPositionInMs() const { return position_ms_; }

  AudioBgmMixer::BgmFrameInfo GetPlayoutFrame(int sample_rate) override;

 private:
  enum class State { kPrepared, kPlaying, kPaused, kStopped };

  AudioBgmPlayer(int64_t id, AudioBgmParams params, std::shared_ptr<ShortPcmCache> pcm_cache,
                 AudioBgmNotifyCallback* callback);

  void OnDecodeData(const AudioFrame& frame) override;
  void OnDecodeError(int32_t code, const std::string& message) override;
  void OnDecodeEndOfFile() override;

  void Post(std::function<void(AudioBgmPlayer&)> step);
  void DoPreload();
  void DoStart();
  void DoStop();
  void DoPause();
  void DoResume();
  void DoSeek(int64_t position_ms);

  std::optional<std::string> ResolveTimes(int64_t duration_ms);
  bool IsWorthCaching() const;
  void Play();
  void SeekInternal(int64_t position_ms);
  void StopInternal();
  void OnPlayProcessCheckTimer();
  void OnLoopEnd();
  // With the lock held.
  bool ProcessData(AudioFrame* frame);
  bool TakeFromCache(AudioFrame* frame);

  template <typename Method, typename... Args>
  void Notify(Method method, const Args&... args);
  void NotifyStart(BgmErrorCode code, const std::string& message);
  void NotifyEnd(BgmErrorCode code, const std::string& message);
  void NotifyProgress(int64_t position_ms);

  const int64_t id_;
  const task::RunnerPtr runner_;
  const std::shared_ptr<ShortPcmCache> pcm_cache_;
  const std::unique_ptr<AudioSoundTouchEffectorInterface> effector_ = AudioSoundTouchEffectorInterface::Create();
  std::atomic<int> playout_volume_ = VolumeController::kUnity;
  std::atomic<int> publish_volume_ = VolumeController::kUnity;
  std::atomic<bool> publish_;
  std::atomic<int64_t> duration_ms_ = 0;

  std::mutex notify_mutex_;
  AudioBgmNotifyCallback* callback_;

  // The lock keeps the playout thread out while position, cache and effector change together.
  std::mutex mutex_;
  std::atomic<State> state_ = State::kStopped;
  std::atomic<int64_t> position_ms_ = 0;

  // On the runner.
  AudioBgmParams params_;
  std::unique_ptr<AudioFileReaderInterface> reader_;
  std::unique_ptr<AudioBgmCache> cache_;
  int64_t decoded_until_ = 0;  // In bytes from the start of the file.
  bool decode_finished_ = false;
  std::optional<CopyOnWriteBuffer> recording_;  // For the PCM cache.
  int tick_count_ = 0;
  int64_t last_progress_ms_ = -1;
  task::Timer check_timer_;
};

}  // namespace mistra::audio
