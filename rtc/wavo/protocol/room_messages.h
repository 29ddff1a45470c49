#pragma once

#include "rtc/wavo/protocol/request.h"
#include "rtc/wavo/records/abilities.h"
#include "rtc/wavo/records/publishing.h"
#include "rtc/wavo/records/users.h"

// Entering and leaving a room, its members, roles and links to other rooms.
namespace wavo {

class AbilityOptions {
 public:
  class Builder : public MessageBuilder<Builder> {
   public:
    Builder& SetAudioLimits(const std::vector<AudioLimits>& limits);
    Builder& SetVideoLimits(const VideoLimits& limits) { return Body(2, limits); }
    Builder& SetVideoSettings(const std::vector<VideoSettings>& settings) { return Current(1, settings); }
    Builder& SetAudioSettings(const AudioSettings& settings);
    Builder& SetQosPreference(VideoQosPreference preference);
    Builder& SetExtraFecRatio(uint32_t ratio) { return Current(4, ratio); }
    Builder& SetQosAppScene(QosAppScene scene) { return scene == QosAppScene::kNone ? *this : Current(5, scene); }
    AbilityOptions Build() const { return AbilityOptions(body_); }

   private:
    Builder& Current(int field, const auto& value) {
      pb::Set(*current_settings_, field, value);
      return *this;
    }

    const std::shared_ptr<pb::PbBase> current_settings_ = body_->SetMessage(3);
  };

  EncoderPtr GetMessage() const { return message_; }

 private:
  explicit AbilityOptions(EncoderPtr message) : message_(std::move(message)) {}

  EncoderPtr message_;
};

struct EnterRoomRequest {
  struct Builder : RequestBuilderBase<Builder> {
    // Room index and location id come with the answer.
    Builder() : RequestBuilderBase(kCmdEnterRoom) { SetRoomIndex(0).SetLocationId(0); }

    using RequestBuilderBase::SetRoomId;
    Builder& SetKey(const std::string& room_key) { return Head(7, room_key); }
    Builder& SetToken(const std::string& token) { return Head(8, token); }
    Builder& SetUserId(const std::string& id) { return Body(1, id); }
    Builder& SetPlatformSettings(const PlatformSettings& platform);
    Builder& SetAbilityOptions(const AbilityOptions& options);
    Builder& SetVideoRecvMode(StreamRecvMode mode);
    Builder& SetAuxRecvMode(bool automatic) { return Body(5, automatic); }
    Builder& SetBussinessInfo(const std::string& json) { return BodyUnlessEmpty(6, json); }
    Builder& SetRoomId(const std::string& id) { return BodyUnlessEmpty(7, id); }
    Builder& SetRpsEnabled(bool enabled) { return Body(8, enabled); }
    Builder& SetCdnPublishingSettings(const ThirdPartyCdnConfig& config);
    Builder& SetInvisibility(bool invisible) { return Body(10, invisible); }
    Builder& SetReason(EnterRoomReason reason) { return Body(11, reason); }
    Builder& SetUnlimitedGop(uint32_t mask) { return Body(13, mask); }
    Builder& SetRoomType(bool type) { return Body(45, type); }
  };
};

class EnterRoomResponse : public BodyReader {
 public:
  EnterRoomResponse() : BodyReader(BodyFieldOf(kCmdEnterRoom)) {}

  uint32_t GetSeq() const { return U32(1); }
  uint32_t GetRoomIndex() const { return U32(2); }
  uint32_t GetLocationId() const { return U32(4); }
  bool HasUserList() const { return Has(7); }
  // The others who publish.
  std::vector<UserInfo> GetUserList(uint64_t own_tiny_id) const;
  uint32_t GetMixMode() const { return U32(8); }
  uint32_t GetRedirectFlag() const { return U32(9); }
  bool GetIsHevcEncOn() const { return Flag(10); }
};

struct QuitRoomRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdQuitRoom) {}
    Builder& SetReason(QuitRoomReason reason) { return Body(1, reason); }
  };
};

struct FullSyncRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdFullUserSync) {}
    Builder& SetSyncSeq(uint32_t seq) { return Body(1, seq); }
  };
};

class FullSyncResponse : public BodyReader {
 public:
  FullSyncResponse() : BodyReader(BodyFieldOf(kCmdFullUserSync)) {}

  uint32_t GetSyncSeq() const { return U32(1); }
  int32_t GetCode() const { return I32(2); }
  // Of the others.
  std::vector<UserSyncState> GetUserSyncStates(uint64_t own_tiny_id) const;
};

class IncSyncRequest : public BodyReader {
 public:
  IncSyncRequest() : BodyReader(BodyFieldOf(kCmdIncUserSync)) {}

  std::optional<UserSyncState> GetUserSyncState() const { return Get<std::optional<UserSyncState>>(1); }
  uint32_t GetSyncSeq() const { return U32(2); }
};

// Who publishes what.
class HostPushRequest : public BodyReader {
 public:
  HostPushRequest() : BodyReader(BodyFieldOf(kCmdHostPush)) {}

  bool HasAvUserList() const { return Has(1); }
  bool HasMixingRobotList() const { return Has(2); }
  // The others who publish, then the mixing robots.
  std::vector<UserInfo> GetAvUserList(uint64_t own_tiny_id) const;
  std::optional<UserInfo> GetSelf(uint64_t own_tiny_id) const;
  std::vector<MixingRobotInfo> GetMixingRobotList() const;
};

class KickOutRequest : public BodyReader {
 public:
  KickOutRequest() : BodyReader(BodyFieldOf(kCmdKickOut)) {}

  int32_t GetCode() const { return I32(1); }
  std::string GetReason() const { return Text(2); }
};

class RoomRedirectRequest : public BodyReader {
 public:
  RoomRedirectRequest() : BodyReader(BodyFieldOf(kCmdRoomRedirect)) {}

  uint32_t GetRedirectCode() const { return U32(1); }
  std::string GetRedirectReason() const { return Text(2); }
};

struct ChangeAbilityRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdChangeAbility) {}
    Builder& SetAbilityOptions(const AbilityOptions& options);
    Builder& SetNetType(proto::NetType type) { return Body(2, type); }
  };
};

struct ChangeRoleRequest {
  static Command GetCmd(bool variant) { return variant ? kCmdChangeRoleVariant : kCmdChangeRole; }

  struct Builder : RequestBuilderBase<Builder> {
    explicit Builder(bool variant) : RequestBuilderBase(GetCmd(variant)) { SetPrivMap(kAllPrivileges); }
    Builder& SetRole(WavoRole role) { return Body(1, role); }
    Builder& SetPrivMap(uint32_t map) { return Body(2, map); }
    Builder& SetPrivMapKey(const std::string& key) { return BodyUnlessEmpty(3, key); }
  };
};

struct JoinOtherRoomRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdJoinOtherRoom) {}
    Builder& SetDestinationRoomId(const std::string& id) { return BodyUnlessEmpty(1, id); }
    Builder& SetDestinationUserId(const std::string& id) { return BodyUnlessEmpty(2, id); }
    Builder& SetSignature(const std::string& signature) { return BodyUnlessEmpty(3, signature); }
    Builder& SetLinkType(bool room_to_room) { return Body(4, room_to_room); }
    Builder& SetOriginRoomId(const std::string& id) { return BodyUnlessEmpty(5, id); }
  };
};

struct QuitOtherRoomRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdQuitOtherRoom) {}
    Builder& SetDestinationRoomId(const std::string& id) { return BodyUnlessEmpty(1, id); }
    Builder& SetOriginRoomId(const std::string& id) { return BodyUnlessEmpty(2, id); }
    Builder& SetSignature(const std::string& signature) { return BodyUnlessEmpty(3, signature); }
  };
};

}  // namespace wavo
