/*
 * Turns the server's quality control into settings for the encoder and the sending path, and
 * reports back what the stream does. Encoder targets go directly to the source, redundancy and
 * pacing are posted to the runner, and the rates for resending are set under the lock. The pacer's
 * life is decided here too: a pacing bitrate starts it and a zero stops it, except over TCP.
 * Abilities and statistics come from the source first, with gaps filled from the channel's own
 * measurements.
 */
#include "rtc/wavo/local/local_video_channel.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using EncodeParams = VideoSourceInterface::EncodeParams;

constexpr auto kSyncInterval = 3s;
constexpr uint32_t kKibi = 1024;

EncodeParams EncodeParamsFor(const VideoQoSControl& control, const VideoLimits& limits, TransportProtocol protocol) {
  EncodeParams params{.frame_rate = control.frame_rate, .bitrate = control.bitrate};
  // Width and height keep their defaults unless the client allows the resolution to change.
  if (limits.support_resolution_adjustment) {
    params.width = control.width;
    params.height = control.height;
  }
  // Choosing older references answers packet loss, which TCP hides from the stream, so it is left
  // off there.
  params.rps = control.rps_enabled != 0 && protocol != TransportProtocol::kTcp;
  if (params.rps) params.rps_idr_frame_rate = control.rps_distance;
  // Tests the server's wish and not params.rps. With both asked for over TCP, neither is switched
  // on.
  params.svc = control.rps_enabled == 0 && control.svc_enabled != 0;
  params.hevc = control.extra_switch != 0;
  if (control.unlimited_gop == 1) params.unlimited_gop = true;
  return params;
}

}  // namespace

void LocalVideoChannel::SetAbilityOptions(const VideoAbilityOptions& options) {
  {
    const std::lock_guard lock(mutex_);
    abilities_ = options;
  }
  // Called after the lock is released, since GetAbilityOptions takes the same lock when the new
  // options are collected.
  host_.Call(&LocalChannelHost::NotifyAbilityOptionsChanged);
}

VideoAbilityOptions LocalVideoChannel::GetAbilityOptions() {
  const std::lock_guard lock(mutex_);
  VideoAbilityOptions options = abilities_;
  // Settings given by the client win. Otherwise they are derived into the returned copy alone, and
  // abilities_ stays as it was.
  if (options.settings || !encode_params_) return options;
  VideoSettings& settings = options.settings.emplace();
  settings.type = GetType();
  settings.encode_bitrate_bps = encode_params_->bitrate;
  settings.min_bitrate_bps = encode_params_->min_bitrate;
  settings.frame_rate = encode_params_->frame_rate;
  settings.width = encode_params_->width;
  settings.height = encode_params_->height;
  // Resending may use half the encoder's bitrate: 2,000,000 allows 1,000,000.
  history_.SetArqRate(encode_params_->bitrate / 2);
  return options;
}

std::optional<EncodeParams> LocalVideoChannel::GetEncodeParams() const {
  const auto source = source_.lock();
  const auto params = source ? source->GetEncodeParams(GetType()) : std::nullopt;
  // One missing value spoils the whole set: 1280 by 720 with a frame rate of 0 gives nothing.
  if (!params || std::min({params->width, params->height, params->frame_rate, params->bitrate}) < 1)
    return std::nullopt;
  return params;
}

void LocalVideoChannel::RefreshEncodeParams() {
  // The source is asked before locking, so its code does not run under mutex_. If it knows
  // nothing, the old parameters are cleared but the rate for resending stays.
  const auto params = GetEncodeParams();
  const std::lock_guard lock(mutex_);
  encode_params_ = params;
  if (params) history_.SetArqRate(params->bitrate / 2);
}

void LocalVideoChannel::OnVideoQosChanged(const VideoQoSControl& control, TransportProtocol protocol) {
  constexpr float kWeakShare = 0.95f;
  const auto source = source_.lock();
  if (!source) return;
  // Custom data has no encoder to steer, so only the transport part applies.
  if (GetType() == StreamType::kCustomData) return ApplyTransportControl(control, /*is_weak_network=*/false);

  std::unique_lock lock(mutex_);
  const VideoAbilityOptions abilities = abilities_;
  lock.unlock();
  // Without settings from the client the whole control is dropped, including its pacing and
  // redundancy.
  if (!abilities.settings) return;
  source->SetQosEncodeParams(GetType(), EncodeParamsFor(control, abilities.limits, protocol));
  if (std::exchange(last_qos_frame_rate_, control.frame_rate) != control.frame_rate)
    WAVO_LOG(kInfo, "Qos SetEncodeBitrate: {} SetFps:{}", control.bitrate, control.frame_rate);
  // The network counts as weak once the target falls to 95 percent of the configured bitrate. Of
  // 1,000,000, a target of 900,000 is weak and 980,000 is not.
  ApplyTransportControl(control, control.bitrate <= kWeakShare * abilities.settings->encode_bitrate_bps);
}

void LocalVideoChannel::ApplyTransportControl(const VideoQoSControl& control, bool is_weak_network) {
  // Negative values become 0 before the conversion, which would otherwise turn -1 into a huge
  // unsigned number.
  const auto amount = [](int32_t value) { return static_cast<uint32_t>(std::max(value, 0)); };
  const PacedSender::PacingConfig pacing{.bitrate_bps = std::max(control.pacing_bitrate, 0),
                                         .max_queue_delay_ms = amount(control.max_queue_delay_ms),
                                         .padding_multiple = amount(control.padding_multiple),
                                         .fec_ratio_percent = amount(control.fec_percent),
                                         .is_weak_network = is_weak_network};
  // The packetizer and the pacer belong to the runner, so the values travel there by copy, while
  // the history below is changed at once under its lock.
  Post([this, pacing] {
    DoSetFecRatio(pacing.fec_ratio_percent);
    DoSetPacerConfig(pacing);
  });
  const std::lock_guard lock(mutex_);
  history_.SetArqRate(amount(control.arq_rate));
  history_.SetHighPriorityPacketExtraArqRate(amount(control.priority_arq_rate));
}

void LocalVideoChannel::DoSetFecRatio(int32_t percent) {
  packetizer_.SetFecRatio(percent, percent);
  // The exchange returns the old value: going from 10 to 20 leaves 10 as the previous one. Setting
  // 20 again makes both 20.
  previous_fec_percent_ = redundancy_percent_.exchange(percent);
}

void LocalVideoChannel::DoSetPacerConfig(const PacedSender::PacingConfig& config) {
  // A pacer starts only on a running channel without chorus. Over TCP a zero bitrate does not stop
  // it, and the config still reaches it below.
  if (config.bitrate_bps != 0 && !pacer_ && !chorus_.enabled && started_) {
    StartPacer();
  } else if (config.bitrate_bps == 0 && pacer_ && !IsOverTcp()) {
    LogOnline(*logger_, "Stop pacer");
    StopPacer();
  }
  if (pacer_) pacer_->SetConfig(config);
}

void LocalVideoChannel::StartPacer() {
  using enum PacedSender::PacingType;
  // Callers make sure that no pacer is running: RestartPath stops it first, and DoSetPacerConfig
  // tests for null.
  pacer_ = PacedSenderFactory::Create({protocol_, IsScreen() ? kSubStream : kCamera, this, ToString()});
  pacer_->Start();
  sync_timer_.StartRepeating(kSyncInterval, [this] { DoSyncChannelState(); });
  LogOnline(*logger_, "Start pacer, protocol:" + TransportProtocolToString(protocol_));
}

void LocalVideoChannel::StopPacer() {
  // Also called when there is no pacer, in which case it just resets the cache and the meters.
  if (pacer_) pacer_->Stop();
  pacer_.reset();
  sync_timer_.Stop();
  frame_cache_.Clear();
  // Otherwise the statistics would go on reporting a pacing delay for an empty cache.
  cache_span_ms_ = 0;
  const std::lock_guard lock(mutex_);
  meters_.padding.Reset();
  enqueue_rate_.Reset();
}

void LocalVideoChannel::DoSyncChannelState() {
  if (!pacer_) return;
  const std::lock_guard lock(mutex_);
  const std::optional<uint32_t> encoded = meters_.encoded.Rate(), enqueued = enqueue_rate_.Rate();
  // Needs both rates, as one alone says nothing about how input and output compare. The throttle
  // below limits only the log, not this call.
  if (encoded && enqueued) pacer_->SyncInputAndOutputBitrate(*encoded / kKibi, *enqueued / kKibi);
  if (!log_throttle_.ShouldGo()) return;
  WAVO_LOG(kVerbose,
           "total upstream bitrate(kbps):{},encode bitrate(kbps):{},padding bitrate(kbps):{},enqueue bitrate(kbps):{}",
           meters_.total.RateOrZero() / kKibi, encoded.value_or(0) / kKibi, meters_.padding.RateOrZero() / kKibi,
           enqueued.value_or(0) / kKibi);
}

std::optional<ChannelStatistics> LocalVideoChannel::GetChannelStatistics() {
  const std::lock_guard lock(mutex_);
  return ChannelStatistics{meters_.encoded.Rate(), enqueue_rate_.Rate(), cache_span_ms_.load()};
}

std::optional<LocalChannelStats> LocalVideoChannel::GetStatsInternal() {
  const auto source = source_.lock();
  if (!source) return std::nullopt;
  LocalChannelStats stats{.stream_type = GetType(), .video_source = source->GetStats(GetType())};
  FillSourceStats(stats.video_source);

  LocalVideoNetStats& net = stats.video_net;
  FillNetStats(server_stats_, net);
  net.server_frame_rate = server_stats_.frame_rate;
  net.previous_fec_percent = previous_fec_percent_;
  net.av_timestamp_gap = TakeAvTimestampGap();
  // Reads the atomic once, so the value tested is the value stored. Zero leaves the delay unset.
  if (const uint32_t span_ms = cache_span_ms_) net.pacing_delay = span_ms;
  KeepStats(stats);
  return stats;
}

// A source that only passes frames on knows little about them.
void LocalVideoChannel::FillSourceStats(VideoSourceStats& stats) {
  const std::lock_guard lock(mutex_);
  if (!stats.encode_bitrate) stats.encode_bitrate = meters_.encoded.Rate();
  if (!stats.encode_frame_rate) stats.encode_frame_rate = frame_rate_.Rate();
  // Must follow the line above, as it falls back on the encoder's rate after that has been filled
  // in.
  if (!stats.capture_frame_rate) stats.capture_frame_rate = stats.encode_frame_rate;
  if (!stats.reference_distance) stats.reference_distance = rps_reference_distance_.load();
  // Asks the runner to parse from the next IDR on. Until one has been parsed, the size below is
  // whatever the parser holds.
  parse_sps_ = !stats.width || !stats.height;
  if (!parse_sps_) return;
  stats.width = sps_parser_.GetWidth();
  stats.height = sps_parser_.GetHeight();
}

Figure LocalVideoChannel::TakeAvTimestampGap() {
  constexpr int64_t kNotableGapMs = 2000;
  const uint32_t video = last_video_timestamp_, audio = host_.Call(&LocalChannelHost::GetLastAudioFramePts);
  // The unsigned difference survives a wrap: video 5 and audio 4294967290 give 11.
  const int32_t gap = video - audio;
  // Widened to 64 bits because the smallest 32-bit value has no positive counterpart. Video 12000
  // against audio 9000 gives 3000, which is notable.
  const bool notable = video != 0 && audio != 0 && std::abs(int64_t{gap}) >= kNotableGapMs;
  // The throttle is asked only for a notable gap, so small ones do not use up its turn.
  return notable && av_gap_throttle_.ShouldGo() ? Figure(gap) : std::nullopt;
}

}  // namespace wavo
