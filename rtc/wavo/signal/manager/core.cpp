#include "platform/base/random.h"
#include "rtc/wavo/online_log.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {

SignalManager::SignalManager(Dependencies dependencies)
    : deps_(std::move(dependencies)),
      last_seq_(platform::RandomUint32() >> 1),
      biz_info_parser_(deps_.logger->ToString()),
      storage_(deps_.logger->ToString(), deps_.storage),
      users_(*this, deps_.logger->ToString()),
      collector_(ToString()),
      mixing_(deps_.create_mixing(this)),
      publishing_(deps_.create_publishing(this)) {
  deps_.resolver->AddObserver(this);
}

SignalManager::~SignalManager() {
  deps_.resolver->RemoveObserver(this);
  if (remote_) ResetState(Reset::kAll);
  // A helper may have sent a last request as it was reset.
  RemoveTasksIf([](const SignalTask&) { return true; });
  DropChannels();
  if (pinging_) deps_.ping_tool->Stop();
}

void SignalManager::SetChannelManagers(LocalChannelControl* local, RemoteChannelControl* remote) {
  local_ = local;
  remote_ = remote;
}

std::string SignalManager::ToString() const { return deps_.logger->ToString() + "Network:"; }

std::string SignalManager::RequestToString(uint32_t command, uint32_t seq) {
  return Format("{{cmd:{} seq:{}}}", CommandToString(command), seq);
}

std::optional<net::EndPoint> SignalManager::access_server() const {
  if (!access_) return std::nullopt;
  return access_->server.end_point;
}

void SignalManager::ResetState(Reset extent) {
  scheduled_reconnect_.Cancel();
  query_steps_.clear();
  RemoveTasksIf(
      [&](const SignalTask& task) { return extent != Reset::kKeepEnterRequest || task.command() != kCmdEnterRoom; });
  server_type_ = ServerType::kProxy;
  is_bgp_ = false;
  StopHeartbeat();
  users_.ResetSeq();

  const bool room_ends = extent != Reset::kForReconnect;
  if (room_ends && !switching_room_) {
    users_.Stop();
    remote_->Stop();
    publishers_.clear();
    user_ids_.clear();
    robots_.clear();
  }
  mixing_->ResetRequesting(room_ends);
  if (room_ends) publishing_->Reset();
  remote_->ResetState();
}

void SignalManager::SetConnectionState(ConnectionState state) {
  const ConnectionState previous = std::exchange(connection_state_, state);
  if (previous != state) client_->OnConnectionStateChanged(previous, state);
}

void SignalManager::AddKeyPathPoint(KeyPathEvent event, int64_t value) {
  client_->OnKeyPathPointAdded({.event = event, .value = value, .time = static_cast<uint64_t>(task::NowMs())});
}

void SignalManager::AddEventReport(EventID id, std::optional<uint32_t> param) {
  event_reports_.push_back({.id = id, .time = GetNtpTime(), .param1 = param});
}

void SignalManager::LogOnline(mistra::LogMessageLevel level, const std::string& message) {
  wavo::LogOnline(*deps_.logger, message, level);
}

void SignalManager::SetFixedTransportProtocol(TransportProtocol protocol) {
  fixed_protocol_ = query_protocol_ = protocol;
}

void SignalManager::SetLogUploadMode(LogUploadMode mode) {
  log_upload_mode_ = mode;
  WAVO_LOG(kInfo, "SetLogUploadMode: {}", LogUploadModeToString(mode));
}

void SignalManager::SetQosAppScene(QosAppScene scene) {
  WAVO_LOG(kInfo, "SetQosAppScene: {}", QosAppSceneToString(scene));
  qos_app_scene_ = scene;
  RequestChangeAbility();
}

void SignalManager::EnableChorus(bool on) {
  WAVO_LOG(kInfo, "EnableChorus: {}", on);
  chorus_ = on;
  RequestChangeAbility();
}

void SignalManager::SetFramework(std::optional<FrameworkType> framework, std::optional<ComponentType> component) {
  constexpr FrameworkType kMurmelFrameworks[] = {3, 9};
  platform_.framework = framework.value_or(platform_.framework);
  platform_.component = component.value_or(platform_.component);
  if (framework && std::ranges::count(kMurmelFrameworks, *framework) > 0) platform_.sdk_type = proto::SDKType::kMurmel;
  WAVO_LOG(kInfo, "SetFramework, framework:{}, component:{}, sdk_type:{}", platform_.framework, platform_.component,
           proto::SDKTypeToString(platform_.sdk_type));
}

void SignalManager::UpdatePrivateMapKey(const std::string& key) {
  if (key.empty()) return;
  params_.private_map_key = key;
  TellMixingTheUser();
}

void SignalManager::SetSignalServersForTesting(const std::vector<ServerInfo>& servers) {
  signal_candidates_.clear();
  for (const ServerInfo& server : servers) signal_candidates_.push_back({server});
}

void SignalManager::SetAccessServersForTesting(const std::vector<ServerInfo>& servers) {
  access_candidates_.clear();
  for (const ServerInfo& server : servers) access_candidates_.push_back({server});
}

void SignalManager::SetFlakyAccessServersForTesting() {
  constexpr uint16_t kDeadPort = 8989;
  access_candidates_.at(0).server.end_point.port = kDeadPort;
}

}  // namespace wavo
