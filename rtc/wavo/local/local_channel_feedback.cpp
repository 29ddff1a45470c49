/*
 * Passes what comes back from the server and from quality control on to the channels it concerns,
 * and skips streams that have no channel. Retransmission requests are answered with the numbers
 * that can no longer be sent. Quality decisions for video pass through OnVideoQosChanged, which
 * trims them by performance mode, server configuration and protocol before the channel sees them.
 * UpdateQosSettings builds the quality control anew, after which it has to be told the video
 * targets again.
 */
#include "rtc/wavo/local/local_channel_manager.h"
#include "rtc/wavo/protocol/heartbeat_messages.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {

void LocalChannelManager::OnArqRequest(const ServerArqRequestData& request) {
  ServerArqResponseData answer{.seq = request.seq, .tiny_id = request.tiny_id};
  for (const ArqRequestData& stream : request.requests) {
    LocalChannelBase* channel = Find(stream.stream_type);
    if (!channel) continue;
    // A stream with a channel gets an entry even if nothing is missing. When 7, 8 and 9 are
    // requested and 7 is gone, the entry lists just 7.
    ArqResponseData& response = answer.responses.emplace_back(ArqResponseData{stream.tiny_id, stream.stream_type});
    for (const uint32_t gone : channel->OnArqRequest(stream.sequences)) response.entries.push_back({gone});
  }
  signal_->SendArqResponse(answer);
}

void LocalChannelManager::OnKeyFrameRequest(const std::vector<StreamSource>& streams) {
  for (const StreamSource& stream : streams) {
    if (LocalVideoChannel* video = FindVideo(stream.stream_type)) video->OnKeyFrameRequest();
  }
}

void LocalChannelManager::OnRpsAck(const std::vector<RpsAck>& acks) {
  for (const RpsAck& ack : acks) {
    if (LocalVideoChannel* video = FindVideo(ack.stream_type)) video->OnRpsAck(ack);
  }
}

void LocalChannelManager::OnRemoteStatsReceived(const HeartbeatResponse& response) {
  for (const RemoteVideoStats& stats : response.GetVideoStats()) {
    if (LocalVideoChannel* video = FindVideo(stats.stream_type)) video->OnGotServerStats(stats);
  }
  if (LocalAudioChannel* audio = FindAudio()) audio->OnGotServerStats(response.GetAudioStats());
}

void LocalChannelManager::UpdateLoss(int32_t percent) {
  for (const auto& [type, channel] : channels_) channel->UpdateLoss(percent);
}

void LocalChannelManager::OnServerConfig(const WavoServerConfig& config) {
  // The configuration is replaced whole. The pacing strategy and the chorus delay are kept apart
  // from it, and hold their last value when a new configuration does not carry them.
  server_config_ = config;
  if (config.qos) pacing_strategy_ = config.qos->pacing_strategy;
  if (!config.audio || !config.audio->common.extra_level) return;
  chorus_bgm_delay_ms_ = *config.audio->common.extra_level;
  if (LocalAudioChannel* audio = FindAudio()) audio->SetChorusBgmDelay(chorus_bgm_delay_ms_);
}

void LocalChannelManager::EnterPerformanceMode(PerformanceMode mode) {
  // Both flags are only cleared here, not set again. They act on the next quality decision, and
  // this one on the next ability report too.
  rps_and_svc_allowed_ = false;
  if (mode == PerformanceMode::kHighPerformance) fec_allowed_ = false;
}

void LocalChannelManager::SetQosConfigParams(const QosConfigParams& params) {
  const bool mode_changed = std::exchange(qos_params_, params).control_mode != params.control_mode;
  if (!started_) return;
  // Over TCP the mode is fixed to the client's, so a changed one makes no difference and the
  // quality control is left running.
  if (mode_changed && protocol_ != TransportProtocol::kTcp) UpdateQosSettings();
  signal_->NotifyAbilityOptionsChanged();
}

// Over TCP the server sees no loss, so the client has to judge.
void LocalChannelManager::UpdateQosSettings() {
  const QosControlMode mode = protocol_ == TransportProtocol::kTcp ? QosControlMode::kClient : qos_params_.control_mode;
  qos_.emplace(static_cast<QosDelegate*>(this), mode, protocol_);
  for (const auto& [type, channel] : channels_) TellQosTheTarget(type);
}

void LocalChannelManager::TellQosTheTarget(StreamType type) {
  const LocalVideoChannel* video = FindVideo(type);
  const auto params = video ? video->GetEncodeParams() : std::nullopt;
  if (!params) return;
  // The quality control must exist by now. Pause and Stop discard it, so callers come here only
  // while started.
  qos_->SetVideoTargetBitrateAndResolution(type, params->bitrate, params->width, params->height);
  if (type == StreamType::kBigStream) qos_->SetVideoTargetFramerate(params->frame_rate);
}

void LocalChannelManager::OnControlOptionsChanged(const ControlOptions& options) {
  if (qos_) qos_->OnControlOptionsChanged(options);
}

void LocalChannelManager::OnAudioQosChanged(const AudioQoSControl& control) {
  if (LocalAudioChannel* audio = FindAudio()) audio->OnAudioQosChanged(control);
}

void LocalChannelManager::OnVideoQosChanged(const VideoQoSControl& control) {
  LocalVideoChannel* video = FindVideo(control.stream_type);
  if (!video) return;
  const uint32_t stream_bit = StreamTypeToVideoSupportBitMask(control.stream_type);
  VideoQoSControl allowed = control;
  if (!fec_allowed_) {
    // What parity would have cost goes to retransmission.
    const int64_t rate = int64_t{control.fec_percent} * control.bitrate / 100 + control.arq_rate;
    allowed.arq_rate = std::clamp<int64_t>(rate, 0, INT32_MAX);
    allowed.fec_percent = 0;
  }
  if (!rps_and_svc_allowed_) allowed.rps_enabled = 0;
  // Without a server configuration, or without this stream's bit in it, SVC stays off.
  if (!server_config_.video || !(server_config_.video->svc & stream_bit)) allowed.svc_enabled = 0;
  // Over TCP the pacing values pass unchanged whatever the strategy says; otherwise the stream
  // needs its bit there.
  if (protocol_ != TransportProtocol::kTcp && !(pacing_strategy_ & stream_bit))
    allowed.pacing_bitrate = allowed.max_queue_delay_ms = allowed.padding_multiple = 0;
  video->OnVideoQosChanged(allowed, protocol_);
}

std::optional<ChannelStatistics> LocalChannelManager::GetChannelStatistics(StreamType type) {
  LocalChannelBase* channel = Find(type);
  return channel ? channel->GetChannelStatistics() : std::nullopt;
}

}  // namespace wavo
