#include "platform/base/json.h"
#include "rtc/wavo/protocol/room_messages.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

using enum RoomLinkType;

constexpr Retries kLinkRetries{500, 10};
constexpr char kInvalidParameter[] = "Invalid parameter";

bool NamesBothRooms(const auto& link) { return !link.origin_room_id.empty() && !link.destination_room_id.empty(); }

bool SameLink(const auto& a, const auto& b) {
  if (a.link_type != b.link_type) return false;
  return a.link_type != kRoom ||
         (a.origin_room_id == b.origin_room_id && a.destination_room_id == b.destination_room_id);
}

std::string LinkReport(const auto& link, const std::string& message) {
  Json::Value report;
  report[link.numeric_room_ids ? "connectRoomId" : "connectStrRoomId"] = link.origin_room_id;
  report[link.numeric_room_ids ? "connectedRoomId" : "connectedStrRoomId"] = link.destination_room_id;
  report["errMsg"] = message;
  return platform::WriteJson(report);
}

}  // namespace

void SignalManager::JoinOtherRoom(const JoinOtherRoomParams& params) {
  if (!IsJoinedRoom()) return NotifyJoinOtherRoomResult(params, ERR_NOT_SUPPORTED, kNotJoined);
  if (!IsAnchor()) return NotifyJoinOtherRoomResult(params, ERR_WAVO_CONNECT_OTHER_ROOM_AS_AUDIENCE, kNotAnchor);
  const bool names_user = !params.destination_room_id.empty() && !params.destination_user_id.empty();
  if ((params.link_type == kRoom && !NamesBothRooms(params)) || (params.link_type == kUser && !names_user)) {
    return NotifyJoinOtherRoomResult(params, ERR_WAVO_CONNECT_OTHER_ROOM_INVALID_PARAMETER, kInvalidParameter);
  }
  // A late resend of the opposite request would undo this one.
  RemoveTasksIf([&](const SignalTask& task) {
    return task.command() == kCmdQuitOtherRoom && SameLink(task.context<RequestLeaveOtherRoomTask>().params, params);
  });
  auto request = NewRequest<JoinOtherRoomRequest>();
  request.SetLinkType(params.link_type == kRoom)
      .SetSignature(params.signature)
      .SetDestinationRoomId(params.destination_room_id);
  if (params.link_type == kUser) {
    request.SetDestinationUserId(params.destination_user_id);
  } else {
    request.SetOriginRoomId(params.origin_room_id);
  }
  SendReliably(request.Build(), kLinkRetries, RequestJoinOtherRoomTask{params});
}

void SignalManager::LeaveOtherRoom(const LeaveOtherRoomParams& params) {
  if (std::string reason; !CheckRequestOperationValid(&reason))
    return NotifyLeaveOtherRoomResult(params, ERR_NOT_SUPPORTED, reason);
  if (params.link_type == kRoom && !NamesBothRooms(params)) {
    return NotifyLeaveOtherRoomResult(params, ERR_WAVO_CONNECT_OTHER_ROOM_INVALID_PARAMETER, kInvalidParameter);
  }
  RemoveTasksIf([&](const SignalTask& task) {
    return task.command() == kCmdJoinOtherRoom && SameLink(task.context<RequestJoinOtherRoomTask>().params, params);
  });
  auto request = NewRequest<QuitOtherRoomRequest>();
  if (params.link_type == kRoom) {
    request.SetOriginRoomId(params.origin_room_id)
        .SetDestinationRoomId(params.destination_room_id)
        .SetSignature(params.signature);
  }
  SendReliably(request.Build(), kLinkRetries, RequestLeaveOtherRoomTask{params});
}

void SignalManager::NotifyJoinOtherRoomResult(const JoinOtherRoomParams& params, Error error,
                                              const std::string& message) {
  if (params.link_type != kUser) return client_->OnJoinOtherRoom({}, {}, error, LinkReport(params, message));
  client_->OnJoinOtherRoom(params.destination_room_id, params.destination_user_id, error, message);
}

void SignalManager::NotifyLeaveOtherRoomResult(const LeaveOtherRoomParams& params, Error error,
                                               const std::string& message) {
  client_->OnLeftOtherRoom(error, params.link_type == kUser ? message : LinkReport(params, message));
}

}  // namespace wavo
