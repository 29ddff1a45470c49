/*
 * Lowers the video bit rates when less leaves than the encoders make, and raises them in steps
 * once the link has stayed good. The timer runs Process(), which sums the streams' statistics and
 * picks Lower() or Raise(); both hand new rates to Conclude(). That bounds a rate, stores it in
 * results_ and pushes the server's last control again with it. Controls arriving from the server
 * also go through Push(), so a stored result outlasts them.
 */
#include "rtc/wavo/qos/qos_strategy_client_tcp.h"

#include <algorithm>
#include <cmath>

namespace wavo {
namespace {

constexpr int kGoodEvaluationsToRaise = 8;
constexpr uint32_t kMaxCacheSpanToRaiseMs = 49;
constexpr float kRaiseStep = 0.1f;
constexpr double kFloorShare = 0.6;

// With nothing encoded and nothing sent this compares 0 with 0, so an idle link counts as good.
bool IsNetworkGood(float encoded, float sent) { return encoded - sent <= 0.05f * encoded; }

// 1500000 bit/s at 1280x720 gives the smaller of 1464 and 960, then 960 / 1.7 = 564, then 577536.
// The result stays below the target, as the bounds in Conclude() need.
int32_t BaseBitrate(int bitrate, int width, int height) {
  const int kbps = std::min<int>(bitrate / 1024, std::sqrt(std::max(0.0, 1.0 * width * height)));
  return static_cast<int>(kbps / 1.7) * 1024;
}

// With a base of 577536 the steps lie at 404275 and 462028.
int32_t FrameRateFor(int32_t bitrate, int32_t base, int32_t full_rate) {
  if (bitrate < static_cast<int32_t>(0.7 * base)) return 5;
  if (bitrate < static_cast<int32_t>(0.8 * base)) return 8;
  return bitrate < base ? 10 : full_rate;
}

}  // namespace

QosStrategyClientTcp::QosStrategyClientTcp(QosDelegate* delegate) : delegate_(delegate) {
  timer_.StartRepeating(std::chrono::seconds(2), [this] { Process(); });
}

void QosStrategyClientTcp::SetVideoTargetBitrateAndResolution(StreamType type, int bitrate, int width, int height) {
  // At least 1, or Lower() could divide by a total of zero.
  bitrate = std::max(bitrate, 1);
  // One below the target, so that the first Raise() concludes a result even if nothing was lowered
  // before.
  videos_[type] = {bitrate, BaseBitrate(bitrate, width, height), bitrate - 1};
}

void QosStrategyClientTcp::OnControlOptionsChanged(const ControlOptions& options) {
  options_ = options;
  if (options.audio) delegate_->OnAudioQosChanged(*options.audio);
  for (const VideoQoSControl& control : options.video) Push(control);
}

void QosStrategyClientTcp::Process() {
  // A stream that has been stopped would otherwise hold up the evaluation of the others for good.
  std::erase_if(videos_, [this](const auto& video) { return !delegate_->GetChannelStatistics(video.first); });

  float encoded = 0, sent = 0;
  uint32_t cache_span_ms = 0;
  for (auto& [type, video] : videos_) {
    const std::optional<ChannelStatistics> statistics = delegate_->GetChannelStatistics(type);
    // Sums that lack a stream would mislead, so the round is skipped and the count of good ones
    // stays as it was.
    if (!statistics || !statistics->encode_bitrate || !statistics->send_bitrate) return;
    video.encoded = *statistics->encode_bitrate;
    encoded += video.encoded;
    sent += *statistics->send_bitrate;
    cache_span_ms = std::max(cache_span_ms, statistics->cache_span_ms.value_or(0));
  }

  if (!IsNetworkGood(encoded, sent)) {
    good_evaluations_ = 0;
    Lower(sent);
  } else if (++good_evaluations_ >= kGoodEvaluationsToRaise && cache_span_ms <= kMaxCacheSpanToRaiseMs) {
    // The count is not reset, so each further good round with a short cache adds another step.
    Raise();
  }
}

void QosStrategyClientTcp::Raise() {
  for (auto& [type, video] : videos_) {
    if (video.evaluated < video.target) Conclude(type, video, video.evaluated + kRaiseStep * video.target);
  }
}

// Shares what got through by the streams' targets, less for an encoder that overshoots.
void QosStrategyClientTcp::Lower(float sent) {
  float total_target = 0;
  for (const auto& [type, video] : videos_) total_target += video.target;
  for (auto& [type, video] : videos_) {
    // An encoder told 500000 that makes 1000000 gets half its share.
    const float obedience = static_cast<float>(video.evaluated) / std::max(video.encoded, 1u);
    Conclude(type, video, video.target / total_target * sent * std::clamp(obedience, 0.5f, 1.0f));
  }
}

void QosStrategyClientTcp::Conclude(StreamType type, VideoInfo& video, float bitrate) {
  video.evaluated = std::clamp<double>(bitrate, kFloorShare * video.base, video.target);
  results_[type] = {video.evaluated, FrameRateFor(video.evaluated, video.base, target_frame_rate_)};
  const auto control = std::ranges::find(options_.video, type, &VideoQoSControl::stream_type);
  if (control != options_.video.end()) Push(*control);
}

// A copy, so that options_ keeps the server's own rates.
void QosStrategyClientTcp::Push(VideoQoSControl control) {
  if (const auto result = results_.find(control.stream_type); result != results_.end()) {
    control.bitrate = control.pacing_bitrate = result->second.bitrate;
    control.frame_rate = result->second.frame_rate;
  }
  delegate_->OnVideoQosChanged(control);
}

}  // namespace wavo
