#include "rtc/wavo/signal/switch_role_controller.h"
#include "rtc/wavo/protocol/room_messages.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

constexpr Retries kChangeRoleRetries{500, 10};
constexpr auto kReentryPatience = std::chrono::seconds(15);

}  // namespace

std::string SwitchRoleController::ToString() const { return manager_.ToString(); }

void SwitchRoleController::SwitchRole(WavoRole role, const std::string& private_map_key, bool variant) {
  WavoRole& current = manager_.params_.role;
  if (role != WavoRole::kAnchor && role != WavoRole::kAudience)
    return Report(ERR_INVALID_PARAMETER, "Invalid parameter: role.");
  if (role == current && !same_role_retry_) return Report(ERR_NULL, "Same role.");
  if (manager_.params_.mode == WavoMode::kRtc) {
    current = role;
    return Report(ERR_NULL, SignalManager::kOk);
  }
  if (!manager_.IsInOrEnteringRoom()) return Report(ERR_NOT_SUPPORTED, "You haven't joined room.");

  if (role == WavoRole::kAudience) manager_.local_->Pause();
  // A proxy serves only the audience, so a new anchor needs another server.
  const bool server_can_do_it =
      manager_.IsJoinedRoom() && (manager_.IsAnchor() || manager_.server_type_ == ServerType::kAccess);
  current = role;
  if (server_can_do_it) return RequestChangeRole(role, private_map_key, variant);
  Reenter();
}

void SwitchRoleController::RequestChangeRole(WavoRole role, const std::string& private_map_key, bool variant) {
  by_command_ = true;
  manager_.RemoveTaskByCmd(ChangeRoleRequest::GetCmd(variant));
  auto request = manager_.NewRequest<ChangeRoleRequest>(variant).SetRole(role).SetPrivMapKey(private_map_key).Build();
  WAVO_LOG(kInfo, "ChangeRoleRequest{}", SignalManager::RequestToString(request.GetCmd(), request.GetSeq()));
  manager_.SendReliably(std::move(request), kChangeRoleRetries);
}

void SwitchRoleController::Reenter() {
  manager_.enter_reason_ = EnterRoomReason::kSwitchRole;
  ContinueByReentry();
  if (manager_.IsJoinedRoom()) manager_.RequestLeaveRoom(QuitRoomReason::kSwitchRole);
  manager_.DoReconnect();
}

void SwitchRoleController::ContinueByReentry() {
  by_command_ = false;
  by_reentry_ = true;
  reentry_start_ = task::Now();
}

void SwitchRoleController::HandleChangeRoleResponse(Error error, const std::string& message) {
  if (error != ERR_NULL) manager_.params_.role = WavoRole::kAudience;
  by_command_ = by_reentry_ = false;
  same_role_retry_ = error == ERR_REQUEST_SERVER_TIMEOUT;
  Report(error, message);
  if (!manager_.IsAnchor()) return;
  manager_.local_->Start();
  manager_.HandleCachedSignal();
}

void SwitchRoleController::HandleSwitchByReenterError(Error error, const std::string& message) {
  const bool wanted_anchor = manager_.IsAnchor();
  manager_.params_.role = WavoRole::kAudience;
  FinishSwitchRole(error, message);
  if (!wanted_anchor) return manager_.client_->OnError(ERR_WAVO_ENTER_ROOM_FAILED, message);
  manager_.enter_reason_ = EnterRoomReason::kRoleRefused;
  manager_.ScheduleReconnect(task::Duration::zero());
}

void SwitchRoleController::HandleIfSwitchByReenterTimeout() {
  if (by_reentry_ && task::Now() - reentry_start_ > kReentryPatience) manager_.params_.role = WavoRole::kAudience;
}

void SwitchRoleController::FinishSwitchRole(Error error, const std::string& message) {
  ResetState(/*keep_same_role_retry=*/false);
  Report(error, message);
}

void SwitchRoleController::ResetState(bool keep_same_role_retry) {
  by_command_ = by_reentry_ = false;
  same_role_retry_ &= keep_same_role_retry;
}

void SwitchRoleController::Report(Error error, const std::string& message) {
  manager_.client_->OnSwitchRole(error, message, manager_.params_.role);
}

}  // namespace wavo
