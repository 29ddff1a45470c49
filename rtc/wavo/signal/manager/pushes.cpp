#include "rtc/wavo/protocol/media_messages.h"
#include "rtc/wavo/protocol/room_messages.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

constexpr Retries kFullSyncRetries{1000, 2};

template <class User>
bool SameState(const User& a, const User& b) {
  return a.tiny_id == b.tiny_id && a.state == b.state;
}

bool SameMix(const MixingRobotInfo& a, const MixingRobotInfo& b) {
  return SameState(a, b) && std::ranges::is_permutation(a.users, b.users, SameState<UserInfo>);
}

}  // namespace

void SignalManager::HandleHostPushRequest(const AccessS2CRequest& request, ByteSpan body) {
  if (HostPushRequest push; push.Init(body)) {
    ApplyHostPush(push);
  } else {
    // This is how the server says that nobody publishes.
    if (!publishers_.empty()) {
      WAVO_LOG(kInfo, "HostPushRequest with empty userlist");
      if (!robots_.empty()) SetMixingRobots({});
      SetUserList({});
    }
    local_->OnMediaSeatCleared();
  }
  mixing_->SetLocalMediaState(local_->GetExpectMediaState());
  SendEmptyResponse(request);
}

void SignalManager::ApplyHostPush(const HostPushRequest& push) {
  std::vector<MixingRobotInfo> robots = push.GetMixingRobotList();
  const bool robots_changed = CheckIfMixingRobotListChanged(robots);
  if (robots_changed) SetMixingRobots(std::move(robots));

  if (push.HasAvUserList()) {
    std::vector<UserInfo> users = push.GetAvUserList(tiny_id());
    if (!std::ranges::equal(users, publishers_, SameState<UserInfo>)) {
      SetUserList(std::move(users));
    } else if (robots_changed && push.HasMixingRobotList()) {
      remote_->UpdateAVUserList(publishers_);
    }
  }

  if (const auto self = push.GetSelf(tiny_id())) {
    WAVO_LOG(kVerbose, "Self tinyid:{} media state:{}", self->tiny_id, self->state.StateToString());
    local_->OnMediaStateUpdated(self->state);
  } else {
    local_->OnMediaSeatCleared();
  }
  if (!std::exchange(first_push_seen_, true)) {
    client_->OnFirstUserListReceived(push.HasAvUserList() ? publishers_ : std::vector<UserInfo>());
  }
}

void SignalManager::SetUserList(std::vector<UserInfo> users) {
  publishers_ = users;
  users_.HandleAvUserlistPush(users);
  remote_->UpdateAVUserList(users);
  mixing_->SetRemoteUserInfo(users);
}

void SignalManager::SetMixingRobots(std::vector<MixingRobotInfo> robots) {
  robots_ = std::move(robots);
  remote_->UpdateMixingRobotList(robots_);
}

bool SignalManager::CheckIfMixingRobotListChanged(const std::vector<MixingRobotInfo>& robots) const {
  return !std::ranges::is_permutation(robots, robots_, SameMix);
}

void SignalManager::HandleIncSyncRequest(const AccessS2CRequest& request, ByteSpan body) {
  IncSyncRequest push;
  if (!push.Init(body)) return;
  const auto state = push.GetUserSyncState();
  if (state && state->tiny_id != tiny_id()) users_.HandleIncSyncRequest(push.GetSyncSeq(), *state);
  SendEmptyResponse(request);
}

void SignalManager::RequestFullSync(uint32_t last_sync_seq) {
  if (IsJoinedRoom()) SendReliably(NewRequest<FullSyncRequest>().SetSyncSeq(last_sync_seq).Build(), kFullSyncRetries);
}

void SignalManager::HandleFullSyncResponse(ByteSpan body) {
  if (FullSyncResponse response; response.Init(body)) users_.HandleFullSyncResponse(response);
}

void SignalManager::OnUserListChanged(const std::vector<RemoteUserInfo>& added,
                                      const std::vector<RemoteUserInfo>& removed) {
  AddKeyPathPoint(KeyPathEvent::kUserListReceived);
  for (const RemoteUserInfo& user : added) user_ids_.emplace(user.tiny_id, user.user_id);
  if (!added.empty()) client_->OnUserOnline(added);
  for (const RemoteUserInfo& user : removed) user_ids_.erase(user.tiny_id);
  if (!removed.empty()) client_->OnUserOffline(removed);
  remote_->UpdateHostUserList(added, removed);
}

void SignalManager::OnUserAvStateChanged(const std::vector<std::string>& started,
                                         const std::vector<std::string>& stopped) {
  if (!started.empty()) client_->OnUserEnter(started);
  if (!stopped.empty()) client_->OnUserExit(stopped);
}

std::string SignalManager::UserIdOf(uint64_t tiny_id) const {
  const auto found = user_ids_.find(tiny_id);
  return found == user_ids_.end() ? std::string() : found->second;
}

uint64_t SignalManager::TinyIdOf(const std::string& user_id) const {
  const auto found = std::ranges::find(user_ids_, user_id, [](const auto& entry) { return entry.second; });
  return found == user_ids_.end() ? 0 : found->first;
}

void SignalManager::HandleStreamingControlRequest(const AccessS2CRequest& request, ByteSpan body) {
  if (IsPassiveReceiver()) return;
  if (StreamingControlRequest push; push.Init(body)) {
    control_options_ = push.GetControlOptions();
    for (VideoQoSControl& video : control_options_.video) {
      if (params_.mode == WavoMode::kRtc && video.rps_enabled != 0) video.pacing_bitrate = 0;
      if (video.unlimited_gop == VideoQoSControl::kNotSet)
        video.unlimited_gop = IsUnlimitedGopEnabled(video.stream_type);
    }
    local_->OnControlOptionsChanged(control_options_);
  }
  SendEmptyResponse(request);
}

void SignalManager::HandleServerArqRequest(const AccessS2CRequest& request, ByteSpan body) {
  ServerArqRequest push;
  if (!push.Init(body)) return;
  WAVO_LOG(kVerbose, "Received Server ARQ request");
  local_->OnArqRequest({push.GetArqs(), request.GetSeq(), request.GetTinyid()});
}

void SignalManager::HandleServerVideoControlRequest(ByteSpan body) {
  ServerVideoControlRequest push;
  if (!push.Init(body)) return;
  if (push.GetOptions()) return local_->OnRpsAck(push.GetRpsAck());
  local_->OnKeyFrameRequest(push.GetKeyFrameRequest());
}

void SignalManager::HandleServerSubPacketRequest(const AccessS2CRequest& request, ByteSpan body,
                                                 const net::EndPoint& from, task::TimePoint arrival) {
  SubPacketRequest piece;
  // Pieces within pieces could nest as deep as a frame is long.
  if (in_rebuilt_frame_ || !piece.Init(body)) return;
  const uint32_t group_id = piece.GetPacketGroupId();
  const uint32_t index = piece.GetPacketIndex();
  if (const auto frame =
          sub_packets_.Add({group_id, from}, {piece.GetPacketTotalCount(), index, piece.GetPacketBody()}, arrival)) {
    PacketInfo info;
    if (!ParsePacket(*frame, &info) || info.type != kPacketSignal) return;
    // The pieces were sealed, so the frame itself is not.
    in_rebuilt_frame_ = true;
    DispatchSignalFromAccessServer(info.Head(*frame), info.Payload(*frame), from, arrival);
    in_rebuilt_frame_ = false;
  }
  SubPacketResponse::Builder response;
  response.SetSdkAppId(params_.sdk_app_id)
      .SetHeader(ResponseHeader(request.GetSeq(), kCmdSubPacket, request.GetTinyid()));
  SendOnce(response.SetPacketGroupId(group_id).SetPacketIndex(index).Build());
}

}  // namespace wavo
