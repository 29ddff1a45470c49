/*
 * Plays one file, from opening to the last loop. The steps run on the player's own runner and move
 * it from stopped through prepared to playing and paused. A decode timer makes the reader deliver
 * frames to OnDecodeData, which fills the cache, and the playout thread takes blocks out through
 * GetPlayoutFrame. A second timer compares the position with the decoded end to report progress,
 * loop or finish. One mutex keeps seeking and stopping apart from the playout thread, and another
 * guards the callback.
 */
#include "rtc/audio/bgm/audio_bgm_player.h"

#include <strings.h>

#include <algorithm>

#include "rtc/audio/bgm/file_reader/audio_reader_pcm.h"
#include "rtc/audio/bgm/music_format.h"
#include "rtc/audio/device/task_runner_factory.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

constexpr float kMinSpeedRate = 0.5f;
constexpr float kMaxSpeedRate = 2;
constexpr int kTicksPerProgress = 10;

// A file's header may claim anything, and precise seeking keeps all of the sound in memory.
constexpr int64_t kHourMs = 3'600'000;
constexpr int64_t kMaxDurationMs = 7 * 24 * kHourMs;
constexpr int64_t kMaxPreciseDurationMs = 2 * kHourMs;

constexpr int64_t kMaxCachedMs = 20'000;
constexpr int64_t kMaxCachedShortFileMs = 30'000;
// A header's duration and the decoded length may differ by this much and still count as the same
// sound.
constexpr int64_t kCachedLengthToleranceMs = 999;

std::unique_ptr<AudioFileReaderInterface> OpenFileReader(const std::string& path) {
  constexpr std::string_view kScheme = "file://";
  const bool has_scheme = strncasecmp(path.c_str(), kScheme.data(), kScheme.size()) == 0;
  auto reader = AudioFileReaderInterface::CreateReader();
  return reader->Open(path.substr(has_scheme ? kScheme.size() : 0)) ? std::move(reader) : nullptr;
}

std::unique_ptr<AudioFileReaderInterface> OpenFileReaderWithCache(const std::string& path, ShortPcmCache* cache) {
  auto pcm = cache ? cache->Get(path) : std::nullopt;
  return pcm ? std::make_unique<AudioReaderPcm>(*std::move(pcm)) : OpenFileReader(path);
}

}  // namespace

std::shared_ptr<AudioBgmPlayer> AudioBgmPlayer::Create(int64_t id, AudioBgmParams params,
                                                       std::shared_ptr<ShortPcmCache> pcm_cache,
                                                       AudioBgmNotifyCallback* callback) {
  // The last holder may be the playout thread, while a timer's callback is running.
  const auto delete_on_runner = [](AudioBgmPlayer* player) {
    // The temporary copy keeps the runner alive during Post, since the posted task may delete the
    // player, and its reference to the runner, before Post returns.
    task::RunnerPtr(player->runner_)->Post([owned = std::unique_ptr<AudioBgmPlayer>(player)] {});
  };
  return {new AudioBgmPlayer(id, std::move(params), std::move(pcm_cache), callback), delete_on_runner};
}

AudioBgmPlayer::AudioBgmPlayer(int64_t id, AudioBgmParams params, std::shared_ptr<ShortPcmCache> pcm_cache,
                               AudioBgmNotifyCallback* callback)
    : id_(id),
      runner_(TaskRunnerFactory::CreateTaskRunner("AudioBgmPlayer")),
      pcm_cache_(std::move(pcm_cache)),
      publish_(params.publish),
      callback_(callback),
      params_(std::move(params)) {}

int64_t AudioBgmPlayer::GetDurationByPath(const std::string& path) {
  const auto reader = OpenFileReader(path);
  if (!reader) {
    MISTRA_LOG(kWarning, "GetDurationByPath open failed. path={}", path);
    return -1;
  }
  MISTRA_LOG(kInfo, "GetDurationByPath opened, duration={}", reader->GetDuration());
  return reader->GetDuration();
}

void AudioBgmPlayer::Seek(int64_t position_ms) {
  Post([position_ms](AudioBgmPlayer& player) { player.DoSeek(position_ms); });
}

void AudioBgmPlayer::SetSpeedRate(float rate) {
  effector_->SetSpeedRate(std::clamp(rate, kMinSpeedRate, kMaxSpeedRate));
}

void AudioBgmPlayer::Destroy() {
  // Waits for a report that is under way on another thread. Once this returns, the callback gets
  // no further calls.
  std::lock_guard lock(notify_mutex_);
  callback_ = nullptr;
}

void AudioBgmPlayer::Post(std::function<void(AudioBgmPlayer&)> step) {
  // The task holds a reference, so the player lives at least until the step has run.
  runner_->Post([self = shared_from_this(), step = std::move(step)] { step(*self); });
}

void AudioBgmPlayer::DoPreload() {
  if (state_ != State::kStopped) return;
  auto reader = OpenFileReaderWithCache(params_.path, pcm_cache_.get());
  if (!reader) return NotifyStart(BgmErrorCode::kPrepareFailed, "Fail to open the file." + params_.path);
  const int64_t duration_ms = reader->GetDuration();
  // Must come before the times are used below: it replaces negative, zero and too large values in
  // params_ by real ones.
  if (const auto fault = ResolveTimes(duration_ms)) return NotifyStart(BgmErrorCode::kPrepareFailed, *fault);

  reader->SetDecodeDataCallback(this);
  reader->SetOutputAudioParameters(kMusicSampleRate, kMusicChannels);
  reader->SeekTo(params_.start_time_ms);
  const int64_t preload_ms = params_.preload_ms < 0 ? duration_ms : params_.preload_ms;
  // Replacing the cache before the reader matters on a repeated preload, because the old cache has
  // a timer and a plain pointer to the old reader.
  cache_ = std::make_unique<AudioBgmCache>(reader.get(), duration_ms, preload_ms, params_.enable_seek_precisely);
  reader_ = std::move(reader);
  duration_ms_ = duration_ms;
  position_ms_ = params_.start_time_ms;
  // Counted in bytes of the music format from the beginning of the file, not from the start time,
  // so that it compares directly with position_ms_ and end_time_ms.
  decoded_until_ = params_.start_time_ms * kMusicBytesPerMs;
  // Relies on duration_ms_ having been set above. The spare 999 ms lets a file that decodes
  // slightly longer than its header says still be recorded.
  if (IsWorthCaching()) recording_.emplace(0, (duration_ms + kCachedLengthToleranceMs) * kMusicBytesPerMs);
  cache_->StartDecodeTimer();
  state_ = State::kPrepared;
}

// Returns what is wrong with them, if anything.
std::optional<std::string> AudioBgmPlayer::ResolveTimes(int64_t duration_ms) {
  if (duration_ms <= 0 || duration_ms > (params_.enable_seek_precisely ? kMaxPreciseDurationMs : kMaxDurationMs)) {
    return "The duration of the file is invalid." + params_.path;
  }
  // These refer to params_, so the corrections stay. For a file of 60000 ms, a start of -5 and an
  // end of 0 become 0 and 60000, and an end of 90000 is cut to 60000.
  int64_t& start = params_.start_time_ms;
  int64_t& end = params_.end_time_ms;
  start = std::max<int64_t>(start, 0);
  if (end <= 0) end = duration_ms;
  if (start > duration_ms) return Format("start time[{}] out of file duration range", start);
  // Also catches a start exactly at the end of the file, which passes the check above.
  if (start >= end) return Format("start time[{}] greater than end time[{}]", start, end);
  end = std::min(end, duration_ms);
  return std::nullopt;
}

bool AudioBgmPlayer::IsWorthCaching() const {
  // The cache is keyed by path alone, so a partial range must not be stored as if it were the
  // file.
  const bool whole = params_.start_time_ms == 0 && params_.end_time_ms == duration_ms_;
  const bool is_short = duration_ms_ <= (params_.is_short_file ? kMaxCachedShortFileMs : kMaxCachedMs);
  return pcm_cache_ && whole && is_short && !pcm_cache_->Get(params_.path);
}

void AudioBgmPlayer::DoStart() {
  if (state_ != State::kPrepared) return;
  Play();
  NotifyStart(BgmErrorCode::kOk, {});
}

void AudioBgmPlayer::DoStop() {
  if (state_ == State::kPlaying || state_ == State::kPaused) StopInternal();
}

void AudioBgmPlayer::DoPause() {
  if (state_ != State::kPlaying) return;
  state_ = State::kPaused;
  check_timer_.Stop();
  cache_->StopDecodeTimer();
}

void AudioBgmPlayer::DoResume() {
  if (state_ != State::kPaused) return;
  // After the end there is nothing left to decode, and the rest is played from the cache.
  if (!decode_finished_) cache_->StartDecodeTimer();
  Play();
}

void AudioBgmPlayer::DoSeek(int64_t position_ms) {
  if (state_ != State::kStopped) SeekInternal(std::clamp(position_ms, params_.start_time_ms, params_.end_time_ms));
}

void AudioBgmPlayer::Play() {
  check_timer_.StartRepeating(std::chrono::milliseconds(kBlockMs), [this] { OnPlayProcessCheckTimer(); });
  state_ = State::kPlaying;
}

void AudioBgmPlayer::SeekInternal(int64_t position_ms) {
  std::unique_lock lock(mutex_);
  // Seeking to the current position changes nothing and keeps the cached sound.
  if (position_ms_.exchange(position_ms) == position_ms) return;
  effector_->Restart();
  // The track begins at the start time: with a start of 10000, a seek to 25000 goes to 15000 in
  // the track. The decoded sound is kept, so the reader carries on where it was.
  if (params_.enable_seek_precisely) return cache_->SeekToPosInMs(position_ms - params_.start_time_ms);
  cache_->ResetCache();
  // The reader's seek happens without the lock, so the playout thread does not wait for it; until
  // new frames arrive it finds the cache empty.
  lock.unlock();

  // After a jump the recording would no longer be the file from its beginning, so it is given up.
  recording_.reset();
  decode_finished_ = false;
  decoded_until_ = position_ms * kMusicBytesPerMs;
  reader_->SeekTo(position_ms);
  // Needed because the timer has been stopped if decoding had reached the end.
  cache_->StartDecodeTimer();
}

void AudioBgmPlayer::StopInternal() {
  std::lock_guard lock(mutex_);
  state_ = State::kStopped;
  check_timer_.Stop();
  cache_->StopDecodeTimer();
  cache_->ResetCache();
  recording_.reset();
  tick_count_ = 0;
  decode_finished_ = false;
  // No real position is -1, so the first progress report of the next run is not taken for a
  // repeat.
  last_progress_ms_ = -1;
}

void AudioBgmPlayer::OnPlayProcessCheckTimer() {
  const int64_t position_ms = position_ms_;
  // Ends when the next block can no longer be filled. With blocks of 20 ms and sound decoded up to
  // 60010 ms, that is at position 60000, and the last 10 ms are not played.
  if (decode_finished_ && decoded_until_ < (position_ms + kBlockMs) * kMusicBytesPerMs) return OnLoopEnd();
  // The first tick reports, then each tenth one after it.
  if (tick_count_++ % kTicksPerProgress == 0) NotifyProgress(position_ms);
}

void AudioBgmPlayer::OnLoopEnd() {
  NotifyProgress(duration_ms_);
  if (params_.loop_count == 0) {
    StopInternal();
    return NotifyEnd(BgmErrorCode::kOk, {});
  }
  // A count of 2 gives three passes, with 1 and 0 reported in between. A negative count moves away
  // from 0 and stays at INT32_MIN, so the music loops until it is stopped.
  if (params_.loop_count > INT32_MIN) --params_.loop_count;
  Notify(&AudioBgmNotifyCallback::OnPlayLoop, params_.loop_count);
  SeekInternal(params_.start_time_ms);
}

AudioBgmMixer::BgmFrameInfo AudioBgmPlayer::GetPlayoutFrame(int sample_rate) {
  AudioBgmMixer::BgmFrameInfo info{AudioFrame(0, sample_rate, kMusicChannels), playout_volume_, publish_volume_,
                                   publish_};
  // Held through the read, so that a seek or stop cannot empty the cache in the middle of a block.
  std::lock_guard lock(mutex_);
  info.has_data = state_ == State::kPlaying && ProcessData(&info.frame);
  return info;
}

bool AudioBgmPlayer::ProcessData(AudioFrame* frame) {
  if (!effector_->NeedProcessed()) return TakeFromCache(frame);
  std::unique_ptr<AudioFrame> processed;
  // Feeds the effector until it has a block ready, using the caller's frame as the input buffer.
  // At double speed that takes about two cached blocks for one played.
  while (!(processed = effector_->RecvFrame())) {
    if (!TakeFromCache(frame)) return false;
    effector_->PutFrame(*frame);
  }
  frame->data = std::move(processed->data);
  return true;
}

bool AudioBgmPlayer::TakeFromCache(AudioFrame* frame) {
  if (cache_->ReadFrame(frame) == 0) return false;
  // Counts sound taken from the file, not time played, so at a changed speed the position moves
  // faster or slower than the clock.
  position_ms_ += kBlockMs;
  return true;
}

void AudioBgmPlayer::OnDecodeData(const AudioFrame& frame) {
  cache_->WriteFrame(frame);
  // A file that runs longer than its header promised is not recorded, which keeps the buffer
  // within its reserved size.
  if (recording_ && recording_->size() + frame.data.size() > recording_->capacity()) recording_.reset();
  if (recording_) recording_->AppendData(frame.data.data(), frame.data.size());
  decoded_until_ += frame.data.size();
  // Reaching the end time counts as the end of the file, even if the reader could go on.
  if (decoded_until_ >= params_.end_time_ms * kMusicBytesPerMs) OnDecodeEndOfFile();
}

void AudioBgmPlayer::OnDecodeEndOfFile() {
  cache_->StopDecodeTimer();
  decode_finished_ = true;
  if (!recording_) return;
  const int64_t recorded_ms = recording_->size() / kMusicBytesPerMs;
  // Keeps a recording that fits the stated duration: for 5000 ms, one of 4300 ms is stored and one
  // of 3900 ms is dropped as incomplete.
  if (std::abs(recorded_ms - duration_ms_) <= kCachedLengthToleranceMs) pcm_cache_->Put(params_.path, *recording_);
  recording_.reset();
}

void AudioBgmPlayer::OnDecodeError(int32_t, const std::string& message) {
  // Stops first, so the player is already in its stopped state when the callback hears of the
  // error.
  StopInternal();
  NotifyEnd(BgmErrorCode::kDecodeFailed, message);
}

template <typename Method, typename... Args>
void AudioBgmPlayer::Notify(Method method, const Args&... args) {
  // The lock is held during the call, which is what lets Destroy wait for it. A callback must
  // therefore not wait for a thread that is in Destroy.
  std::lock_guard lock(notify_mutex_);
  if (callback_) (callback_->*method)(id_, args...);
}

void AudioBgmPlayer::NotifyStart(BgmErrorCode code, const std::string& message) {
  MISTRA_LOG(kInfo, "Play start id:{} code:{}", id_, code);
  Notify(&AudioBgmNotifyCallback::OnPlayStart, code, message);
}

void AudioBgmPlayer::NotifyEnd(BgmErrorCode code, const std::string& message) {
  MISTRA_LOG(kInfo, "Play end id:{} code:{}", id_, code);
  Notify(&AudioBgmNotifyCallback::OnPlayEnd, code, message);
}

void AudioBgmPlayer::NotifyProgress(int64_t position_ms) {
  // A position that has not moved since the last report, as when the cache has run dry, is not
  // reported again.
  if (std::exchange(last_progress_ms_, position_ms) == position_ms) return;
  Notify(&AudioBgmNotifyCallback::OnPlayProgress, position_ms, duration_ms_.load());
}

}  // namespace mistra::audio
