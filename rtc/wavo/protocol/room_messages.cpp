#include "rtc/wavo/protocol/room_messages.h"

namespace wavo {
namespace {

using Messages = std::vector<std::shared_ptr<pb::PbBase>>;

void WriteAudio(pb::PbBase& out, const AudioSettings& audio) {
  constexpr uint32_t kAacCodecType = 10;
  constexpr int32_t kWireAac = 2, kWireOpus = 3;
  SetFields(out, 1, audio.codec_type == kAacCodecType ? kWireAac : kWireOpus, audio.sample_rate, audio.frame_interval,
            audio.encode_bitrate_bps, audio.channels);
}

UserInfo ReadUser(const pb::PbBase& in) {
  UserInfo user;
  GetFields(in, 1, user.tiny_id, user.user_id, user.server_value, user.state.bits);
  return user;
}

std::vector<UserInfo> ReadOtherUsers(const Messages& entries, uint64_t own_tiny_id) {
  std::vector<UserInfo> users;
  for (const auto& entry : entries) {
    UserInfo user = ReadUser(*entry);
    if (user.tiny_id == own_tiny_id || user.tiny_id == kServerAudioMixTinyId) continue;
    // The small stream does not cross a link between rooms.
    if (user.state.Has(MediaState::kLinkedIn)) user.state.bits &= ~MediaState::kSmallVideo;
    users.push_back(std::move(user));
  }
  return users;
}

}  // namespace

AbilityOptions::Builder& AbilityOptions::Builder::SetAudioLimits(const std::vector<AudioLimits>& limits) {
  for (const AudioLimits& limit : limits) WriteAudio(*body_->SetMessage(1), limit);
  return *this;
}

AbilityOptions::Builder& AbilityOptions::Builder::SetAudioSettings(const AudioSettings& settings) {
  WriteAudio(*current_settings_->SetMessage(2), settings);
  return *this;
}

AbilityOptions::Builder& AbilityOptions::Builder::SetQosPreference(VideoQosPreference preference) {
  return preference == VideoQosPreference::kNone ? *this : Current(3, static_cast<uint32_t>(preference) - 1);
}

EnterRoomRequest::Builder& EnterRoomRequest::Builder::SetPlatformSettings(const PlatformSettings& platform) {
  constexpr uint32_t kProtocolVersion = 3, kReserved = 0;
  SetFields(*body_->SetMessage(2), 1, platform.platform_type, platform.sdk_version, kProtocolVersion,
            platform.network_type, platform.device_name, platform.system_version, kReserved, platform.framework);
  return *this;
}

EnterRoomRequest::Builder& EnterRoomRequest::Builder::SetAbilityOptions(const AbilityOptions& options) {
  body_->SetMessage(3, options.GetMessage());
  return *this;
}

EnterRoomRequest::Builder& EnterRoomRequest::Builder::SetVideoRecvMode(StreamRecvMode mode) {
  return Body(4, mode).Body(14, mode == StreamRecvMode::kAuto || mode == StreamRecvMode::kVideoOnly);
}

EnterRoomRequest::Builder& EnterRoomRequest::Builder::SetCdnPublishingSettings(const ThirdPartyCdnConfig& config) {
  if (config.app_id == 0) return *this;
  const auto out = body_->SetMessage(9);
  SetFields(*out, 1, static_cast<uint32_t>(config.app_id), config.biz_id, config.url,
            std::string(config.stream_type == StreamType::kSubStream ? "aux" : "main"), GetRequestTime());
  SetUnlessEmpty(*out, 6, config.stream_id);
  return *this;
}

std::vector<UserInfo> EnterRoomResponse::GetUserList(uint64_t own_tiny_id) const {
  return ReadOtherUsers(NestedList(7), own_tiny_id);
}

std::vector<UserSyncState> FullSyncResponse::GetUserSyncStates(uint64_t own_tiny_id) const {
  auto states = Get<std::vector<UserSyncState>>(3);
  std::erase_if(states, [&](const UserSyncState& state) { return state.tiny_id == own_tiny_id; });
  return states;
}

std::vector<UserInfo> HostPushRequest::GetAvUserList(uint64_t own_tiny_id) const {
  std::vector<UserInfo> users = ReadOtherUsers(NestedList(1), own_tiny_id);
  for (const MixingRobotInfo& robot : GetMixingRobotList()) {
    if (robot.tiny_id == own_tiny_id) continue;
    users.push_back(
        {.tiny_id = robot.tiny_id, .user_id = robot.user_id, .state = robot.state, .is_mixing_robot = true});
  }
  return users;
}

std::optional<UserInfo> HostPushRequest::GetSelf(uint64_t own_tiny_id) const {
  for (const auto& entry : NestedList(1)) {
    if (UserInfo user = ReadUser(*entry); user.tiny_id == own_tiny_id) return user;
  }
  return std::nullopt;
}

std::vector<MixingRobotInfo> HostPushRequest::GetMixingRobotList() const {
  std::vector<MixingRobotInfo> robots;
  for (const auto& entry : NestedList(2)) {
    MixingRobotInfo& robot = robots.emplace_back();
    GetFields(*entry, 1, robot.tiny_id, robot.user_id, robot.state.bits);
    for (int i = 0; i < entry->GetRepeatMessageCount(4); ++i)
      robot.users.push_back(ReadUser(*entry->GetRepeatMessage(4, i)));
  }
  return robots;
}

ChangeAbilityRequest::Builder& ChangeAbilityRequest::Builder::SetAbilityOptions(const AbilityOptions& options) {
  body_->SetMessage(1, options.GetMessage());
  return *this;
}

}  // namespace wavo
