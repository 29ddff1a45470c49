#include "rtc/mistra_base/log_upload/log_uploader.h"
#include "rtc/mistra_base/mistra_version.h"
#include "rtc/wavo/network/transport_channel.h"
#include "rtc/wavo/protocol/stats_messages.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

constexpr Retries kReportRetries{500, 2};
constexpr size_t kMaxRemoteReports = 16;
constexpr size_t kReportsPerRequest = 8;
constexpr int kToleratedLowHeartbeats = 12;
constexpr uint32_t kFailedLogDelayMs = 2000;

}  // namespace

StatsCollector::Sample SignalManager::TakeSample(std::vector<RemoteChannelStats> remote) {
  const TransportChannel::Stats traffic = deps_.transport->GetStats();
  return {.local = local_->GetStats(),
          .remote = std::move(remote),
          .send_rate = static_cast<uint32_t>(traffic.sent.bits_per_second),
          .receive_rate = static_cast<uint32_t>(traffic.received.bits_per_second),
          .bytes_sent = traffic.sent.bytes,
          .bytes_received = traffic.received.bytes,
          .estimated_bandwidth = static_cast<uint32_t>(deps_.transport->GetEstimatedBandwidth()),
          .rtt = static_cast<uint32_t>(heartbeat_.rtt_ms),
          .uplink_loss = heartbeat_.uplink_loss,
          .gateway_rtt = deps_.ping_tool->GetGatewayRtt(),
          .ip_list_rtt = deps_.ping_tool->GetIpListRtt(),
          .quality = quality_,
          .control = control_options_,
          .self = {params_.user_id, tiny_id(), params_.role},
          .access_server = access_->server.end_point.ToString(),
          .user_id_of = [this](uint64_t id) { return UserIdOf(id); }};
}

void SignalManager::OnGotRemoteChannelStats(std::vector<RemoteChannelStats> remote) {
  if (!IsJoinedRoom()) return;
  StatsCollector::Sample sample = TakeSample(std::move(remote));
  DoHeartbeatReport(sample);
  DoPerformanceCheck();
  if (heartbeat_.ticks < Heartbeat::kTicksPerReport) return;

  heartbeat_.ticks = 0;
  sample.devices = client_->GetAudioDeviceStats();
  const auto local_report = DoLocalChannelsReport(sample);
  const auto remote_reports = DoRemoteChannelsReport(sample);
  const WavoStats stats = StatsCollector::GetWavoStats(sample, local_report, remote_reports);
  client_->OnNetworkQuality(StatsCollector::GetWavoQualityInfo(sample, stats.remote_stats));
  client_->OnStatsCollected(stats);
  client_->OnUpdateRoomStats(StatsCollector::GetRoomStats(sample));
}

void SignalManager::DoHeartbeatReport(const StatsCollector::Sample& sample) {
  const auto stats = StatsCollector::GetStatsForHeartbeat(sample);
  const int64_t now = task::NowMs();
  const int64_t held_for = heartbeat_.last_response_ms == 0 ? 0 : now - heartbeat_.last_response_ms;
  auto request = NewRequest<HeartbeatRequest>();
  request.SetAudioStats(stats.audio).SetVideoStats(stats.video).SetNetStats(stats.net);
  request.SetSysLoadStats(stats.load).SetBandwidthStats(stats.bandwidth);
  request.SetRttRequest({heartbeat_.server_time, static_cast<uint32_t>(held_for), static_cast<uint64_t>(now)});
  SendOnce(request.Build());
}

std::optional<LocalChannelStatsReport> SignalManager::DoLocalChannelsReport(const StatsCollector::Sample& sample) {
  auto report = StatsCollector::GetLocalChannelStatsReport(sample);
  if (report) RequestStatsReport(report, {});
  return report;
}

// The server gets a bounded number, and the silent users are the first to be left out.
std::vector<RemoteChannelStatsReport> SignalManager::DoRemoteChannelsReport(const StatsCollector::Sample& sample) {
  const auto all = collector_.GetRemoteChannelStatsReport(sample);
  auto sent = all;
  for (auto report = sent.begin(); report != sent.end() && sent.size() > kMaxRemoteReports;) {
    report = IsRemoteAudioOnlyAndMuted(report->tiny_id) ? sent.erase(report) : report + 1;
  }
  sent.resize(std::min(sent.size(), kMaxRemoteReports));
  for (size_t first = 0; first < sent.size(); first += kReportsPerRequest) {
    RequestStatsReport(std::nullopt, std::span(sent).subspan(first, std::min(kReportsPerRequest, sent.size() - first)));
  }
  return all;
}

bool SignalManager::IsRemoteAudioOnlyAndMuted(uint64_t tiny_id) const {
  using enum MediaState::Flag;
  const auto user = std::ranges::find(publishers_, tiny_id, &UserInfo::tiny_id);
  return user != publishers_.end() && user->state.Has(kAudio) && user->state.Has(kAudioMuted) &&
         !user->state.Has(kBigVideo | kSmallVideo | kAuxVideo);
}

void SignalManager::RequestStatsReport(const std::optional<LocalChannelStatsReport>& local,
                                       std::span<const RemoteChannelStatsReport> remote) {
  constexpr int kMebibyteShift = 20;
  const DeviceInfoReport device{
      .platform_type = platform_.platform_type,
      .device_name = platform_.device_name,
      .system_version = platform_.system_version,
      .network_type = GetNetworkType(),
      .app_cpu = GetAppCpuPercent(),
      .system_cpu = GetSystemCpuPercent(),
      .app_memory = GetAppMemoryUsage() << kMebibyteShift,
      .background_state = static_cast<uint32_t>(GetAppBackgroundState()),
      .capture_thread_healthy = local && local->audio ? local->audio->capture_thread_healthy : 0,
      .playout_thread_healthy = remote.empty() ? 0 : remote.front().audio.playout_thread_healthy};
  for (const EventReport& event : client_->GetEventReports()) event_reports_.push_back(event);

  auto request = NewRequest<StatsReportRequest>();
  request.SetSdkVersion(mistra::GetSDKVersion()).SetSamplingTime(GetNtpTime()).SetDeviceInfo(device);
  request.SetAccessServerIp(access_->server.end_point.ToString()).SetClientIp(self_address_.address.ToString());
  request.SetStrRoomId(RoomIdText()).SetUserId(params_.user_id).SetEventMessage(std::exchange(event_reports_, {}));
  SendReliably(request.SetLocalChannelStats(local).SetRemoteChannelStats(remote).Build(), kReportRetries);
}

void SignalManager::DoPerformanceCheck() {
  if (performance_mode_entered_ || performance_mode_ != PerformanceMode::kDefault) return;
  low_performance_count_ = collector_.IsLowPerformance() ? low_performance_count_ + 1 : 0;
  if (low_performance_count_ <= kToleratedLowHeartbeats) return;
  performance_mode_entered_ = true;
  EnterPerformanceMode();
}

void SignalManager::SetPerformanceMode(PerformanceMode mode) {
  performance_mode_ = mode;
  if (mode == PerformanceMode::kHighPerformance) EnterPerformanceMode();
}

void SignalManager::EnterPerformanceMode() {
  LogOnline(mistra::LogMessageLevel::kInfo,
            "Network: Enter performance mode:" + PerformanceModeToString(performance_mode_));
  local_->EnterPerformanceMode(performance_mode_);
  RequestChangeAbility();
}

void SignalManager::StartLogUploading() {
  mistra::LogUploader::GetInstance()->StartUploading(
      {params_.sdk_app_id, RoomIdText(), params_.user_id, IsAnchor() ? "Anchor" : "Audience"});
}

void SignalManager::UploadLastFailedLog() {
  if (log_upload_mode_ != LogUploadMode::kOnJoinAndQuitRoom) return;
  mistra::LogUploader::GetInstance()->UploadLastFailedLogFile(kFailedLogDelayMs);
}

}  // namespace wavo
