/*
 * Turns the events of the signalling, the channel managers and the transport into client
 * callbacks, and records many of them as key path points or monitor events on the way. Results of
 * joining and switching rooms meet in ReportEntry(), which also decides when local sending starts.
 * Role and connection changes act on the channel managers as well as on the client. Incoming
 * packets are not interpreted here: they are handed on to the signal manager or the remote side.
 */
#include "rtc/wavo/engine/engine_impl.h"

namespace wavo {
namespace {

using enum KeyPathEvent;

// A range check with both ends included, so it depends on the numeric order of the error codes: a
// code placed between these two counts as a parameter error.
bool IsParameterError(int code) { return code >= ERR_WAVO_INVALID_USER_SIG && code <= ERR_WAVO_INVALID_SDK_APPID; }

// The failures of an entry that an application is expected to tell apart.
bool IsPublicEntryError(int code) {
  constexpr int kCodes[] = {ERR_WAVO_ENTER_ROOM_REFUSED, ERR_WAVO_CONNECT_SERVER_TIMEOUT,
                            ERR_WAVO_REQUEST_IP_TIMEOUT, ERR_WAVO_ENTER_ROOM_FAILED,
                            ERR_NOT_SUPPORTED,           ERR_WAVO_USER_SIG_CHECK_FAILED,
                            ERR_WAVO_SERVICE_SUSPENDED,  ERR_WAVO_INVALID_PRIVATE_MAPKEY};
  return IsParameterError(code) || std::ranges::count(kCodes, code) > 0;
}

ChannelId PublicIdOf(const RemoteChannel& channel) { return {channel.GetId().user_id, channel.GetType()}; }

}  // namespace

void EngineImpl::AddMilestone(KeyPathEvent event, int64_t value, uint64_t tiny_id, StreamType type) {
  // The time is taken here, before the point crosses to the signal thread, so waiting in that
  // queue does not shift it.
  AddKeyPathPoint({event, value, tiny_id, type, static_cast<uint64_t>(task::NowMs())});
}

void EngineImpl::ReportEntry(int code, Text message, WavoRole role, bool is_switch) {
  // Both callbacks have the same signature, so one member pointer serves joining and switching
  // through the rest of the method.
  const auto report = is_switch ? &Client::OnSwitchRoom : &Client::OnJoinRoom;
  if (code == ERR_NULL) {
    AddMilestone(kEnterRequestFinished);
    AddMilestone(kEnterRoomFinished);
    // Each kind of entry has its own start time, taken when the application made the call. An
    // entry that took 1.5 seconds is reported as 1500.
    const task::Duration elapsed = task::Now() - (is_switch ? switch_start_ : join_start_);
    (client_->*report)(ERR_NULL, elapsed / std::chrono::milliseconds(1));
    // In kRtc mode local sending starts whatever the role; in other modes just an anchor starts
    // it. An audience member there starts later, if it becomes an anchor.
    if (mode_ == WavoMode::kRtc || role == WavoRole::kAnchor) local_->Start();
    role_ = role;
    return;
  }
  const bool is_public = IsPublicEntryError(code);
  // A code outside the public set reaches the client as ERR_WAVO_ENTER_ROOM_FAILED, while the
  // original code goes into the text of OnError() below.
  const Error error = is_public ? static_cast<Error>(code) : ERR_WAVO_ENTER_ROOM_FAILED;
  (client_->*report)(error, std::nullopt);
  // A failed switch is reported through OnSwitchRoom() alone. A failed join raises OnError() too,
  // after OnJoinRoom().
  if (!is_switch) client_->OnError(error, is_public ? message : ErrorToString(code, message));
  RecordFailedEntry(code);
}

void EngineImpl::RecordFailedEntry(int code) {
  // A refused entry leaves no milestone at all.
  if (code == ERR_WAVO_ENTER_ROOM_REFUSED) return;
  AddMilestone(kEnterRoomFinished, code);
  // A parameter error closes the entry as a whole but is not charged to one of the requests.
  if (IsParameterError(code)) return;
  // The failure is booked on the step where it happened: an IP timeout on the access request, the
  // remaining codes on the enter request.
  AddMilestone(code == ERR_WAVO_REQUEST_IP_TIMEOUT ? kAccessRequestFinished : kEnterRequestFinished, code);
}

void EngineImpl::OnError(Error error, Text message) {
  AddMilestone(kErrorOrWarning, error);
  client_->OnError(error, message);
}

void EngineImpl::OnTokenReceived(Text token, uint32_t validity_seconds) {
  AddMilestone(kTokenRequestFinished);
  client_->OnTokenReceived(token, validity_seconds);
}

void EngineImpl::OnLeftRoom() {
  // Wakes the destructor, which waits up to one second for a leave that is under way.
  left_room_.Signal();
  client_->OnLeftRoom();
}

void EngineImpl::OnKickOut(int code, Text reason) {
  // Brace initialization accepts whatever number arrives, even one without an enumerator; such a
  // value falls to kOther below, with the number passed to ErrorToString().
  const KickOutError error{code};
  if (error == KickOutError::kRemovedByServer || error == KickOutError::kRoomDismissed) {
    client_->OnKickOut(error, reason);
  } else {
    client_->OnKickOut(KickOutError::kOther, ErrorToString(code, reason));
  }
  // The client hears the reason first, and then the signalling leaves the room.
  signal_->LeaveRoom(QuitRoomReason::kKickedOut);
}

void EngineImpl::OnSwitchRole(Error error, Text message, WavoRole role) {
  // SwitchRole() has already set the cache type for the role that was asked for. This sets it to
  // the role that came back, which matters when the switch failed.
  remote_proxy_->Post(&Remote::SetAudioPlayCacheType, role);
  if (error == ERR_NULL) AddMilestone(kRoleChanged, static_cast<int64_t>(role));
  // Stored on failure as well, since the role argument is the one now in force.
  role_ = role;
  client_->OnSwitchRole(error, message + " Current Role:" + RoleToString(role), role);
}

void EngineImpl::OnConnectionStateChanged(ConnectionState from, ConnectionState to) {
  Log(Format("Connection state changed from {} to {}", ConnectionStateToString(from), ConnectionStateToString(to)));
  const bool is_anchor = role_ == WavoRole::kAnchor;
  // Pausing and starting here concern an anchor as last confirmed in role_; for an audience member
  // the local side is left alone.
  if (to == ConnectionState::kDisconnected && is_anchor) local_->Pause();
  if (to == ConnectionState::kConnected) {
    if (from == ConnectionState::kConnecting && is_anchor) local_->Start();
    // A repeated kConnected still reaches the client but adds no second milestone.
    if (from != to) AddMilestone(kConnected);
  }
  client_->OnConnectionStateChanged(from, to);
}

void EngineImpl::OnConnectionServerChanged(uint32_t channel_id, TransportProtocol protocol) {
  local_->OnConnectionServerChanged(channel_id, protocol);
}

void EngineImpl::OnCustomMessageReceived(const RecvCustomMessage& message) {
  // The message goes out before the report of the gap. An ordered message with a missed_count of 2
  // gives one OnCustomMessageReceived() and then one OnCustomMessageMissed() with 2; an unordered
  // one gives just the first.
  client_->OnCustomMessageReceived(message.user_id, message.cmd_id, message.seq, message.data, message.data.size());
  if (message.ordered && message.missed_count != 0)
    client_->OnCustomMessageMissed(message.user_id, message.cmd_id, ERR_FAILED, message.missed_count);
}

void EngineImpl::OnLocalChannelAdded(std::shared_ptr<LocalChannel> channel) {
  Log("Local-Network: AddUpStream success with stream_type: " + StreamTypeToString(channel->GetType()));
  if (channel->GetType() == StreamType::kAudio) AddMilestone(kAudioCaptureOpened);
  // The pointer is moved last, since the lines above still read the channel.
  client_->OnLocalChannelAdded(std::move(channel));
}

void EngineImpl::OnLocalChannelRemoved(std::shared_ptr<LocalChannel> channel) {
  Log("Local-Network: RemoveUpstream success with stream_type: " + StreamTypeToString(channel->GetType()));
  if (channel->GetType() == StreamType::kAudio) AddMilestone(kAudioCaptureClosed);
  client_->OnLocalChannelRemoved(std::move(channel));
}

void EngineImpl::OnSendFirstLocalFrame(StreamType type) {
  // The milestone is for the big stream alone, whereas the monitor event below counts each type
  // other than audio as video.
  if (type == StreamType::kBigStream) AddMilestone(kFirstVideoFrameSent);
  const EventID id = type == StreamType::kAudio ? EventID::kFirstAudioFrameSent : EventID::kFirstVideoFrameSent;
  AddMonitorEvent({.id = id, .time = GetNtpTime()});
  client_->OnSendFirstLocalFrame(type);
}

void EngineImpl::OnChannelAdded(std::shared_ptr<RemoteChannel> channel) {
  Log("Remote-Network: AddDownStream with " + PublicIdOf(*channel).ToString());
  client_->OnRemoteChannelAdded(std::move(channel));
}

void EngineImpl::OnChannelRemoved(std::shared_ptr<RemoteChannel> channel) {
  Log("Remote-Network: RemoveDownStream with " + PublicIdOf(*channel).ToString());
  client_->OnRemoteChannelRemoved(std::move(channel));
}

void EngineImpl::OnChannelAvailable(Text user_id, StreamType type, bool available) {
  Log(Format("Remote-Network: DownStream - {} available:{} user_id:{}", StreamTypeToString(type), available, user_id));
  client_->OnRemoteChannelAvailable(user_id, type, available);
}

void EngineImpl::OnVideoChannelSwitched(std::shared_ptr<RemoteChannel> channel) {
  Log(Format("Remote-Network: DownStream - switched to:{} user_id:{}", StreamTypeToString(channel->GetType()),
             PublicIdOf(*channel)));
  client_->OnRemoteVideoChannelSwitched(std::move(channel));
}

void EngineImpl::OnRecvFirstRemoteAudioFrame(uint64_t tiny_id) {
  AddMilestone(kFirstAudioPacketReceived, 0, tiny_id, StreamType::kAudio);
}

void EngineImpl::OnPlayFirstRemoteAudioFrame(Text user_id, uint64_t tiny_id) {
  AddMilestone(kFirstAudioFramePlayed, 0, tiny_id, StreamType::kAudio);
  client_->OnPlayFirstRemoteAudioFrame(user_id);
}

void EngineImpl::OnVideoReferenceStrategy(uint64_t tiny_id, StreamType type, VideoReferenceStrategy strategy) {
  AddMilestone(kVideoReferenceStrategy, static_cast<int64_t>(strategy), tiny_id, type);
}

void EngineImpl::OnVideoOutputStatusUpdate(const VideoOutputStatus& status) {
  client_->OnRemoteVideoOutputStatusUpdate(status);
  // A frozen time that is not given is recorded as 0.
  if (status.status == VideoOutputStatus::Status::kPlaying)
    AddMilestone(kVideoPlaying, status.frozen_ms.value_or(0), status.tiny_id, status.stream_type);
}

void EngineImpl::OnSignalPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) {
  // The arrival time travels with the packet, so the wait for the signal thread does not distort
  // it.
  PostToSignal(&SignalManager::DeliverPacket, std::move(packet), from, arrival);
}

void EngineImpl::OnMediaPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) {
  remote_proxy_->DeliverPacket(std::move(packet), from, arrival);
}

void EngineImpl::OnChannelError(uint32_t channel_id) {
  PostToSignal(&SignalManager::OnTransportChannelError, channel_id);
}

CompletionReporter::RoomFacts EngineImpl::GetRoomFacts() const {
  // Read directly, without posting, so this has to run on the signal thread, where the reporter
  // lives.
  return {signal_->params(), signal_->platform_settings(), signal_->tiny_id(), signal_->access_server(),
          signal_->self_address().address};
}

void EngineImpl::GetIsDataFlagSet(std::function<void(bool)> done, const InnerChannelId& channel) {
  signal_->GetIsDataFlagSet(std::move(done), channel);
}

}  // namespace wavo
