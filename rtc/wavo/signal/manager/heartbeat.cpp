#include "rtc/wavo/protocol/room_messages.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

constexpr int kTickMs = 500;
constexpr int kSilenceMs = 1000;  // After which a tick counts as missed.
constexpr int kMaxMissedOverUdp = 16;
constexpr int kMaxMissedOverTcp = 32;
constexpr auto kNetworkChangeDelay = 100ms;
constexpr auto kReconnectLimit = 30min;

}  // namespace

void SignalManager::StartHeartbeat() {
  heartbeat_timer_.StartRepeating(std::chrono::milliseconds(kTickMs), [this] { DoHeartbeat(); });
}

void SignalManager::StopHeartbeat() {
  heartbeat_timer_.Stop();
  heartbeat_ = {};
}

void SignalManager::DoHeartbeat() {
  deps_.ping_tool->UpdateNetworkQuality(CalculateNetworkQuality());
  if (CountMissedHeartbeat()) {
    ReconnectAfterLostLink("Network: Heartbeat timeout observed, schedule to re-join");
    deps_.ping_tool->SignalTimeOut();
    heartbeat_.missed = 0;
    return AddEventReport(EventID::kHeartbeatTimeout);
  }
  UpdateNetworkType();
  UpdateBackgroundState();
  const bool brief = ++heartbeat_.ticks < Heartbeat::kTicksPerReport;
  remote_->GetStats(task::BindWeak(GetWeakPtr(), &SignalManager::OnGotRemoteChannelStats), brief);
}

// The last measurements say nothing once answers stop, so their age lowers the grade too.
uint32_t SignalManager::CalculateNetworkQuality() {
  constexpr int64_t kSlackMs = 100, kBest = 1, kWorst = 5;
  const int64_t age_ms = heartbeat_.last_response_ms == 0 ? 0 : task::NowMs() - heartbeat_.last_response_ms;
  const auto staleness = static_cast<uint32_t>(std::clamp((age_ms + kSlackMs) / kTickMs, kBest, kWorst));
  return quality_.quality = std::max(staleness, quality_.GetQuality());
}

// Whether too many have been missed.
bool SignalManager::CountMissedHeartbeat() {
  if (task::NowMs() - heartbeat_.last_response_ms <= kSilenceMs) return false;
  const bool over_tcp = access_ && access_->server.protocol == TransportProtocol::kTcp;
  return ++heartbeat_.missed >= (over_tcp ? kMaxMissedOverTcp : kMaxMissedOverUdp);
}

void SignalManager::UpdateNetworkType() {
  // A multi-line server is as near from one network as from another.
  if (is_bgp_) return;
  const proto::NetType type = GetNetworkType();
  const proto::NetType previous = std::exchange(platform_.network_type, type);
  if (type == previous || type == 0 || previous == 0) return;
  WAVO_LOG(kInfo, "Reenterroom for network type changed");
  enter_reason_ = EnterRoomReason::kNetworkChanged;
  ScheduleReconnect(kNetworkChangeDelay);
}

void SignalManager::UpdateBackgroundState() {
  const bool in_background = GetAppBackgroundState() == 1;
  if (std::exchange(in_background_, in_background) == in_background) return;
  AddEventReport(EventID::kAppBackgroundState, in_background);
  AddKeyPathPoint(KeyPathEvent::kAppBackgroundState, in_background);
  collector_.SetAppStage(in_background);
}

void SignalManager::HandleHeartbeatResponse(ByteSpan body, task::TimePoint arrival) {
  constexpr int kPlausibleRttMs = 1000, kRttIfNegativeMs = 10;
  constexpr uint32_t kPlausibleServerDelayMs = 20;
  HeartbeatResponse response;
  if (!response.Init(body)) return;
  const RttResponse echo = response.GetRttResponse();
  heartbeat_.last_response_ms = arrival.time_since_epoch() / 1ms;
  heartbeat_.server_time = echo.own_time;
  heartbeat_.missed = 0;

  auto rtt =
      static_cast<int32_t>(static_cast<uint32_t>(heartbeat_.last_response_ms) - echo.echoed_time - echo.held_for);
  if (rtt < 0 || rtt > kPlausibleRttMs || echo.held_for > kPlausibleServerDelayMs) {
    WAVO_LOG(kInfo, "Bad rtt(ms): {} server delay:{}", rtt, echo.held_for);
  }
  if (rtt < 0) rtt = kRttIfNegativeMs;
  NotifyRtt(rtt);
  quality_.rtt = heartbeat_.rtt_ms = rtt;

  const UplinkCounts counts = response.GetPacketRecvStats();
  quality_.loss = heartbeat_.uplink_loss = LossPercent(counts.expected, counts.received);
  local_->UpdateLoss(static_cast<int32_t>(quality_.loss));
  if (!IsPassiveReceiver()) local_->OnRemoteStatsReceived(response);
}

void SignalManager::NotifyRtt(int rtt_ms) {
  remote_->UpdateRtt(rtt_ms);
  rtt_observers_.Notify(&RttObserver::OnRttUpdated, rtt_ms);
}

void SignalManager::ReconnectAfterLostLink(const std::string& log_line) {
  LogOnline(mistra::LogMessageLevel::kWarning, log_line);
  SetConnectionState(ConnectionState::kDisconnected);
  enter_reason_ = EnterRoomReason::kLinkLost;
  ScheduleReconnect(0ms);
}

void SignalManager::ScheduleReconnect(task::Duration delay) {
  using enum RoomState;
  if (state_ == kRequestingLeaveRoom || state_ == kLeftRoom || state_ == kReconnectScheduled) return;
  if (!first_reconnect_) first_reconnect_ = task::Now();
  if (task::Now() - *first_reconnect_ > kReconnectLimit) {
    state_ = kNone;
    ResetState(Reset::kForReconnect);
    return client_->OnError(ERR_WAVO_ENTER_ROOM_FAILED, "reconnection continues to fail");
  }
  state_ = kReconnectScheduled;
  scheduled_reconnect_ = task::CurrentRunner()->PostCancellable(delay, [this] { DoReconnect(); });
  AddKeyPathPoint(KeyPathEvent::kReenterStarted, static_cast<int64_t>(enter_reason_));
}

void SignalManager::DoReconnect() {
  // The request goes with the old connection, and the entry carries the new role in its place.
  if (role_switch_.IsSwitchingByCmd()) role_switch_.ContinueByReentry();
  ResetState(Reset::kForReconnect);
  RequestAccessServerInfo();
}

void SignalManager::HandleServerRedirectPushRequest(const AccessS2CRequest& request, ByteSpan body) {
  RoomRedirectRequest redirect;
  if (!redirect.Init(body)) return;
  SendEmptyResponse(request);
  LogOnline(mistra::LogMessageLevel::kWarning,
            "Network: Server redirect push occured, reason: " + redirect.GetRedirectReason());
  redirect_flag_ = redirect.GetRedirectCode();
  enter_reason_ = EnterRoomReason::kRedirect;
  local_->Pause();
  ScheduleReconnect(0ms);
}

}  // namespace wavo
