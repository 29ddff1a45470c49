#include "rtc/wavo/protocol/stats_messages.h"

namespace wavo {
namespace {

using pb::PbBase;
using Builder = StatsReportRequest::Builder;

// The server divides by 1000 and expects the kilobits of 1024 that the application is shown.
uint64_t Scaled(uint32_t bits_per_second) { return uint64_t{bits_per_second} / 1024 * 1000; }

void WritePackets(PbBase& out, int first, const PacketCounts& packets) {
  SetFields(out, first, packets.fec_recovered);
  SetFields(out, first + 2, packets.arq_recovered, packets.retransmitted, packets.expected, packets.lost,
            packets.lost_after_recovery);
}

void WriteAudio(PbBase& out, const AudioStatsReport& audio) {
  SetFields(out, 3, Scaled(audio.codec_bitrate), Scaled(audio.network_bitrate));
  SetFields(out, 6, audio.redundancy_percent);
  WritePackets(out, 7, audio.packets);
}

void WriteLocalAudio(PbBase& out, const AudioStatsReport& audio) {
  WriteAudio(out, audio);
  SetFields(out, 30, audio.capture_energy);
  SetFields(out, 32, audio.capture_detection_state, audio.processed_energy);
}

void WriteRemoteAudio(PbBase& out, const AudioStatsReport& audio) {
  WriteAudio(out, audio);
  SetFields(out, 14, audio.jitter_buffer_delay);
  SetFields(out, 22, audio.second_buffer_ratio);
  SetFields(out, 25, audio.stutter_count, audio.stutter_time);
  SetFields(out, 31, audio.volume_level);
  SetFields(out, 34, audio.point_to_point_delay);
}

void WriteVideo(PbBase& out, const VideoStatsReport& video) {
  SetFields(out, 1, video.stream_type, video.frame_rate);
  SetFields(out, 4, video.network_frame_rate, video.width, video.height);
  SetFields(out, 11, Scaled(video.codec_bitrate), Scaled(video.network_bitrate), video.redundancy_percent);
  WritePackets(out, 14, video.packets);
  SetFields(out, 29, Scaled(video.fec_bitrate), Scaled(video.arq_bitrate));
  SetFields(out, 34, video.av_offset);
}

void WriteLocalVideo(PbBase& out, const VideoStatsReport& video) {
  WriteVideo(out, video);
  SetFields(out, 3, video.capture_frame_rate);
  SetFields(out, 10, video.reference_distance);
  SetFields(out, 33, video.pacing_delay);
}

void WriteRemoteVideo(PbBase& out, const VideoStatsReport& video) {
  constexpr uint32_t kUnmeasured = 0;
  WriteVideo(out, video);
  SetFields(out, 21, video.freeze_count, video.jitter_buffer_delay);
  SetFields(out, 24, kUnmeasured, video.freeze_time);
  SetFields(out, 35, video.render_freeze_time);
}

void WriteNetwork(PbBase& out, const NetworkStatsReport& network) {
  SetFields(out, 1, Scaled(network.bitrate), network.rtt, network.loss_percent);
  if (network.gateway_rtt != 0) SetFields(out, 5, network.gateway_rtt);
  if (network.ip_list_rtt != 0) SetFields(out, 7, network.ip_list_rtt);
}

void WriteQos(PbBase& out, const QosStatsReport& qos) {
  if (qos.type == StreamType::kAudio) {
    SetFields(out, 8, qos.bitrate, qos.fec_percent);
  } else {
    SetFields(out, 5, Scaled(qos.bitrate), qos.fec_percent);
  }
  SetFields(out, 10, qos.type);
}

}  // namespace

Builder& Builder::SetLocalChannelStats(const std::optional<LocalChannelStatsReport>& report) {
  if (!report) return *this;
  const auto out = body_->SetMessage(6);
  if (report->audio) WriteLocalAudio(*out->SetMessage(1), *report->audio);
  for (const VideoStatsReport& video : report->video) WriteLocalVideo(*out->SetMessage(2), video);
  WriteNetwork(*out->SetMessage(3), report->network);
  for (const QosStatsReport& qos : report->qos) WriteQos(*out->SetMessage(4), qos);
  return *this;
}

Builder& Builder::SetRemoteChannelStats(std::span<const RemoteChannelStatsReport> reports) {
  for (const RemoteChannelStatsReport& report : reports) {
    const auto out = body_->SetMessage(7);
    SetFields(*out->SetMessage(1), 1, report.user_id, report.tiny_id);
    WriteRemoteAudio(*out->SetMessage(2), report.audio);
    for (const VideoStatsReport& video : report.video) WriteRemoteVideo(*out->SetMessage(3), video);
    const auto network = out->SetMessage(4);
    WriteNetwork(*network, report.network);
    SetFields(*network, 6, report.network.audio_jitter);
  }
  return *this;
}

Builder& Builder::SetEventMessage(const std::vector<EventReport>& events) {
  for (const EventReport& event : events) {
    const auto out = body_->SetMessage(8);
    SetFields(*out, 1, event.id, event.time);
    SetUnlessEmpty(*out, 3, event.user_id);
    SetFields(*out, 4, event.stream_type, event.param1, event.param2, event.text);
  }
  return *this;
}

SignalRequestBase Builder::Build() {
  Body(2, room_id_);
  SetFields(*body_->SetMessage(4), 1, user_id_, tiny_id_);
  return RequestBuilderBase::Build();
}

}  // namespace wavo
