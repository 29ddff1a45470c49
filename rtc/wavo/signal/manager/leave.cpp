#include "rtc/wavo/protocol/room_messages.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

constexpr Retries kQuitRetries{200, 5};
constexpr int64_t kNothingToLeave = 5101;
enum RoomLeftStage : uint32_t { kLeaveRequested = 1, kLeaveConfirmed = 2 };

}  // namespace

void SignalManager::LeaveRoom(QuitRoomReason reason, bool without_clean_up) {
  AddKeyPathPoint(KeyPathEvent::kExitRoomStarted);
  switching_room_ = false;
  if (state_ == RoomState::kRequestingJoinRoom) {
    // The server may have seated us already, and can be told to let go only once it has said where.
    WAVO_LOG(kInfo, "Joining - Hold the leave request");
    ResetState(Reset::kKeepEnterRequest);
    leave_pending_ = true;
  } else if (IsJoinedRoom()) {
    ResetState(Reset::kAll);
    RequestLeaveRoom(reason);
    if (reason == QuitRoomReason::kUser) {
      if (log_upload_mode_ != LogUploadMode::kNever) StartLogUploading();
      AddKeyPathPoint(KeyPathEvent::kExitRequestFinished);
    }
  } else {
    WAVO_LOG(kInfo, "Not Joined/Joining - OnLeftRoom()");
    AddKeyPathPoint(KeyPathEvent::kExitRequestFinished, kNothingToLeave);
    ResetState(Reset::kAll);
    EnterLeftRoom();
  }
  if (!without_clean_up) CleanUpOnLeaveRoom();
}

void SignalManager::RequestLeaveRoom(QuitRoomReason reason) {
  state_ = RoomState::kRequestingLeaveRoom;
  AddKeyPathPoint(KeyPathEvent::kExitRequestStarted);
  SendReliably(NewRequest<QuitRoomRequest>().SetReason(reason).Build(), kQuitRetries);
  AddEventReport(EventID::kRoomLeft, kLeaveRequested);
  RequestStatsReport(std::nullopt, {});
}

// However the request ends, we are out: a server that has not heard us misses our heartbeats.
void SignalManager::HandleQuitOutcome(const Outcome& outcome) {
  if (state_ != RoomState::kRequestingLeaveRoom) return;
  if (outcome.kind == Outcome::kTimeout) {
    WAVO_LOG(kInfo, "RequestQuitRoom timeout");
  } else {
    AddEventReport(EventID::kRoomLeft, kLeaveConfirmed);
    RequestStatsReport(std::nullopt, {});
  }
  AddKeyPathPoint(KeyPathEvent::kExitRequestFinished, outcome.Select<int>(0, outcome.code, ERR_REQUEST_SERVER_TIMEOUT));
  EnterLeftRoom();
}

void SignalManager::EnterLeftRoom() {
  state_ = RoomState::kLeftRoom;
  RemoveTasksIf([](const SignalTask&) { return true; });
  DropChannels();
  if (std::exchange(report_left_room_, true)) client_->OnLeftRoom();
}

void SignalManager::ResumeHeldLeave(bool entered) {
  leave_pending_ = false;
  StopRoomServices();
  if (!entered) return EnterLeftRoom();
  WAVO_LOG(kInfo, "schedule the pending leave room request");
  ResetState(Reset::kAll);
  RequestLeaveRoom(QuitRoomReason::kUser);
}

void SignalManager::CleanUpOnLeaveRoom() {
  deps_.logger->Reset();
  qos_app_scene_ = QosAppScene::kNone;
  platform_.framework = platform_.component = 1;
  first_reconnect_.reset();
  chorus_ = false;
  remote_->EnableChorus(false);
  if (!leave_pending_) StopRoomServices();
  if (!role_switch_.IsSwitching()) cdn_ = {};
  role_switch_.ResetState(/*keep_same_role_retry=*/true);
}

void SignalManager::StopRoomServices() {
  local_->Stop();
  message_channel_.reset();
  if (std::exchange(pinging_, false)) deps_.ping_tool->Stop();
}

void SignalManager::SwitchRoom(const SwitchRoomParams& params) {
  if (!CheckRoomId(params.room_id, params.str_room_id)) {
    return client_->OnSwitchRoom(ERR_WAVO_INVALID_ROOM_ID, "Room id is invalid!", params_.role);
  }
  if (params.room_id == params_.room_id && params.str_room_id == params_.str_room_id) {
    return client_->OnSwitchRoom(ERR_NULL, "Switch to the same room.", params_.role);
  }
  if (!MakeWayForSwitch()) return client_->OnSwitchRoom(ERR_NOT_SUPPORTED, "You haven't joined room.", params_.role);
  if (role_switch_.IsSwitching()) role_switch_.FinishSwitchRole(ERR_NULL, kOk);

  params_.room_id = params.room_id;
  params_.str_room_id = params.str_room_id;
  if (!params.user_sig.empty()) params_.user_sig = params.user_sig;
  if (!params.private_map_key.empty()) params_.private_map_key = params.private_map_key;
  first_join_ = false;
  switching_room_ = true;
  local_->Pause();
  ResetState(Reset::kAll);
  BeginEntry();
}

bool SignalManager::MakeWayForSwitch() {
  if (!IsInOrEnteringRoom()) return false;
  if (IsJoinedRoom()) {
    AddKeyPathPoint(KeyPathEvent::kExitRoomStarted);
    RequestLeaveRoom(QuitRoomReason::kUser);
  }
  return true;
}

bool SignalManager::IsInOrEnteringRoom() const {
  using enum RoomState;
  return state_ != kNone && state_ != kRequestingLeaveRoom && state_ != kLeftRoom && !leave_pending_;
}

void SignalManager::SwitchRole(WavoRole role, const std::string& private_map_key, bool variant) {
  if (role == WavoRole::kAudience) cdn_.third_party = {};
  role_switch_.SwitchRole(role, private_map_key, variant);
}

void SignalManager::OnAppTerminate() {
  if (!IsJoinedRoom()) return;
  LogOnline(mistra::LogMessageLevel::kInfo, "Network: onTerminate, requestQuitRoom");
  SendOnce(NewRequest<QuitRoomRequest>().SetReason(QuitRoomReason::kAppTerminated).Build());
}

void SignalManager::HandleServerKickOutRequest(const AccessS2CRequest& request, ByteSpan body) {
  KickOutRequest kick;
  if (!kick.Init(body)) return;
  LogOnline(mistra::LogMessageLevel::kApi,
            Format("Network: onReceiveKickOutPush. RoomID: {} tinyid: {} err:{} msg:{}", request.GetRoomId(),
                   request.GetTinyid(), kick.GetCode(), kick.GetReason()));
  client_->OnKickOut(kick.GetCode(), kick.GetReason());
  SendEmptyResponse(request);
}

}  // namespace wavo
