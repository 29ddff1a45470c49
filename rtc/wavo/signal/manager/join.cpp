#include "rtc/mistra_base/cdn_config/global_cdn_config.h"
#include "rtc/mistra_base/data_report/event_4tallyx_channel.h"
#include "rtc/mistra_base/time/ntp_service.h"
#include "rtc/wavo/protocol/room_messages.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

constexpr Retries kEnterRetries{500, 5};
constexpr auto kEntryPatience = 20s;
constexpr auto kRetryDelay = 1s;
// Refusals that concern the server, not the user.
constexpr int32_t kTryAnotherServerCodes[] = {-102006, -101008, -102002};
// After this redirect nobody else restarts the paused local channels.
constexpr uint32_t kRedirectAndResume = 3;

}  // namespace

void SignalManager::JoinRoom(WavoInitParams params) {
  const BizInfoParser::Result business = biz_info_parser_.CheckAndUpdateBussInfo(params);
  if (business.code != 0) return client_->OnJoinRoom(business.code, business.message, params.role);
  if (const auto [error, message] = CheckJoinRoomParam(params); error != ERR_NULL) {
    return client_->OnJoinRoom(error, message, params.role);
  }

  for (const auto& [id, type] : {std::pair(business.main_stream_id, StreamType::kBigStream),
                                 std::pair(business.aux_stream_id, StreamType::kSubStream)}) {
    if (id) mixing_->SetPublishedCdnStreamId(cdn_.stream_ids[type] = *id, type);
  }
  remote_->EnableServerAudioMix(business.server_audio_mix);
  SetEnvAndChangeDomains(params.sdk_app_id);
  if (MakeWayForJoin(params)) EnsureFreshJoinRoom(std::move(params));
}

std::pair<Error, std::string> SignalManager::CheckJoinRoomParam(const WavoInitParams& params) const {
  if (!CheckRoomId(params.room_id, params.str_room_id)) return {ERR_WAVO_INVALID_ROOM_ID, "Room id is invalid!"};
  if (params.sdk_app_id == 0) return {ERR_WAVO_INVALID_SDK_APPID, "Sdk app id invalid!"};
  if (params.user_id.empty()) return {ERR_WAVO_INVALID_USER_ID, "User id invalid!"};
  if (params.user_sig.empty()) return {ERR_WAVO_INVALID_USER_SIG, "User sig invalid!"};
  return {ERR_NULL, {}};
}

bool SignalManager::CheckRoomId(uint32_t room_id, const std::string& str_room_id) const {
  if (IsRoomIdValid(room_id) || IsRoomIdValid(str_room_id)) return true;
  WAVO_LOG(kError, "CheckRoomId() failed! Neither room_id nor str_room_id valid.");
  return false;
}

// Ends whatever the manager is doing, or says that the join cannot go on.
bool SignalManager::MakeWayForJoin(const WavoInitParams& params) {
  if (IsJoinedRoom()) {
    if (params.room_id == params_.room_id && params.str_room_id == params_.str_room_id) {
      client_->OnJoinRoom(ERR_WAVO_ENTER_ROOM_REFUSED, "Enter the same room.", params_.role);
      return false;
    }
    WAVO_LOG(kWarning,
             "Enter a new room, roomid:{} str_roomid:{}, when in an old room, roomid:{} str_roomid:{}. Exit the old "
             "room !!! ",
             params.room_id, params.str_room_id, params_.room_id, params_.str_room_id);
    report_left_room_ = false;
    LeaveRoom(QuitRoomReason::kUser, /*without_clean_up=*/true);
  }
  if (state_ == RoomState::kRequestingAccessInfo || state_ == RoomState::kRequestingJoinRoom) {
    if (!role_switch_.IsSwitchingByReenter()) {
      WAVO_LOG(kError, "Invalid operation: still in the progress of the last joining room");
      return false;
    }
    WAVO_LOG(kError, "Improper operation: still in the progress of the last joining room by switching role");
  }
  switching_room_ = false;
  if (state_ != RoomState::kNone && state_ != RoomState::kLeftRoom) ResetState(Reset::kAll);
  if (state_ == RoomState::kRequestingLeaveRoom) EnterLeftRoom();
  return true;
}

void SignalManager::SetEnvAndChangeDomains(uint32_t sdk_app_id) {
  if (sdk_app_id != params_.sdk_app_id) SetDefaultEnvironment(sdk_app_id);
  const mistra::EnvironmentConfig& config = *deps_.environment;
  // The custom environment may have been given other servers under the same name.
  servers_env_ = config.GetWavoEnvInfo();
  deps_.resolver->StartResolve(servers_env_);

  const auto environment = static_cast<ServerEnv>(config.GetEnv());
  if (std::exchange(environment_, environment) == environment) return;
  WAVO_LOG(kInfo, "Environment type: {}", EnvToString(environment));
  deps_.set_completion_report_server(config.GetCompletionReportEnvInfo().end_report);
  mistra::Event4TallyxChannel::SetServerDomain(config.GetEvent4TallyxEnvInfo().domain);
  mistra::GlobalCdnConfig::SetPindleUrl(config.GetCdnConfigEnvInfo().path);
  deps_.ping_tool->SetDefaultPingIpList(config.GetPingEnvInfo().ip_list);
}

void SignalManager::EnsureFreshJoinRoom(WavoInitParams params) {
  params_ = std::move(params);
  first_join_ = true;
  report_left_room_ = true;
  leave_pending_ = false;
  first_push_seen_ = false;
  first_reconnect_.reset();
  role_switch_.ResetState(/*keep_same_role_retry=*/false);
  connection_state_ = ConnectionState::kInit;
  unlimited_gop_ = params_.unlimited_gop;
  if (qos_app_scene_ == QosAppScene::kNone) {
    qos_app_scene_ =
        params_.media_type == CallMode::kAudioAndVideo ? QosAppScene::kRtcAudioVideo : QosAppScene::kRtcPureAudio;
  }
  for (const StreamType type : {StreamType::kBigStream, StreamType::kSubStream}) {
    if (!cdn_.stream_ids.contains(type)) mixing_->SetPublishedCdnStreamId({}, type);
  }
  message_channel_ = deps_.create_message_channel();
  if (!std::exchange(pinging_, true)) deps_.ping_tool->Start();
  BeginEntry();
}

// What a join and a room switch have in common, once the parameters name the room.
void SignalManager::BeginEntry() {
  if (IsRoomIdValid(params_.room_id)) {
    params_.str_room_id.clear();
  } else {
    params_.room_id = 0;
  }
  room_id_ = params_.room_id;
  enter_reason_ = EnterRoomReason::kUser;
  join_start_ = task::Now();
  TellMixingTheUser();
  publishing_->SetUserInfo(params_.sdk_app_id, RoomIdText(), params_.user_id);
  AddKeyPathPoint(KeyPathEvent::kEnterRoomStarted);
  RequestAccessServerInfo();
}

void SignalManager::TellMixingTheUser() {
  mixing_->SetUserInfo(params_.sdk_app_id, RoomIdText(), params_.user_id, params_.user_sig, params_.private_map_key);
}

void SignalManager::FailEntry(int code, const std::string& message) {
  state_ = RoomState::kNone;
  query_steps_.clear();
  if (std::exchange(switching_room_, false)) return client_->OnSwitchRoom(code, message, params_.role);
  if (role_switch_.IsSwitchingByReenter()) role_switch_.FinishSwitchRole(static_cast<Error>(code), message);
  client_->OnJoinRoom(code, message, params_.role);
}

// A reconnection goes on for much longer: nobody waits for its result.
bool SignalManager::IsEntryOverdue() const {
  return (first_join_ || switching_room_) && task::Now() - join_start_ > kEntryPatience;
}

bool SignalManager::TryEnterRoom() {
  const auto untried = std::ranges::find(access_candidates_, false, &ServerCandidate::tried);
  if (untried == access_candidates_.end()) return false;
  untried->tried = true;
  RequestEnterRoom(untried->server);
  return true;
}

void SignalManager::RequestEnterRoom(const ServerInfo& server) {
  constexpr bool kWithEntryParams = true;
  state_ = RoomState::kRequestingJoinRoom;
  local_->SetWavoInitParam(params_);
  if (cdn_.third_party.app_id != 0) {
    cdn_.third_party_cached = false;
    WAVO_LOG(kInfo, "publishCDN param streamId:{} url:{}", cdn_.third_party.stream_id, cdn_.third_party.url);
  }
  const uint32_t seq = GetNextSeq();
  EnterRoomRequest::Builder request;
  request.SetSeq(seq).SetSdkAppId(params_.sdk_app_id).SetUserId(params_.user_id).SetTinyId(tiny_id());
  request.SetKey(room_key_).SetToken(credentials_.token).SetRoomId(room_id_).SetRoomId(params_.str_room_id);
  request.SetPlatformSettings(platform_).SetAbilityOptions(BuildAbilityOptions(kWithEntryParams));
  request.SetVideoRecvMode(params_.recv_mode).SetAuxRecvMode(params_.allow_receive_sub_video);
  request.SetRpsEnabled(params_.mode == WavoMode::kRtc && params_.allow_rps).SetUnlimitedGop(params_.unlimited_gop);
  request.SetCdnPublishingSettings(cdn_.third_party).SetBussinessInfo(params_.business_info);
  request.SetInvisibility(!params_.visible).SetReason(enter_reason_).SetRoomType(params_.room_type);
  auto packet = BuildPacket(request.Build().TakeBuffer());
  if (!packet) return FailEntry(ERR_WAVO_ENTER_ROOM_FAILED, "Failed to encrypt the request.");
  WAVO_LOG(kInfo, "Signal: {} bussinfo: {} enter reason: {} to: {},protocol:{}", RequestToString(kCmdEnterRoom, seq),
           params_.business_info, enter_reason_, server.end_point, TransportProtocolToString(server.protocol));
  SendOnNewChannel(kCmdEnterRoom, seq, *std::move(packet), server, kEnterRetries);
}

void SignalManager::HandleEnterRoomResponse(const AccessC2SResponse& response, ByteSpan body, const SignalTask& task) {
  EnterRoomResponse entry;
  if (!entry.Init(body)) return HandleUndecodableEntry();
  if (entry.GetRedirectFlag() != 0) {
    if (leave_pending_) return ResumeHeldLeave(/*entered=*/false);
    WAVO_LOG(kInfo, "Signal: EnterRoom redirect code: {}", redirect_flag_);
    redirect_flag_ = entry.GetRedirectFlag();
    return DoReconnect();
  }
  TakeSeat(response, entry, task);
  ReportEntry();
  first_join_ = false;
  if (leave_pending_) {
    ResumeHeldLeave(/*entered=*/true);
  } else if (IsJoinedRoom()) {
    ResumeInRoom(entry);
  }
  UploadLastFailedLog();
}

void SignalManager::HandleUndecodableEntry() {
  const std::string message = "Failed to parse EnterRoomResponse!";
  if (role_switch_.IsSwitchingByReenter()) {
    state_ = RoomState::kNone;
    return role_switch_.FinishSwitchRole(ERR_WAVO_ENTER_ROOM_FAILED, message);
  }
  FailEntry(ERR_WAVO_ENTER_ROOM_FAILED, message);
  if (leave_pending_) ResumeHeldLeave(/*entered=*/false);
}

void SignalManager::TakeSeat(const AccessC2SResponse& response, const EnterRoomResponse& entry,
                             const SignalTask& task) {
  const auto [server, channel_id] = access_.emplace(task.route());
  room_index_ = entry.GetRoomIndex();
  location_id_ = entry.GetLocationId();
  first_reconnect_.reset();
  client_->OnConnectionServerChanged(channel_id, server.protocol);
  collector_.JoinRoomSuccess();
  mixing_->SetHttpsMixedTranscodingEnabled(entry.GetMixMode() == 0);
  if (response.HasClientIP()) {
    self_address_ = response.GetClientIP();
    WAVO_LOG(kInfo, "Self IP: {}", self_address_);
  }
  LogOnline(mistra::LogMessageLevel::kInfo,
            Format("Network: Signal: EnterRoom successful,protocol:{} RoomId: {} LocationId: {} Server: {} McuMix:{}",
                   TransportProtocolToString(server.protocol), room_index_, location_id_, server.end_point,
                   entry.GetMixMode()));
  if (const int64_t ntp_time = mistra::NtpService::GetInstance()->GetNtpTimestamp1970()) {
    WAVO_LOG(kInfo, "Current NTP time: {}", ntp_time);
  }
  remote_->Start(server.end_point, tiny_id(), room_index_);
  client_->OnJoinRoomServerConfig({entry.GetIsHevcEncOn()});
  StartHeartbeat();
  state_ = RoomState::kJoinedRoom;
  users_.Start(tiny_id());
}

void SignalManager::ReportEntry() {
  bool resume_sending = std::exchange(redirect_flag_, 0) == kRedirectAndResume;
  if (role_switch_.IsSwitchingByReenter()) {
    role_switch_.FinishSwitchRole(ERR_NULL, kOk);
    resume_sending = true;
  }
  if (std::exchange(switching_room_, false)) client_->OnSwitchRoom(ERR_NULL, kOk, params_.role);
  if (resume_sending && (params_.mode == WavoMode::kRtc || IsAnchor()) && !leave_pending_) local_->Start();
  SetConnectionState(ConnectionState::kConnected);
  if (first_join_) client_->OnJoinRoom(ERR_NULL, kOk, params_.role);
}

void SignalManager::ResumeInRoom(const EnterRoomResponse& entry) {
  HandleCachedSignal();
  AllowReceiveSubVideo(params_.allow_receive_sub_video);
  if (std::exchange(ability_change_pending_, false)) NotifyAbilityOptionsChanged();
  if (!entry.HasUserList()) return WAVO_LOG(kInfo, "Handle enter room, user list empty!!!!");
  SetUserList(entry.GetUserList(tiny_id()));
  WAVO_LOG(kInfo, "RemoteUserList size by EnterRoomResp: {}", publishers_.size());
}

void SignalManager::HandleEnterRoomError(const Outcome& outcome) {
  if (!leave_pending_ && std::ranges::count(kTryAnotherServerCodes, outcome.code) > 0 && TryEnterRoom()) return;
  state_ = RoomState::kNone;
  if (first_join_) client_->OnJoinRoom(outcome.code, outcome.reason, params_.role);
  if (leave_pending_) return ResumeHeldLeave(/*entered=*/false);

  if (role_switch_.IsSwitchingByReenter()) {
    role_switch_.HandleSwitchByReenterError(ERR_SERVER_PROCESS_FAILED, outcome.Text());
  } else if (std::exchange(switching_room_, false)) {
    client_->OnSwitchRoom(ERR_SERVER_PROCESS_FAILED, outcome.Text(), params_.role);
  } else if (!first_join_) {
    client_->OnError(ERR_WAVO_ENTER_ROOM_FAILED, outcome.Text());
  }
}

void SignalManager::HandleEnterRoomTimeout() {
  if (leave_pending_) return ResumeHeldLeave(/*entered=*/false);
  if (TryEnterRoom()) return;
  if (IsEntryOverdue()) {
    FailEntry(ERR_WAVO_CONNECT_SERVER_TIMEOUT, kTimeoutText);
    return deps_.ping_tool->SignalTimeOut();
  }
  role_switch_.HandleIfSwitchByReenterTimeout();
  ScheduleReconnect(kRetryDelay);
}

}  // namespace wavo
