#include "platform/base/encoding.h"
#include "platform/net/resolver.h"
#include "rtc/mistra_base/log_upload/log_uploader.h"
#include "rtc/mistra_base/time/epoch.h"
#include "rtc/wavo/crypto/ecdh_key_generator.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

constexpr Retries kQueryRetries{500, 5};
constexpr Retries kConfigRetries{500, 3};
constexpr auto kStagger = 300ms;
constexpr auto kRetryDelay = 1s;
constexpr auto kResolverPatience = 3s;
constexpr int kAgreedKeyTagLength = 8;
constexpr uint32_t kSdkAbility = 3;
constexpr uint32_t kRedirectForNetworkChange = 1;

// A token must outlast the stay that it begins.
constexpr std::chrono::seconds kJoinTokenMargin = 48h;
constexpr std::chrono::seconds kReconnectTokenMargin = 2h;

enum OverloadCode {
  kAllOverloaded = -100019,
  kServiceOverloaded = -100020,
  kAnchorsOverloaded = -100021,
  kAudienceOverloaded = -100022
};
constexpr auto kLongestHoldBack = 120s;

uint64_t SecondsSince1601() { return mistra::WallTimeSince1601() / 1s; }

}  // namespace

void SignalManager::RequestAccessServerInfo() {
  state_ = RoomState::kRequestingAccessInfo;
  scheduled_reconnect_.Cancel();
  query_steps_.clear();
  pending_query_.reset();
  signal_server_.reset();
  access_.reset();
  access_candidates_.clear();
  DropChannels();
  encryption_disabled_ = false;
  query_seq_ = GetNextSeq();
  deps_.logger->SetAccountInfo({params_.sdk_app_id, RoomIdText(), params_.user_id});
  RestoreTokens();
  if (enter_reason_ == EnterRoomReason::kNetworkChanged) redirect_flag_ = kRedirectForNetworkChange;

  const net::IpStack ip_stack = net::DetectIpStack();
  MISTRA_LOG(kInfo, "Signal Local IP Stack Detect Result: {}", ip_stack);
  const auto packet = BuildAccessQuery(static_cast<uint32_t>(ip_stack));
  if (!packet) return FailEntry(ERR_WAVO_ENTER_ROOM_FAILED, "Failed to agree a key with the server.");
  if (!deps_.resolver->ResolveCompleted()) pending_query_ = packet;

  const auto anycast_key = AnycastKey();
  auto servers =
      deps_.resolver->GetServers(query_protocol_, anycast_key ? storage_.GetString(*anycast_key) : std::nullopt);
  if (ip_stack == net::IpStack::kV6) {
    std::ranges::stable_partition(servers, [](const ServerInfo& server) { return server.end_point.address.is_v6(); });
  }
  remote_->SetStreamRecvMode(params_.recv_mode);
  remote_->SetAuxVideoAutoRecv(params_.allow_receive_sub_video);
  if (enter_reason_ == EnterRoomReason::kLinkLost) SetConnectionState(ConnectionState::kConnecting);

  AddKeyPathPoint(KeyPathEvent::kAccessRequestStarted);
  signal_candidates_.clear();
  if (!servers.empty()) return RequestInfoToAllServer(*packet, servers);
  query_steps_.push_back(
      task::CurrentRunner()->PostCancellable(kResolverPatience, [this] { RetryIfNoServerReachable(); }));
}

void SignalManager::RestoreTokens() {
  credentials_ = storage_.GetToken(params_.sdk_app_id, params_.user_id).value_or(StorageProxy::TokenInfo());
  const size_t key_size = credentials_.aes_key.size();
  if (key_size == 0 || key_size == AesCrypto::kKeySize) return;
  WAVO_LOG(kWarning, "RestoreTokens#clear storage for aes key length != 16!! Actual length:{}", key_size);
  credentials_ = {};
  storage_.ClearToken(params_.sdk_app_id, params_.user_id);
}

bool SignalManager::HasUsableToken() const {
  const auto margin = enter_reason_ == EnterRoomReason::kUser ? kJoinTokenMargin : kReconnectTokenMargin;
  return !credentials_.token.empty() && !credentials_.aes_key.empty() && credentials_.tiny_id != 0 &&
         credentials_.tag_length <= AesCrypto::kMaxTagLength &&
         SecondsSince1601() + margin.count() < credentials_.expiry;
}

// Also sets the key under which the answer will come.
std::optional<CopyOnWriteBuffer> SignalManager::BuildAccessQuery(uint32_t ip_stack) {
  const auto proxy = deps_.environment->GetProxyEnvInfo();
  QueryAccessRequest::Builder query;
  query.SetSeq(query_seq_).SetSdkAppId(params_.sdk_app_id).SetUserId(params_.user_id);
  query.SetRoomId(room_id_).SetRoomId(params_.str_room_id).SetPrivMapKey(params_.private_map_key);
  query.SetModeAndRole(params_.mode, params_.role).SetSdkAbility(kSdkAbility).SetRedirectFlag(redirect_flag_);
  query.SetPlatformType(platform_.platform_type).SetSdkType(platform_.sdk_type).SetSdkVersion(platform_.sdk_version);
  query.SetDeviceName(platform_.device_name).SetClientIp(AddressToNumber(self_address_.address));
  query.SetUseCommonProxy(proxy.sdk_appid != 0 && !proxy.domain.empty()).SetLocalIPStackInfoIfNeeded(ip_stack);

  if (HasUsableToken()) {
    WAVO_LOG(kInfo, "Signal: RequestAccessServer use storage token");
    query.SetToken(credentials_.token).SetTinyId(tiny_id());
    crypto_.SetKey(aes_key(), tag_length());
  } else {
    WAVO_LOG(kInfo, "Signal: RequestAccessServer, token invalid, use EcdhKey");
    std::string shared_key, public_key;
    if (!EcdhKeyGenerator::Generate(servers_env_.access_public_key, &shared_key, &public_key)) return std::nullopt;
    query.SetEcdhKey(public_key).SetUserSig(params_.user_sig);
    crypto_.SetKey(shared_key, kAgreedKeyTagLength);
    AddKeyPathPoint(KeyPathEvent::kTokenRequestStarted);
  }
  return BuildPacket(query.Build().TakeBuffer());
}

// Where the addresses that the server last recommended are stored; only the public environments have such.
std::optional<std::string> SignalManager::AnycastKey() const {
  using enum ServerEnv;
  if (environment_ != kOfficial && environment_ != kOldOfficial && environment_ != kOversea) return std::nullopt;
  return servers_env_.anycast_domain + "anycast_ips";
}

void SignalManager::RequestInfoToAllServer(const CopyOnWriteBuffer& packet, const std::vector<ServerInfo>& servers) {
  task::Duration delay{0};
  for (const ServerInfo& server : servers) {
    signal_candidates_.push_back({server});
    if (delay > 0ms) {
      query_steps_.push_back(task::CurrentRunner()->PostCancellable(
          delay, [this, packet, server] { RequestInfoToServer(packet, server); }));
    }
    delay += kStagger;
  }
  if (!servers.empty()) RequestInfoToServer(packet, servers.front());
}

void SignalManager::RequestInfoToServer(const CopyOnWriteBuffer& packet, const ServerInfo& server) {
  const auto candidate = std::ranges::find(signal_candidates_, server, &ServerCandidate::server);
  if (state_ != RoomState::kRequestingAccessInfo || candidate == signal_candidates_.end()) return;
  if (IsHeldBackByOverload()) {
    WAVO_LOG(kWarning, "Signal: RequestACCIPandSign overload: {}!", RoleToString(params_.role));
    return HandleQueryAccessTimeout(server.end_point);
  }
  WAVO_LOG(kInfo, "Signal: {} from: {},protocol:{}", RequestToString(kCmdQueryAccess, query_seq_), server.end_point,
           TransportProtocolToString(server.protocol));
  candidate->reachable = candidate->tried = true;
  SendOnNewChannel(kCmdQueryAccess, query_seq_, packet, server, kQueryRetries);
}

bool SignalManager::IsHeldBackByOverload() const {
  const auto deadline = overloaded_until_.find(params_.role);
  if (deadline == overloaded_until_.end()) return false;
  const task::Duration left = deadline->second - task::WallNow();
  return left > 0s && left < kLongestHoldBack;
}

void SignalManager::OnAddressResolved(const std::vector<ServerInfo>& servers) {
  const auto packet = std::exchange(pending_query_, std::nullopt);
  if (!packet || state_ != RoomState::kRequestingAccessInfo) return;
  std::vector<ServerInfo> fresh;
  for (const ServerInfo& server : servers) {
    const bool known = std::ranges::count(signal_candidates_, server, &ServerCandidate::server) > 0;
    if (server.protocol == query_protocol_ && !known) fresh.push_back(server);
  }
  RequestInfoToAllServer(*packet, fresh);
}

void SignalManager::HandleQueryAccessResponse(const SignalHeaderMessage& header, ByteSpan body,
                                              const ServerInfo& from) {
  if (state_ != RoomState::kRequestingAccessInfo) {
    return WAVO_LOG(kInfo, "Signal: handleResponseACCIPandSign when not in requesting state. Current state: {}",
                    RoomStateToString(state_));
  }
  if (header.GetErrorCode() != 0) return HandleQueryAccessError(header);
  QueryAccessResponse reply;
  if (!reply.Init(body) || !TakeAccessServers(reply)) {
    // The reply has ended the tasks of all the servers asked so far.
    for (ServerCandidate& candidate : signal_candidates_) candidate.reachable &= !candidate.tried;
    return RetryIfNoServerReachable();
  }

  query_steps_.clear();
  signal_server_ = from.end_point;
  encryption_disabled_ = reply.IsEncryptDisabled();
  server_type_ = reply.GetServerType();
  is_bgp_ = reply.IsBgpServer();
  WAVO_LOG(kInfo,
           "Signal: handleResponseACCIPandSign, Acc ip SUCC, Seq:{} from:ip: {},protocol:{}, type:{}, IsEncrypted: {}, "
           "IsBgp: {}",
           header.GetSeq(), from.end_point, TransportProtocolToString(from.protocol),
           IsPassiveReceiver() ? "PROXY" : "ACCESS", !encryption_disabled_, is_bgp_);
  if (IsRoomIdValid(params_.str_room_id) && reply.HasRoomId()) room_id_ = reply.GetRoomId();
  AddKeyPathPoint(KeyPathEvent::kAccessRequestFinished);
  TakeCredentials(reply, header.GetTinyid());
  if (const auto key = AnycastKey()) {
    storage_.Put(*key, reply.GetAnyCastIp());
    WAVO_LOG(kInfo, "recv anycast ip:{}", reply.GetAnyCastIp());
  }
  retry_control_ = reply.GetSignalRetryControl();
  deps_.ping_tool->SetPingPolicy(reply.GetPingPolicy());

  RequestQueryConfig();
  AddKeyPathPoint(KeyPathEvent::kEnterRequestStarted);
  TryEnterRoom();
  AddEventReport(EventID::kEnterRequestSent, 1);
}

void SignalManager::HandleQueryAccessError(const SignalHeaderMessage& header) {
  const int32_t code = header.GetErrorCode();
  storage_.ClearToken(params_.sdk_app_id, params_.user_id);
  const task::WallTime until = task::WallNow() + std::chrono::seconds(header.GetOverloadNoRetryTime());
  const bool for_all = code == kAllOverloaded || code == kServiceOverloaded;
  if (for_all || code == kAnchorsOverloaded) overloaded_until_[WavoRole::kAnchor] = until;
  if (for_all || code == kAudienceOverloaded) overloaded_until_[WavoRole::kAudience] = until;
  if (code > kAllOverloaded || code < kAudienceOverloaded) overloaded_until_.clear();
  AddKeyPathPoint(KeyPathEvent::kAccessRequestFinished, code);
  FailEntry(code, header.GetErrorReason());
}

bool SignalManager::TakeAccessServers(const QueryAccessResponse& reply) {
  for (const ServerInfo& server : reply.GetServers()) {
    if (fixed_protocol_ && server.protocol != fixed_protocol_) continue;
    access_candidates_.push_back({server});
    WAVO_LOG(kInfo, "Signal: onRequestACCIP SUCC, ACC ip: {}, protocol:{}", server.end_point,
             TransportProtocolToString(server.protocol));
  }
  return !access_candidates_.empty();
}

void SignalManager::TakeCredentials(const QueryAccessResponse& reply, uint64_t tiny_id) {
  room_key_ = reply.GetKey();
  credentials_.tiny_id = tiny_id;
  remote_->EnableDecryption(!encryption_disabled_);
  if (reply.HasAesKey()) {
    credentials_.tag_length = reply.GetTagLength();
    credentials_.aes_key = platform::ToString(platform::HexDecode(reply.GetAesKey()).value_or(platform::Bytes()));
    crypto_.SetKey(aes_key(), tag_length());
  }
  remote_->SetKey(aes_key(), tag_length());
  if (!reply.HasToken()) return;
  credentials_.token = reply.GetToken();
  credentials_.expiry = SecondsSince1601() + reply.GetTokenValidity();
  client_->OnTokenReceived(credentials_.token, reply.GetTokenValidity());
  if (reply.HasAesKey()) storage_.PutToken(params_.sdk_app_id, params_.user_id, credentials_);
}

void SignalManager::HandleQueryAccessTimeout(const net::EndPoint& server) {
  for (ServerCandidate& candidate : signal_candidates_) candidate.reachable &= candidate.server.end_point != server;
  RetryIfNoServerReachable();
}

void SignalManager::RetryIfNoServerReachable() {
  if (state_ != RoomState::kRequestingAccessInfo ||
      std::ranges::any_of(signal_candidates_, &ServerCandidate::reachable))
    return;
  if (IsEntryOverdue()) return FailEntry(ERR_WAVO_REQUEST_IP_TIMEOUT, kTimeoutText);
  role_switch_.HandleIfSwitchByReenterTimeout();
  using enum TransportProtocol;
  if (!fixed_protocol_) query_protocol_ = query_protocol_ == kUdp ? kTcp : kUdp;
  ScheduleReconnect(kRetryDelay);
}

void SignalManager::RequestQueryConfig() {
  const uint32_t seq = GetNextSeq();
  QueryConfigRequest::Builder query;
  query.SetSeq(seq).SetToken(credentials_.token).SetTinyId(tiny_id());
  query.SetSdkAppId(params_.sdk_app_id).SetRoomId(room_id_).SetUserId(params_.user_id);
  query.SetMode(params_.mode).SetCallMode(params_.media_type).SetRole(params_.role);
  query.SetPlatformType(platform_.platform_type).SetSdkVersion(platform_.sdk_version);
  query.SetDeviceName(platform_.device_name).SetSystemVersion(platform_.system_version);
  // Sealed even for a room that is not.
  CopyOnWriteBuffer packet = query.Build().TakeBuffer();
  if (!crypto_.Encrypt(&packet)) return;

  const bool over_tcp = query_protocol_ == TransportProtocol::kTcp;
  const auto port = static_cast<uint16_t>(over_tcp ? servers_env_.config_tcp_port : servers_env_.config_udp_port);
  const ServerInfo server{{signal_server_->address, port}, query_protocol_};
  WAVO_LOG(kInfo, "RequestQueryConfig from: {},protocol:{}", server.end_point,
           TransportProtocolToString(query_protocol_));
  SendOnNewChannel(kCmdQueryConfig, seq, std::move(packet), server, kConfigRetries);
}

void SignalManager::HandleQueryConfigResponse(ByteSpan body) {
  QueryConfigResponse reply;
  if (!reply.Init(body)) return;
  WavoServerConfig config{reply.GetAudioConfig(),     reply.GetVideoConfig(), reply.GetLogUploadConfig(),
                          reply.GetAudioPlayConfig(), reply.GetQosConfig(),   reply.GetBaseConfig()};
  stream_encode_config_ = reply.GetStreamEncodeConfig();
  std::string text = WavoServerConfigToString(config);
  if (stream_encode_config_) text += ServerStreamEncodeConfigToString(*stream_encode_config_);
  LogOnline(mistra::LogMessageLevel::kInfo, "Network: Signal: onRequestQueryConfig:" + text);

  if (custom_encryption_ && config.audio) config.audio->common.extra_switch = false;
  unlimited_gop_ = config.video->unlimited_gop;
  client_->OnServerConfig(config);
  local_->OnServerConfig(config);
  remote_->OnServerConfig(config);
  if (config.audio) remote_->SetMaxAudioChannelsToPlay(config.audio->common.max_streams_to_play);
  if (const auto& upload = config.log_upload) {
    mistra::LogUploader::GetInstance()->SetUploadConfig(!upload->upload_disabled, upload->max_upload_times,
                                                        upload->max_log_size);
    deps_.logger->SetEnabled(upload->online_log_enabled);
  }
}

}  // namespace wavo
