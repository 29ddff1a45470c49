/*
 * Holds encoded video frames and hands them to the client at a pace set by their decoding times
 * and by how far the picture is from the audio. PushFrame queues a frame, and HandleFrames does
 * one step: hand out the front frame, drop what is too late or too much, then schedule itself for
 * the next frame. SEI frames wait in a queue of their own and leave when the clock reaches their
 * time. No lock guards this state, and steps run on the runner that was current at construction,
 * so calls belong on that sequence. Frames are refused until a key frame has come.
 */
#include "rtc/sdk/live/common/video/video_jitter_buffer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/task/clock.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra::live {

namespace {

using video::VideoFrame;
using video::VideoFrameType;

constexpr int64_t kKeyFrameRequestIntervalMs = 2000;
constexpr int64_t kCacheSampleIntervalMs = 199;
// The two floors are the least tolerance SpeedRate works with: even at 40 ms between frames, a
// difference from the audio under 50 ms counts as small.
constexpr int64_t kFloorWithAudioMs = 50;
constexpr int64_t kFloorWithoutAudioMs = 200;
constexpr int64_t kMaxIntervalMs = 500;
constexpr int64_t kMinIntervalMs = 5;
constexpr int64_t kDriftWarningMs = 1000;
constexpr uint32_t kLagDropMs = 3000;
constexpr uint32_t kCacheDropMs = 50000;
constexpr int64_t kMaxGopSpanMs = 30000;
constexpr uint32_t kMaxDecoderCacheMs = 2000;
constexpr size_t kCatchUpFrames = 3;
constexpr uint32_t kCatchUpCacheMs = 221;
constexpr int64_t kEarlyMarginMs = 200;

// Whether a comes after b on a clock of 32 bits that wraps.
bool After(uint32_t a, uint32_t b) {
  const uint32_t difference = a - b;
  // Exactly half the range apart, the signed difference is negative in both directions; comparing
  // the plain values keeps one order true.
  if (difference == 0x8000'0000u) return a > b;
  return static_cast<int32_t>(difference) > 0;
}
bool AtOrAfter(uint32_t a, uint32_t b) { return a == b || After(a, b); }
uint32_t Low32(uint64_t value) { return static_cast<uint32_t>(value); }
bool IsIdr(const VideoFrame& frame) { return frame.frame_type == VideoFrameType::kIdr; }

}  // namespace

VideoJitterBuffer::VideoJitterBuffer(Mode mode, Client* client, VideoSyncTimeSourceInterface* video_source,
                                     AudioSyncTimeSourceInterface* audio_source)
    : mode_(mode),
      client_(client),
      video_source_(video_source),
      audio_source_(audio_source),
      runner_(platform::task::CurrentRunner()) {}

VideoJitterBuffer::~VideoJitterBuffer() = default;

uint32_t VideoJitterBuffer::ReadAudio() const { return audio_source_ ? audio_source_->GetPlayingTimestamp() : 0; }
uint32_t VideoJitterBuffer::ReadVideo() const { return video_source_ ? video_source_->GetRenderingTimestamp() : 0; }
// Audio counts as playing when its clock has moved since the end of the last step, where
// last_audio_ts_ is stored.
bool VideoJitterBuffer::AudioPlaying() const { return audio_source_ && ReadAudio() != last_audio_ts_; }

void VideoJitterBuffer::PushFrame(std::unique_ptr<VideoFrame> frame) {
  if (!frame) return;
  const bool sei = frame->frame_type == VideoFrameType::kSei;
  if (mode_ == kLowLatency) {
    // In this mode order goes by index, so a frame at or behind the last one handed out can no
    // longer be placed. The check covers SEI as well.
    if (frame->unwrapped_frame_index <= last_output_index_) {
      LIVE_LOG(kWarning, "Drop expired frame. frame_id:{} dts:{} last_frame_id:{} last_dts:{}",
               frame->unwrapped_frame_index, frame->dts, last_output_index_, last_output_dts_);
      ++drop_count_;
      return;
    }
    if (sei) {
      // Messages may arrive out of order here, so each goes before the first later one; ReleaseSei
      // looks only at the front.
      const auto behind = std::find_if(
          sei_.begin(), sei_.end(), [&](const auto& queued) { return After(Low32(queued->pts), Low32(frame->pts)); });
      sei_.insert(behind, std::move(frame));
      return;
    }
  } else {
    if (sei) {
      sei_.push_back(std::move(frame));
      return;
    }
    // A rollback is only logged: the frame is still appended in arrival order, and
    // GetJitterCacheDuration copes with a back that is earlier than the front.
    if (!frames_.empty() && !After(Low32(frame->dts), Low32(frames_.back()->dts))) {
      LIVE_LOG(kWarning, "Frame dts rollback. [last dts:{} pts:{}][current dts:{} pts:{}]", frames_.back()->dts,
               frames_.back()->pts, frame->dts, frame->pts);
    }
  }

  const int64_t now = task::NowMs();
  if (!key_frame_seen_) {
    if (!IsIdr(*frame)) {
      LIVE_LOG(kInfo, "Waiting for IDR Frame.");
      // The time 0 stands for no request so far, so the first refused frame asks at once.
      if (now - last_key_frame_request_ > kKeyFrameRequestIntervalMs || last_key_frame_request_ == 0) {
        last_key_frame_request_ = now;
        if (client_) client_->OnRequestKeyFrame();
      }
      return;
    }
    key_frame_seen_ = true;
    LIVE_LOG(kInfo, "Recv first IDR frame.");
  }

  bool went_to_front = false;
  if (mode_ == kLowLatency) {
    auto position = frames_.begin();
    for (; position != frames_.end(); ++position) {
      if ((*position)->unwrapped_frame_index == frame->unwrapped_frame_index) {
        LIVE_LOG(kWarning, "Drop same index frame.");
        ++drop_count_;
        return;
      }
      if ((*position)->unwrapped_frame_index > frame->unwrapped_frame_index) break;
    }
    // Taken before the insert, while an empty queue can still be told apart; that case is handled
    // by the size of 1 below.
    went_to_front = position == frames_.begin() && !frames_.empty();
    frames_.insert(position, std::move(frame));
  } else {
    frames_.push_back(std::move(frame));
  }
  input_rate_.Update(1, now);
  ++recv_count_;
  // The sample includes the frame just queued. After GetStats has cleared the count, the next push
  // samples at once.
  if (cache_samples_ == 0 || now - last_cache_sample_ > kCacheSampleIntervalMs) SampleCache();

  // A lone frame has no step waiting for it, so one must start here. With more frames queued, the
  // pending step goes on by itself.
  if (frames_.size() == 1) {
    HandleFrames();
  } else if (went_to_front) {
    // The pending step was timed for the former front. Cancelling also clears step_scheduled_, so
    // HandleFrames only sets a new time and hands nothing out early.
    CancelStep();
    HandleFrames();
  }
}

void VideoJitterBuffer::SampleCache() {
  const uint32_t jitter = GetJitterCacheDuration();
  jitter_cache_sum_ += jitter;
  total_cache_sum_ += jitter + GetDecoderCacheDuration();
  queued_sum_ += frames_.size();
  ++cache_samples_;
  last_cache_sample_ = task::NowMs();
}

void VideoJitterBuffer::CancelStep() {
  step_.Cancel();
  step_scheduled_ = false;
}

void VideoJitterBuffer::HandleFrames() {
  const uint32_t audio_now = ReadAudio();
  const bool audio_playing = audio_source_ && audio_now != last_audio_ts_;
  const int64_t now = task::NowMs();
  // A frame goes out only when nothing has gone out yet or when this call is the scheduled step.
  // Called from PushFrame with neither true, the method just works out when the next step is due.
  if (!frames_.empty() && (last_output_dts_ == 0 || step_scheduled_)) {
    std::unique_ptr<VideoFrame> frame = std::move(frames_.front());
    frames_.pop_front();
    last_output_dts_ = frame->dts;
    last_output_time_ = now;
    // Messages due by now go out before their frame. The reference is the audio clock while it
    // runs, else this frame's own time.
    ReleaseSei(audio_playing ? audio_now : Low32(frame->pts));
    last_output_index_ = frame->unwrapped_frame_index;
    output_rate_.Update(1, now);
    if (client_) client_->OnFrame(std::move(frame));
  }
  // Dropping comes after the output and before the timing, so the interval below is measured to
  // the frame that will really be next.
  DropFramesIfLagAudioTooMuch();
  DropFramesIfCacheTooMuch();

  if (frames_.empty()) {
    // Must be cleared, or the next push would take its call for a due step and hand its frame out
    // at once.
    step_scheduled_ = false;
  } else {
    // The unsigned difference turned signed is negative after a rollback; such a frame gets
    // interval 0 and follows without waiting.
    const int64_t diff = static_cast<int64_t>(frames_.front()->dts - last_output_dts_);
    int64_t interval = 0;
    if (diff > 0) {
      const int64_t floor = audio_playing ? kFloorWithAudioMs : kFloorWithoutAudioMs;
      speed_rate_ = SpeedRate(std::max(floor, diff));
      // The timestamp gap is divided by the speed: 40 ms at 1.5 gives 26 ms. A gap of 2000 ms is
      // held to 500.
      interval = std::min<int64_t>(static_cast<int64_t>(diff / speed_rate_), kMaxIntervalMs);
      if (interval < kMinIntervalMs + 1) interval = kMinIntervalMs;
    } else {
      LIVE_LOG(kWarning, "Invalid output interval.[last dts:{}][next dts:{}]", last_output_dts_, frames_.front()->dts);
    }
    current_interval_ = interval;
    // Counted from the last output, not from now: with 40 ms to wait and 10 already gone, 30
    // remain. An overdue frame gets 0.
    const int64_t delay = last_output_time_ + interval - now;
    // The guard ties the task to lifetime_, as the callback uses this.
    step_ = runner_->PostCancellable(std::chrono::milliseconds(std::max<int64_t>(delay, 0)),
                                     lifetime_.Guard([this] { HandleFrames(); }));
    step_scheduled_ = true;
  }

  // Read again, since handing out the frame may have moved the video clock. The audio value is
  // what the next step compares with to see whether sound plays.
  last_audio_ts_ = ReadAudio();
  last_video_ts_ = ReadVideo();
  if (last_audio_ts_ != 0 && last_video_ts_ != 0) {
    // The 32-bit difference read as signed stays right when a clock wraps.
    const int64_t drift = static_cast<int32_t>(last_audio_ts_ - last_video_ts_);
    if (std::llabs(drift) >= kDriftWarningMs && drift_log_.ShouldGo()) {
      LIVE_LOG(kWarning,
               "[VideoRenderPts:{}][AudioPlayTs:{}][PlayAvDiff:{}][CurrentOutputInterval:{}][CurrentSpeedRate:{}]",
               last_video_ts_, last_audio_ts_, drift, current_interval_, speed_rate_);
    }
  }
}

float VideoJitterBuffer::SpeedRate(int64_t t_ms) const {
  const uint32_t v = ReadVideo();
  const uint32_t a = ReadAudio();
  // With no moving audio to follow, it speeds up only to work off a queue longer than the
  // tolerance plus max_cache_duration_.
  if (!AudioPlaying()) return GetJitterCacheDuration() > t_ms + max_cache_duration_ ? 1.2f : 1.0f;
  const auto t = static_cast<uint32_t>(t_ms);
  if (AtOrAfter(a, v)) {
    // Late video speeds up only with a reserve to spend; otherwise it would run dry and stall.
    // With t = 50, audio 1000 ahead gives 2.2 and audio 30 ahead gives 1.5.
    if (frames_.size() >= kCatchUpFrames && GetJitterCacheDuration() >= kCatchUpCacheMs) {
      return AtOrAfter(a, v + t) ? 2.2f : 1.5f;
    }
    return 1.0f;
  }
  // Early video slows down, tested from the larger lead: with t = 50, a lead of 250 ms or more
  // gives 0.7, one from 50 up to that gives 0.9.
  if (AtOrAfter(v, a + t + kEarlyMarginMs)) return 0.7f;
  if (AtOrAfter(v, a + t)) return 0.9f;
  return 1.0f;
}

void VideoJitterBuffer::ReleaseSei(uint32_t reference) {
  // Stops at the first message that is later than the reference; those behind it wait with it.
  while (!sei_.empty() && !After(Low32(sei_.front()->pts), reference)) {
    std::unique_ptr<VideoFrame> sei = std::move(sei_.front());
    sei_.pop_front();
    if (client_) client_->OnSEIMessage(sei->sei_payload_type, CopyOnWriteBuffer(ByteSpan(sei->data)));
  }
}

size_t VideoJitterBuffer::DropFrontGop() {
  // Drops from the first key frame up to, but not including, the second, so the queue then has a
  // key frame in that place. With fewer than two it returns 0 and leaves the queue alone, which
  // ends the caller's loop.
  const auto first = std::find_if(frames_.begin(), frames_.end(), [](const auto& f) { return IsIdr(*f); });
  if (first == frames_.end()) return 0;
  const auto second = std::find_if(std::next(first), frames_.end(), [](const auto& f) { return IsIdr(*f); });
  if (second == frames_.end()) return 0;
  const uint64_t first_pts = (*first)->pts;
  const uint64_t last_pts = (*std::prev(second))->pts;
  const auto count = static_cast<size_t>(std::distance(first, second));
  frames_.erase(first, second);
  drop_count_ += static_cast<uint32_t>(count);
  LIVE_LOG(kWarning, "Drop thre front gop frames, size:{} first pts : {} last pts:{}", count, first_pts, last_pts);
  // Messages up to the last dropped frame are still delivered, though their pictures are not.
  ReleaseSei(Low32(last_pts));
  return count;
}

void VideoJitterBuffer::DropFramesIfLagAudioTooMuch() {
  // Only at a key frame can whole groups be dropped without leaving frames that depend on missing
  // ones.
  if (frames_.empty() || !IsIdr(*frames_.front()) || !video_source_) return;
  const uint32_t a = ReadAudio();
  const uint32_t v = ReadVideo();
  if (a == 0 || v == 0 || !After(a, v + kLagDropMs)) return;
  LIVE_LOG(kInfo, "Current cache size:{} duration:{} before drop.", frames_.size(), GetJitterCacheDuration());
  size_t removed = 0;
  // With key frames at 6000, 8000 and 10000 and audio at 9000, the groups at 6000 and 8000 go and
  // 10000 stays, being ahead of the audio. The newest group stays in any case, as it has no key
  // frame after it.
  while (!frames_.empty() && After(a, Low32(frames_.front()->pts))) {
    const size_t dropped = DropFrontGop();
    if (dropped == 0) break;
    removed += dropped;
  }
  LIVE_LOG(kInfo, "Drop {} when lag audio too much.", removed);
}

void VideoJitterBuffer::DropFramesIfCacheTooMuch() {
  const uint32_t cache = GetJitterCacheDuration();
  if (cache < kCacheDropMs) return;
  LIVE_LOG(kInfo, "Current duration:{} before drop frames.", cache);
  auto newest_idr = frames_.end();
  for (auto it = frames_.begin(); it != frames_.end(); ++it) {
    if (IsIdr(**it)) newest_idr = it;
  }
  // The newest key frame is already in front, so nothing before it can go, however long the queue
  // is.
  if (newest_idr == frames_.begin()) return;
  const bool no_key_frame = newest_idr == frames_.end();
  const auto end = newest_idr;  // The whole queue when there is no key frame.
  // Read before the erase. The queue cannot be empty here, since the duration checked above needs
  // at least two frames.
  const uint64_t last_pts = (*std::prev(end))->pts;
  const auto count = static_cast<size_t>(std::distance(frames_.begin(), end));
  frames_.erase(frames_.begin(), end);
  if (no_key_frame) key_frame_seen_ = false;  // Wait for the next one.
  ReleaseSei(Low32(last_pts));
  drop_count_ += static_cast<uint32_t>(count);
  LIVE_LOG(kWarning, "Drop frame when cache too much.size:{} output_pts:{}.current duration:{}", count, last_pts,
           GetJitterCacheDuration());
}

uint32_t VideoJitterBuffer::GetJitterCacheDuration() const {
  if (frames_.size() < 2) return 0;
  const uint64_t front = frames_.front()->dts;
  const uint64_t back = frames_.back()->dts;
  if (back > front) return static_cast<uint32_t>(back - front);
  // A decoding time went back somewhere: sum the groups of pictures one by one.
  uint64_t total = 0;
  // Example: 1000, 1040, 1080, then a key frame at 200 and 240. The back is earlier than the
  // front, so the groups give 80 + 40 = 120.
  auto start = frames_.begin();
  for (auto it = frames_.begin(); it != frames_.end(); ++it) {
    const auto next = std::next(it);
    // While the next frame is no key frame the group goes on; past this line, it is the last of
    // its group.
    if (next != frames_.end() && !IsIdr(**next)) continue;
    const int64_t span = static_cast<int64_t>((*it)->dts) - static_cast<int64_t>((*start)->dts);
    if (span < 0) {
      LIVE_LOG(kWarning, "Dts rollback in gop. last:{} start:{}", (*it)->dts, (*start)->dts);
    } else if (span <= kMaxGopSpanMs) {
      total += static_cast<uint64_t>(span);
    }
    start = next;
  }
  return static_cast<uint32_t>(total);
}

uint32_t VideoJitterBuffer::GetDecoderCacheDuration() {
  if (frames_.empty() || !video_source_) return 0;
  const uint32_t rendering = ReadVideo();
  const uint32_t pts = Low32(frames_.front()->pts);
  if (rendering == 0 || AtOrAfter(rendering, pts)) return 0;
  // The distance from the picture on screen to the front of the queue, covering what was handed
  // out but not yet shown: at 1000 on screen and 1120 in front, 120.
  const uint32_t cache = pts - rendering;
  if (cache > kMaxDecoderCacheMs && decoder_cache_log_.ShouldGo()) {
    LIVE_LOG(kError, "Invalid deocder cache duration:{}", cache);
  }
  return cache;
}

std::optional<int64_t> VideoJitterBuffer::GetRenderingFrameIndex() const {
  if (mode_ == kLowLatency && last_output_index_ >= 0) return last_output_index_;
  return std::nullopt;
}

std::optional<uint64_t> VideoJitterBuffer::PeekLastIDRFramePts() const {
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    if (IsIdr(**it)) return (*it)->pts;
  }
  return std::nullopt;
}

bool VideoJitterBuffer::EraseFrame(uint64_t pts) {
  const auto found =
      std::find_if(frames_.begin(), frames_.end(), [&](const auto& f) { return IsIdr(*f) && f->pts == pts; });
  if (found == frames_.end()) return false;
  // The frames after the key frame depend on it, so the queue is cut from there to its end.
  frames_.erase(found, frames_.end());
  LIVE_LOG(kInfo, "EarseFraem success. erased frame pts:{} left list size:{}", pts, frames_.size());
  // The step was meant for a frame now gone. If its flag stayed set, the next push would be handed
  // out without waiting.
  if (frames_.empty()) CancelStep();
  // The messages that belong to the cut frames go too; a pts of 0 leaves them alone.
  if (pts != 0) {
    const auto from =
        std::find_if(sei_.begin(), sei_.end(), [&](const auto& s) { return AtOrAfter(Low32(s->pts), Low32(pts)); });
    sei_.erase(from, sei_.end());
  }
  return true;
}

void VideoJitterBuffer::Reset() {
  LIVE_LOG(kInfo, "Reset");
  // Back to the state before the first frame: any index is accepted, a key frame is needed again,
  // and it goes out at once because last_output_dts_ is 0. last_key_frame_request_ is kept, so the
  // spacing between requests holds across a reset.
  last_output_index_ = -1;
  CancelStep();
  key_frame_seen_ = false;
  last_output_dts_ = 0;
  last_output_time_ = 0;
  last_audio_ts_ = 0;
  last_video_ts_ = 0;
  speed_rate_ = 0;
  frames_.clear();
  sei_.clear();
  recv_count_ = 0;
  drop_count_ = 0;
  jitter_cache_sum_ = total_cache_sum_ = queued_sum_ = 0;
  cache_samples_ = 0;
  last_cache_sample_ = 0;
  input_rate_.Reset();
  output_rate_.Reset();
  drift_log_.Reset();
  decoder_cache_log_.Reset();
}

VideoJitterBuffer::Stats VideoJitterBuffer::GetStats() {
  const int64_t now = task::NowMs();
  Stats stats;
  stats.pop_frame_fps = output_rate_.Rate(now).value_or(0);
  stats.push_frame_fps = input_rate_.Rate(now).value_or(0);
  const uint32_t audio = ReadAudio();
  const uint32_t video = ReadVideo();
  // A clock at 0 has not started, so no difference is given. A positive one means the audio is
  // ahead.
  stats.play_av_diff_time = audio && video ? static_cast<int32_t>(audio - video) : 0;
  // Without a sample since the last call there is nothing to divide by, and the averages keep
  // their defaults.
  if (cache_samples_) {
    stats.avg_cache_count = static_cast<uint32_t>(queued_sum_ / cache_samples_);
    stats.avg_jitter_cache_duration = static_cast<uint32_t>(jitter_cache_sum_ / cache_samples_);
    stats.avg_jitter_decoder_cache_duration = static_cast<uint32_t>(total_cache_sum_ / cache_samples_);
  }
  stats.jitter_cache_duration = GetJitterCacheDuration();
  stats.jitter_decoder_cache_duration = stats.jitter_cache_duration + GetDecoderCacheDuration();
  stats.cache_count = static_cast<uint32_t>(frames_.size());
  stats.recv_count = recv_count_;
  stats.drop_count = drop_count_;
  // Counts and averages cover the time since the previous call, so reading them has an effect: a
  // second caller would find them cleared. The two frame rates are not reset here.
  recv_count_ = 0;
  drop_count_ = 0;
  jitter_cache_sum_ = total_cache_sum_ = queued_sum_ = 0;
  cache_samples_ = 0;
  return stats;
}

}  // namespace mistra::live
