// The room's figures, and the speed test.
#include "rtc/sdk/wavo/pipeline/pipeline.h"

namespace mistra::wavo {
namespace {

// The number of the lowest of the three flags that is set, counted from 1.
uint32_t ToCaptureState(uint32_t flags) {
  constexpr uint32_t kKnownFlags = 7;
  return (flags & kKnownFlags) != 0 ? std::countr_zero(flags) + 1 : 0;
}

WavoLocalStatistics ToStatistics(const ::wavo::WavoLocalStats& stats) {
  return {
      .width = stats.width,
      .height = stats.height,
      .frame_rate = stats.frame_rate,
      .video_bitrate = stats.video_kbps,
      .audio_sample_rate = stats.audio_sample_rate,
      .audio_bitrate = stats.audio_kbps,
      .stream_type = ToWavoStreamType(stats.stream_type),
      .audio_capture_state = ToCaptureState(stats.audio_capture_state),
  };
}

WavoRemoteStatistics ToStatistics(const ::wavo::WavoRemoteStats& stats) {
  return {
      .user_id = stats.user_id,
      .audio_packet_loss = stats.audio_packet_loss,
      .video_packet_loss = stats.video_packet_loss,
      .width = stats.width,
      .height = stats.height,
      .frame_rate = stats.frame_rate,
      .video_bitrate = stats.video_kbps,
      .audio_sample_rate = stats.audio_sample_rate,
      .audio_bitrate = stats.audio_kbps,
      .jitter_buffer_delay = stats.jitter_buffer_delay,
      .point2point_delay = stats.point_to_point_delay,
      .audio_total_block_time = stats.audio_total_block_time,
      .audio_block_rate = stats.audio_block_rate,
      .video_total_block_time = stats.video_total_block_time,
      .video_block_rate = stats.video_block_rate,
      .stream_type = ToWavoStreamType(stats.stream_type),
  };
}

}  // namespace

void Pipeline::OnStatsCollected(const ::wavo::WavoStats& stats) {
  WavoStatistics statistics{
      .up_loss = stats.up_loss,
      .down_loss = stats.down_loss,
      .app_cpu = stats.app_cpu,
      .system_cpu = stats.system_cpu,
      .rtt = stats.rtt,
      .gateway_rtt = stats.gateway_rtt,
      .received_bytes = static_cast<uint32_t>(stats.bytes_received),
      .sent_bytes = static_cast<uint32_t>(stats.bytes_sent),
  };
  for (const auto& local : stats.local_stats) statistics.local_statistics.push_back(ToStatistics(local));
  for (const auto& remote : stats.remote_stats) statistics.remote_statistics.push_back(ToStatistics(remote));
  Tell(&PipelineClient::OnStatsCollected, std::move(statistics));
  dashboard_->SetStatus(stats);
}

void Pipeline::OnNetworkQuality(const std::vector<::wavo::WavoQualityInfo>& qualities) {
  WavoQualityInfo local;
  std::vector<WavoQualityInfo> remote;
  for (const auto& [user_id, quality] : qualities) {
    (user_id.empty() ? local : remote.emplace_back()) = {user_id, static_cast<WavoQuality>(quality)};
  }
  Tell(&PipelineClient::OnNetworkQuality, local, remote);
}

::wavo::AudioDeviceStats Pipeline::GetAudioDeviceStats() {
  const audio::AudioStats stats = audio_engine_->GetStats();
  return {
      .capture_energy = stats.capture_energy,
      .processed_energy = stats.processed_energy,
      .capture_thread_healthy = stats.capture_thread_healthy,
      .playout_thread_healthy = stats.playout_thread_healthy,
      .capture_detection_cnt = stats.capture_detection_cnt,
      .capture_long_silent_cnt = stats.capture_long_silent_cnt,
      .capture_magnitude_overload_cnt = stats.capture_magnitude_overload_cnt,
      .capture_sample_lost_cnt = stats.capture_sample_lost_cnt,
      .capture_detection_state = stats.capture_detection_state,
  };
}

int Pipeline::StartSpeedTest(const ::wavo::SpeedTestParams& params) {
  if (params.user_id.empty() || params.user_sig.empty()) return -1;
  Run([this, params] { engine_->StartSpeedTest(params); });
  return 0;
}

void Pipeline::StopSpeedTest() {
  Run([this] { engine_->StopSpeedTest(); });
}

void Pipeline::OnSpeedTest(const ::wavo::SpeedInfo& result, uint32_t index, uint32_t count) {
  Tell([=](PipelineClient& client) { client.OnSpeedTest(result, index, count); });
}

void Pipeline::OnSpeedTest(const ::wavo::SpeedInfo& result) {
  Tell([=](PipelineClient& client) { client.OnSpeedTest(result); });
}

}  // namespace mistra::wavo
