#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {

std::string SignalManager::Outcome::Text() const {
  return Select<std::string>(kOk, ErrorToString(code, reason), kTimeoutText);
}

void SignalManager::DeliverPacket(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) {
  const Sender sender = FromServer(from);
  PacketInfo info;
  if (state_ == RoomState::kLeftRoom || sender == Sender::kUnknown) return;
  if (!ParsePacket(packet, &info) || info.type != kPacketSignal) return;

  if (sender == Sender::kSignalServer || !encryption_disabled_) {
    if (info.payload_length <= crypto_.tag_length()) {
      // Refusals come without a body. One too short to hold a tag proves nothing, so it is not read.
      info.payload_length = 0;
    } else if (!crypto_.Decrypt(&packet) || !ParsePacket(packet, &info)) {
      return;
    }
  }
  if (sender == Sender::kSignalServer)
    return DispatchSignalFromSignalServer(info.Head(packet), info.Payload(packet), from);
  DispatchSignalFromAccessServer(info.Head(packet), info.Payload(packet), from, arrival);
}

bool SignalManager::IsSameSignalServer(const net::EndPoint& server, const net::EndPoint& from) const {
  const bool is_config_port = from.port == servers_env_.config_udp_port || from.port == servers_env_.config_tcp_port;
  return from.address == server.address && (from.port == server.port || is_config_port);
}

// Once a server of a kind has been chosen, the other candidates of that kind count as unknown.
SignalManager::Sender SignalManager::FromServer(const net::EndPoint& from) const {
  for (const ServerCandidate& candidate : signal_candidates_) {
    if (!IsSameSignalServer(candidate.server.end_point, from)) continue;
    return !signal_server_ || IsSameSignalServer(*signal_server_, from) ? Sender::kSignalServer : Sender::kUnknown;
  }
  for (const ServerCandidate& candidate : access_candidates_) {
    if (candidate.server.end_point != from) continue;
    return !access_ || access_->server.end_point == from ? Sender::kAccessServer : Sender::kUnknown;
  }
  return Sender::kUnknown;
}

void SignalManager::DispatchSignalFromSignalServer(ByteSpan head, ByteSpan body, const net::EndPoint& from) {
  SignalHeaderMessage header;
  if (state_ == RoomState::kRequestingLeaveRoom || !header.Init(head)) return;
  if (header.GetErrorCode() != 0) {
    WAVO_LOG(kInfo, "Signal: Seq: {}, Command: {}, Tinyid: {}, ErrorCode: {}, Reason: {}", header.GetSeq(),
             CommandToString(header.GetCmd()), header.GetTinyid(), header.GetErrorCode(), header.GetErrorReason());
  }
  const uint32_t request = RequestOf(header.GetCmd());
  if (request != kCmdQueryAccess && request != kCmdQueryConfig) return;
  const auto task = RemoveTaskBySeq(header.GetSeq(), request);
  if (!task) return;
  if (request == kCmdQueryConfig) return HandleQueryConfigResponse(body);
  HandleQueryAccessResponse(header, body, {from, task->route().server.protocol});
}

void SignalManager::DispatchSignalFromAccessServer(ByteSpan head, ByteSpan body, const net::EndPoint& from,
                                                   task::TimePoint arrival) {
  AccessHeaderMessage header;
  if (!header.Init(head)) return;
  if (header.GetType() == HeadType::kChannel && header.HasChannelHeader()) {
    const AccessChannelHeader channel = header.GetChannelHeader();
    if (channel.GetRoomIndex() == room_index_) HandleCustomMessage(channel, body);
  } else if (header.GetType() == HeadType::kS2CRequest && header.HasS2CRequest()) {
    const AccessS2CRequest request = header.GetS2CRequest();
    if (request.GetRoomIndex() == room_index_) HandleS2CRequest(request, body, from, arrival);
  } else if (header.GetType() == HeadType::kC2SResponse && header.HasC2SResponse()) {
    HandleC2SResponse(header.GetC2SResponse(), body, arrival);
  }
}

void SignalManager::HandleC2SResponse(const AccessC2SResponse& response, ByteSpan body, task::TimePoint arrival) {
  const uint32_t command = response.GetCmd();
  const uint32_t request = RequestOf(command);
  const int32_t code = response.GetErrorCode();
  if (IsNeedToLogResponse(command)) {
    WAVO_LOG(kInfo, "Signal: C2SResponse: {}, Seq:{}, Tinyid: {}, ErrorCode:{}", CommandToString(command),
             response.GetSeq(), response.GetTinyid(), code);
  }
  if (state_ == RoomState::kRequestingLeaveRoom && request != kCmdQuitRoom) return;
  if (code == 0 && request == kCmdHeartbeat) return HandleHeartbeatResponse(body, arrival);
  if (code == 0 && request == kCmdArq) return HandleArqResponse(body);

  const SignalTask* waiting = IsRepeatableRequest(request) ? PeekTask(response.GetSeq(), request) : nullptr;
  if (!waiting && IsRepeatableCommand(command)) return;
  if (waiting && IsNeedRetryRequest(request, code) && waiting->retries_left() > 0) {
    return WAVO_LOG(kInfo, "retry request:{},err_code:{}", CommandToString(request), code);
  }
  if (code != 0)
    WAVO_LOG(kError, "{} errorCode: {} Reason: {}", CommandToString(command), code, response.GetErrorReason());
  if (!waiting) return;

  const auto task = TakeTask(*waiting);
  if (code != 0) return FinishRequest(*task, {Outcome::kServerError, code, response.GetErrorReason()}, body);
  if (request == kCmdEnterRoom) return HandleEnterRoomResponse(response, body, *task);
  FinishRequest(*task, {}, body);
}

void SignalManager::HandleSignalTimeout(SignalTask& task) { FinishRequest(*TakeTask(task), {Outcome::kTimeout}, {}); }

void SignalManager::FinishRequest(const SignalTask& task, const Outcome& outcome, ByteSpan body) {
  const auto error_or = [&](Error on_timeout) {
    return outcome.Select(ERR_NULL, ERR_SERVER_PROCESS_FAILED, on_timeout);
  };
  switch (task.command()) {
    case kCmdQueryAccess:
      return HandleQueryAccessTimeout(task.route().server.end_point);
    case kCmdEnterRoom:
      return outcome.kind == Outcome::kTimeout ? HandleEnterRoomTimeout() : HandleEnterRoomError(outcome);
    case kCmdQuitRoom:
      return HandleQuitOutcome(outcome);
    case kCmdFullUserSync:
      if (outcome.kind == Outcome::kSuccess) HandleFullSyncResponse(body);
      return;
    case kCmdAuxVideo:
      return HandleAuxVideoSeatResponse(task.context<RequestAuxVideoSeatTask>().type, outcome);
    case kCmdChangeRole:
    case kCmdChangeRoleVariant:
      return role_switch_.HandleChangeRoleResponse(error_or(ERR_REQUEST_SERVER_TIMEOUT), outcome.Text());
    case kCmdJoinOtherRoom:
      return NotifyJoinOtherRoomResult(task.context<RequestJoinOtherRoomTask>().params,
                                       error_or(ERR_WAVO_CONNECT_OTHER_ROOM_TIMEOUT), outcome.Text());
    case kCmdQuitOtherRoom:
      return NotifyLeaveOtherRoomResult(task.context<RequestLeaveOtherRoomTask>().params,
                                        error_or(ERR_WAVO_DISCONNECT_OTHER_ROOM_TIMEOUT), outcome.Text());
    case kCmdStartMix:
    case kCmdStopMix: {
      using enum MixedTranscodingErrorCode;
      return mixing_->ProcessMixedTranscodingResponse(task.command() == kCmdStartMix,
                                                      outcome.Select(kSuccess, kServerError, kTimeout), outcome.Text());
    }
    case kCmdStartCdn:
    case kCmdStopCdn:
    case kCmdStartThirdPartyCdn:
    case kCmdStopThirdPartyCdn:
      return FinishCdnRequest(task, outcome);
    case kCmdStartCdnStream:
    case kCmdUpdateCdnStream:
    case kCmdStopCdnStream:
      return FinishCdnStreamRequest(task.context<PublishCDNStreamTask>(), outcome, body);
    default:
      return;
  }
}

void SignalManager::HandleS2CRequest(const AccessS2CRequest& request, ByteSpan body, const net::EndPoint& from,
                                     task::TimePoint arrival) {
  const uint32_t command = request.GetCmd();
  if (IsNeedToLogResponse(command)) {
    WAVO_LOG(kInfo, "S2CRequest: {}, Tinyid: {}", RequestToString(command, request.GetSeq()), request.GetTinyid());
  }
  if (command == kCmdSubPacket) return HandleServerSubPacketRequest(request, body, from, arrival);
  if (!IsJoinedRoom()) return;
  switch (command) {
    case kCmdCdnStreamState:
      return HandleServerPublishCDNStreamStateRequest(request, body);
    case kCmdStreamingControl:
      return HandleStreamingControlRequest(request, body);
    case kCmdHostPush:
      return HandleHostPushRequest(request, body);
    case kCmdServerVideoControl:
      return HandleServerVideoControlRequest(body);
    case kCmdServerArq:
      return HandleServerArqRequest(request, body);
    case kCmdIncUserSync:
      return HandleIncSyncRequest(request, body);
    case kCmdKickOut:
      return HandleServerKickOutRequest(request, body);
    case kCmdRoomRedirect:
      return HandleServerRedirectPushRequest(request, body);
    case kCmdPingPush:
      SendEmptyResponse(request);
      return deps_.ping_tool->RequestPingFromServer();
  }
}

void SignalManager::OnTransportChannelError(uint32_t channel_id) {
  if (IsJoinedRoom() && access_->channel_id == channel_id) {
    return ReconnectAfterLostLink("NetworkL Channel error observed, schedule to re-join");
  }
  if (SignalTask* task = PeekTaskByChannelId(channel_id)) HandleSignalTimeout(*task);
}

}  // namespace wavo
