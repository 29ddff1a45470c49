// How fast the video jitter buffer plays. A rate above 1 shortens the wait between two frames.

#include <algorithm>

#include "rtc/mistra_base/time/presentation_timestamp.h"
#include "rtc/wavo/video/video_jitter_buffer.h"

namespace wavo {
namespace {

using mistra::PTS;

constexpr int32_t kMaxAvGapMs = 200;

}  // namespace

uint32_t VideoJitterBuffer::GetVideoRenderingTimestamp() const {
  return video_clock_ ? video_clock_->GetRenderingTimestamp() : 0;
}

uint32_t VideoJitterBuffer::GetAudioPlayingTimestamp() const {
  return audio_clock_ ? audio_clock_->GetPlayingTimestamp() : 0;
}

bool VideoJitterBuffer::IsVideoPlaying() const { return GetVideoRenderingTimestamp() != last_vrender_pts_; }

bool VideoJitterBuffer::IsAudioPlaying() const { return GetAudioPlayingTimestamp() != last_aplay_pts_; }

bool VideoJitterBuffer::LargeGapBetweenAVPlayingPts() const {
  if (audio_clock_ && audio_clock_->IsAudioMixedByServer()) return false;
  return GetVideoRenderingTimestamp() - GetAudioPlayingTimestamp() > kMaxAvGapMs;
}

int32_t VideoJitterBuffer::GetVideoCacheDuration() const {
  const uint32_t newest = frames_.empty() ? voutput_pts_ : frames_.back()->pts;
  if (IsVideoPlaying()) return PTS::Compare(newest, GetVideoRenderingTimestamp());
  return PTS::Compare(newest, voutput_pts_ != 0 || frames_.empty() ? voutput_pts_ : frames_.front()->pts);
}

// Handed out, but not yet rendered.
int VideoJitterBuffer::GetDecoderCacheFrames() {
  if (!IsVideoPlaying()) return 0;
  const uint32_t rendering = GetVideoRenderingTimestamp();
  const auto shown = std::ranges::find_if(decoder_pts_history_,
                                          [rendering](uint32_t pts) { return PTS::Compare(pts, rendering) <= 0; });
  decoder_pts_history_.erase(shown, decoder_pts_history_.end());
  return decoder_pts_history_.size();
}

int64_t VideoJitterBuffer::AdjustOutputInterval(int64_t interval) {
  constexpr int64_t kMinIntervalMs = 50, kMinWaitMs = 5, kMaxWaitMs = 500;
  if (interval <= 0) return 0;
  speed_rate_ = CalculateSpeedRate(std::max(interval, kMinIntervalMs));
  return std::clamp(static_cast<int64_t>(interval / speed_rate_), kMinWaitMs, kMaxWaitMs);
}

float VideoJitterBuffer::CalculateSpeedRate(int64_t interval) {
  constexpr int32_t kDeepCacheMs = 700;
  constexpr int kToleratedAbnormalWindows = 4;
  if (cache_.min_cache > kDeepCacheMs && input_rate_.abnormal_windows() > kToleratedAbnormalWindows &&
      input_rate_.output_fps() != 0) {
    return CalculateSpeedRateInAbnormalJitter(interval);
  }
  return IsAudioPlaying() ? CalculateSpeedRateInAudioSync(interval) : CalculateSpeedRateInPureVideo(interval);
}

// The time stamps are no guide when frames come in bursts, so this plays at the mean rate of arrival.
float VideoJitterBuffer::CalculateSpeedRateInAbnormalJitter(int64_t interval) {
  constexpr int kFallbackFps = 2;
  const auto frame_ms = [](int fps) { return std::max(1, 1000 / fps); };
  const int average_fps = input_rate_.GetPeriodMinMaxAverageFPS();
  const int input_fps = average_fps > 0 ? average_fps : kFallbackFps;
  const int output_frame_ms = frame_ms(input_rate_.output_fps());
  const int audio_delay = audio_clock_ ? audio_clock_->GetEstimatedDelay() : 0;

  const int needed = std::clamp(input_fps * output_frame_ms, audio_delay + 100, audio_delay + 300) / output_frame_ms;
  const int held = GetDecoderCacheFrames() + frames_.size();
  float rate = static_cast<float>(interval) / frame_ms(input_fps);
  if (needed > 2 * held) {
    rate /= 1.3f;
  } else if (held > 1.5 * needed) {
    rate = 1.25f;
  } else if (held > 1.2 * needed) {
    rate = 1;
  }
  return std::clamp(rate, 0.5f, 1.5f);
}

float VideoJitterBuffer::CalculateSpeedRateInAudioSync(int64_t interval) {
  const uint32_t video = GetVideoRenderingTimestamp();
  const uint32_t audio = audio_clock_->IsAudioMixedByServer() ? video : GetAudioPlayingTimestamp();
  const int delay = audio_clock_->GetEstimatedDelay() + loss_delay_.ms();
  const int32_t cache = GetVideoCacheDuration();

  // On a good link video may lead a little; on a bad one it trails, which gives retransmissions more time.
  int lead = cache < delay ? -100 : -50;
  if ((delay < 400 || cache_.min_cache > 300) && final_loss_ == 0) lead = cache_.min_cache + 50 < delay ? 0 : 50;

  const int64_t behind = PTS::Compare(audio + lead, video);
  if (behind >= 0) {
    if (PTS::Compare(audio, video) >= kMaxAvGapMs && delay <= 300) return 1.5f;
    return behind >= 50 ? 1.3f : 1.2f;
  }
  const int held = GetDecoderCacheFrames() + frames_.size();
  const bool well_stocked = ((held >= 2 && cache >= 90) || delay <= 320) && (held >= 4 || delay < 640);
  if (!well_stocked) return 0.8f;
  return -behind >= 2 * interval ? 0.9f : 1;
}

float VideoJitterBuffer::CalculateSpeedRateInPureVideo(int64_t interval) const {
  constexpr int32_t kLowLatencyCacheMs = 100;
  const uint32_t video = GetVideoRenderingTimestamp();
  // A renderer that has shown nothing yet reads 0, which says nothing of where it stands.
  if (video != 0 && PTS::Compare(frames_.back()->pts, video) <= 0) return 1;
  if (cache_.max_cache <= kLowLatencyCacheMs) return 1.5f;

  int64_t target = cache_.min_cache;
  if (IsVideoPlaying()) target = std::max(target, PTS::Compare(frames_.front()->pts, video) - interval);
  const int32_t cache = GetVideoCacheDuration();
  if (cache > cache_.max_cache + interval) return 1.2f;
  if (cache > target + 2 * interval) return 1.1f;
  return cache < target ? 0.9f : 1;
}

// Holds the audio back while the video decoder lags by more than the audio is delayed.
void VideoJitterBuffer::AdjustAudioJitterBufferCache() {
  if (!audio_clock_) return;
  const int audio_delay = audio_clock_->GetEstimatedDelay();
  const int fps = OutputFps();
  const int backlog = GetDecoderCacheFrames();
  const int lag = (fps > 0 ? backlog * 1000 / fps : 0) - audio_delay;
  const bool long_backlog = backlog > 2;

  if (lag > (long_backlog ? 0 : 100)) {
    extra_audio_cache_ = lag + (long_backlog ? 100 : 200);
    audio_clock_->AdjustJitterBufferCache(extra_audio_cache_);
  } else if (extra_audio_cache_ != 0) {
    audio_clock_->AdjustJitterBufferCache(0);
  }
}

}  // namespace wavo
