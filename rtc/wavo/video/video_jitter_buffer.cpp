/*
 * Holds frames in index order and hands them to the sink at the pace of their time stamps.
 * PushFrame inserts a frame and, if it becomes the head, calls HandleFrames, which outputs what is
 * due, trims the backlog and has ScheduleNextFrame start the timer that calls it again. The flag
 * output_due_ ties the two together: it is set while the timer runs for the present head. SEI
 * messages wait in a queue of their own and go out just before the first frame that is not older
 * than they are.
 */
#include "rtc/wavo/video/video_jitter_buffer.h"

#include <algorithm>

#include "rtc/wavo/loggable.h"
#include "rtc/wavo/udt/serial_number.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using mistra::IsNewer;

constexpr size_t kMaxDecoderHistory = 51;
// They leave only with the video, which may never come.
constexpr size_t kMaxWaitingSei = 1000;

int64_t MillisecondsSince(task::TimePoint time) { return (task::Now() - time) / 1ms; }

std::string Describe(const VideoFrame& frame) {
  return Format("{{frame_id:{} gop_id:{} ref_id:{} pts:{}}}", frame.frame_index, frame.gop_index, frame.ref_frame_index,
                frame.unwrapped_pts);
}

}  // namespace

VideoJitterBuffer::VideoJitterBuffer(KeyFrameRequestSender* requester, AudioSyncTimeSourceInterface* audio_clock,
                                     VideoSyncTimeSourceInterface* video_clock, ChannelId id,
                                     std::shared_ptr<mistra::OnlineLogger> logger)
    : requester_(requester),
      audio_clock_(audio_clock),
      video_clock_(video_clock),
      id_(std::move(id)),
      logger_(std::move(logger)) {
  monitor_timer_.StartRepeating(10s,
                                [this] { WAVO_LOG(kVerbose, "VideoJitterBuffer output framerate: {}", OutputFps()); });
}

void VideoJitterBuffer::PushFrame(std::unique_ptr<VideoFrame> frame) {
  const bool is_key_frame = frame->frame_type == VideoFrameType::kIdr;
  // With nobody to show them to, frames before a new key frame are useless, so the queue begins
  // again at each key frame. Until the next one, DropFrames limits its growth.
  if (!sink_ && is_key_frame) {
    frames_.clear();
    sei_frames_.clear();
  } else if (!sink_) {
    DropFrames();
  }
  // Messages are kept even before the first key frame, since they need no decoding.
  if (frame->frame_type == VideoFrameType::kSei) return PushSei(std::move(frame));

  // Frames that come before a key frame cannot be decoded, so they are discarded, and each of them
  // asks for one.
  got_key_frame_ |= is_key_frame;
  if (!got_key_frame_) {
    WAVO_LOG(kWarning, "Request key frame.");
    return requester_->RequestKeyFrame();
  }

  // Read here because the frame is moved away in the next step.
  const int64_t index = frame->unwrapped_frame_index;
  if (!Insert(std::move(frame))) return;
  OnReceiveValidFrame();
  // The timer runs for the head, so a frame that lands behind it changes nothing.
  if (frames_.front()->unwrapped_frame_index != index) return;
  if (frames_.size() == 1) {
    // The buffer was empty and the freeze timer may be running; new video ends that wait.
    status_timer_.Stop();
  } else {
    // The wait was reckoned for another frame.
    output_timer_.Stop();
    // Makes HandleFrames reckon a new wait instead of outputting. If 100 was shown last and 140 is
    // waiting, an arriving 120 shortens the interval from 40 to 20.
    output_due_ = false;
  }
  HandleFrames();
}

void VideoJitterBuffer::PushSei(std::unique_ptr<VideoFrame> sei) {
  if (sei_frames_.size() >= kMaxWaitingSei) sei_frames_.pop_front();
  // Goes in before the first newer message, so messages with equal time stamps keep their order of
  // arrival.
  const auto later =
      std::ranges::find_if(sei_frames_, [&](const auto& other) { return IsNewer<uint32_t>(other->pts, sei->pts); });
  sei_frames_.insert(later, std::move(sei));
}

bool VideoJitterBuffer::Insert(std::unique_ptr<VideoFrame> frame) {
  const auto place =
      std::ranges::lower_bound(frames_, frame->unwrapped_frame_index, {}, &VideoFrame::unwrapped_frame_index);
  // The frame already held wins over a later one with the same index.
  if (place == frames_.end() || (*place)->unwrapped_frame_index != frame->unwrapped_frame_index) {
    frames_.insert(place, std::move(frame));
    return true;
  }
  if (duplicate_log_.ShouldGo()) {
    WAVO_LOG(kWarning, "Drop the same frame. previous frame: {}, current frame: {}", Describe(**place),
             Describe(*frame));
  }
  return false;
}

void VideoJitterBuffer::OnReceiveValidFrame() {
  ++period_input_;
  input_rate_.CountFrame(OutputFps());
  frame_count_ = frames_.size();
  cache_duration_ = std::max(0, GetVideoCacheDuration());
}

void VideoJitterBuffer::HandleFrames() {
  if (!sink_ || frames_.empty()) return;
  AdjustAudioJitterBufferCache();
  // A voutput_pts_ of 0 means that nothing was shown since the sink was set or the buffer reset,
  // so the head goes out at once. Otherwise it goes out only when the timer has run for it.
  if (voutput_pts_ == 0 || output_due_) OutputHead();
  DropFrames();
  frame_count_ = frames_.size();
  // Set before the timer starts, so that its call outputs the head. An empty buffer clears it, and
  // the next frame is then timed against the last one shown.
  output_due_ = !frames_.empty();
  if (output_due_) {
    ScheduleNextFrame();
  } else {
    // If no frame comes within this time, UpdateOutputStatus finds the buffer empty and reports a
    // freeze.
    status_timer_.Start(freeze_delimit_, [this] { UpdateOutputStatus(); });
  }
  last_aplay_pts_ = GetAudioPlayingTimestamp();
  last_vrender_pts_ = GetVideoRenderingTimestamp();
}

void VideoJitterBuffer::OutputHead() {
  // Has to come before the frame leaves and last_output_ moves: the status depends on a non-empty
  // buffer, and the length of a freeze is counted from the previous output.
  UpdateOutputStatus();
  std::unique_ptr<VideoFrame> frame = std::move(frames_.front());
  frames_.pop_front();
  voutput_pts_ = frame->unwrapped_pts;
  last_output_ = task::Now();
  // Messages up to this time stamp reach the sink ahead of the frame.
  HandleSei(frame->pts);

  if (decoder_pts_history_.size() >= kMaxDecoderHistory) decoder_pts_history_.pop_back();
  decoder_pts_history_.push_front(frame->pts);
  ++period_output_;
  output_rate_.Update(1, task::NowMs());
  sink_->OutputFrame(std::move(frame));
}

void VideoJitterBuffer::HandleSei(uint32_t pts) {
  // Relies on the order kept by PushSei and stops at the first newer message: a frame at 110
  // releases 90 and 100 but leaves 120. Without a sink they are discarded.
  while (!sei_frames_.empty() && !IsNewer<uint32_t>(sei_frames_.front()->pts, pts)) {
    std::unique_ptr<VideoFrame> sei = std::move(sei_frames_.front());
    sei_frames_.pop_front();
    if (sink_) sink_->OutputFrame(std::move(sei));
  }
}

// Skips a backlog that is too long to catch up with, to the newest frame that decodes alone.
void VideoJitterBuffer::DropFrames() {
  constexpr size_t kMaxBacklogFrames = 50;
  if (frames_.size() <= kMaxBacklogFrames) return;
  // Many frames alone do not make a backlog. They must also span three times max_cache, so a short
  // burst at a high frame rate is kept whole.
  if (frames_.back()->unwrapped_pts - frames_.front()->unwrapped_pts < 3 * int64_t{cache_.max_cache}) return;

  const auto key_frame =
      std::ranges::find(frames_.rbegin(), frames_.rend(), VideoFrameType::kIdr, &VideoFrame::frame_type);
  // Without a key frame the whole backlog goes, and PushFrame asks for a key frame until one
  // comes.
  got_key_frame_ = key_frame != frames_.rend();
  // The base of a reverse iterator lies one past its element, hence the step back.
  const auto kept = got_key_frame_ ? std::prev(key_frame.base()) : frames_.end();
  // Read before the erase, which may free the last frame.
  const uint32_t pts = got_key_frame_ ? (*kept)->pts : frames_.back()->pts;
  WAVO_LOG(kWarning, "Dropped frames: {}", kept - frames_.begin());
  frames_.erase(frames_.begin(), kept);
  output_due_ |= frames_.empty();
  // Messages of the skipped frames are still delivered.
  HandleSei(pts);
}

void VideoJitterBuffer::ScheduleNextFrame() {
  const int64_t interval = frames_.front()->unwrapped_pts - voutput_pts_;
  WatchPtsJumps(interval);
  const int64_t wait_ms = AdjustOutputInterval(interval);
  // Time already spent since the last output counts towards the wait: of 50 ms, 30 are left after
  // 20. A negative result means the frame is late and goes out without delay.
  const int64_t delay_ms = wait_ms - MillisecondsSince(last_output_);
  const int32_t cache_duration = GetVideoCacheDuration();
  cache_duration_ = std::max(0, cache_duration);

  // Serves the logs alone; the wait is already settled.
  const bool out_of_sync = cache_duration > cache_.max_cache || LargeGapBetweenAVPlayingPts();
  if (out_of_sync && sync_log_.ShouldGo()) {
    MISTRA_LOG(kWarning,
               "Sync info: vrender_pts: {} aplay_pts: {} voutput_pts: {} vcache_duration: {} vcache_frames: {}    "
               "vnext_output_pts: {} vnext_output_interval: {} post_delay: {} speed_rate: {}",
               GetVideoRenderingTimestamp(), GetAudioPlayingTimestamp(), voutput_pts_, cache_duration, frames_.size(),
               frames_.front()->unwrapped_pts, wait_ms, delay_ms, speed_rate_);
  }
  LogBacklog();

  output_timer_.Start(std::max<int64_t>(delay_ms, 0) * 1ms, [this, out_of_sync, delay_ms, posted = task::Now()] {
    if (out_of_sync && delay_log_.ShouldGo()) {
      MISTRA_LOG(kWarning, "want delay(ms):{}, real delay(ms):{}", delay_ms, MillisecondsSince(posted));
    }
    HandleFrames();
  });
}

void VideoJitterBuffer::WatchPtsJumps(int64_t interval) {
  constexpr int64_t kBigJumpMs = 10000;
  // One long gap may be a pause, so two in a row are needed. At 30 frames a second, stamps in
  // microseconds would make each gap about 33333.
  big_jumps_ = interval > kBigJumpMs ? big_jumps_ + 1 : 0;
  if (big_jumps_ < 2 || !jump_log_.ShouldGo()) return;
  WAVO_LOG(kError,
           "PTS interval is too large, which may cause video jitter buffer to be larger and larger. This may be the "
           "sender side use microseconds as pts unit, but not millseconds prev_pts:{} current_pts:{} "
           "big_jump_frame_count:{}",
           voutput_pts_, frames_.front()->unwrapped_pts, big_jumps_);
}

void VideoJitterBuffer::LogBacklog() {
  constexpr uint32_t kNotableBacklog = 10;
  if (!period_start_) period_start_ = task::Now();
  const task::Duration elapsed = task::Now() - *period_start_;
  // Checked when a frame is scheduled, so after a pause the period can be much longer than 20
  // seconds.
  if (elapsed <= 20s) return;
  if (period_input_ - period_output_ > kNotableBacklog) {
    WAVO_LOG(kInfo,
             "input {} frames, output {} frames in last {}s, aplay_pts:{}, vrender_pts:{}, vcache_duration:{}, "
             "speed_rate:{}",
             period_input_, period_output_, elapsed / 1s, GetAudioPlayingTimestamp(), GetVideoRenderingTimestamp(),
             cache_duration_.load(), speed_rate_);
  }
  period_input_ = period_output_ = 0;
  period_start_ = task::Now();
}

void VideoJitterBuffer::UpdateOutputStatus() {
  if (!frames_.empty()) {
    // Leaving a freeze reports how long it lasted; otherwise the length is 0.
    SetStatus(Status::kPlaying, status_ == Status::kFrozen ? MillisecondsSince(last_output_) : 0);
  } else if (last_output_ != task::TimePoint{} && task::Now() - last_output_ >= freeze_delimit_) {
    SetStatus(Status::kFrozen);
  }
}

void VideoJitterBuffer::SetStatus(Status status, std::optional<int64_t> frozen_ms) {
  // Reports changes alone. One that happens without a sink is recorded but not reported later.
  if (std::exchange(status_, status) != status && sink_) sink_->OnOutputStatus({status, frozen_ms});
}

void VideoJitterBuffer::SetSink(Client* sink) {
  if (sink == sink_) return;
  WAVO_LOG(kInfo, "{}", sink ? "set sink" : "remove sink");
  sink_ = sink;
  // Lets the new sink have the head at once. The output starts from the timer, so the sink is not
  // called from within this method.
  voutput_pts_ = 0;
  if (sink_) output_timer_.Start(0ms, [this] { HandleFrames(); });
}

// Keeps the sink and the logs but requires a key frame again. The status goes back without a
// report, and a freeze timer still running finds last_output_ unset and leaves the status alone.
void VideoJitterBuffer::Reset() {
  output_timer_.Stop();
  frames_.clear();
  sei_frames_.clear();
  decoder_pts_history_.clear();
  frame_count_ = 0;
  voutput_pts_ = 0;
  last_output_ = {};
  last_aplay_pts_ = last_vrender_pts_ = 0;
  extra_audio_cache_ = 0;
  output_due_ = got_key_frame_ = false;
  status_ = Status::kInitial;
}

void VideoJitterBuffer::ResetOutputStatus() {
  // Without a last output, silence no longer counts as a freeze until another frame has been
  // shown.
  last_output_ = {};
  SetStatus(Status::kReset);
}

}  // namespace wavo
