/*
 * Builds the access and configuration requests and reads the answers to them. A builder writes its
 * command into head field 2 when it is made, collects head and body through the setters, and Build
 * encodes both and joins them with BuildSignalFrame. The answers are read as plain messages,
 * without the body field number that a BodyReader needs. In the configuration answer the settings
 * come in numbered groups, and the getters turn them into records that can be applied separately.
 */
#pragma once

#include "rtc/wavo/protocol/packet.h"
#include "rtc/wavo/protocol/request.h"
#include "rtc/wavo/records/server_config.h"

// The two exchanges with a signal server. Their heads and bodies are not wrapped as an access server's are.
namespace wavo {

template <class Derived>
class QueryBuilderBase : public MessageBuilder<Derived> {
 public:
  // Kept besides being written, because Build returns the number next to the frame.
  Derived& SetSeq(uint32_t seq) { return this->Head(1, seq_ = seq); }
  Derived& SetToken(const std::string& token) { return this->Head(3, token); }
  Derived& SetTinyId(uint64_t id) { return this->Head(4, id); }
  // Body fields 1 and 2 mean the same in both queries, so the derived builders number their own
  // fields from 3.
  Derived& SetSdkAppId(uint32_t id) { return this->Body(1, id); }
  Derived& SetRoomId(uint32_t id) { return this->Body(2, id); }

  // Encodes what has been set so far, so the setters have to come first. It changes nothing in the
  // builder.
  SignalRequestBase Build() const {
    return {command_, seq_, BuildSignalFrame(this->head_->Encode(), this->body_->Encode())};
  }

 protected:
  // The command is needed twice: in the head for the server, and in command_ for the record that
  // Build returns.
  explicit QueryBuilderBase(Command command) : command_(command) { pb::Set(*this->head_, 2, command); }

 private:
  const Command command_;
  uint32_t seq_ = 0;
};

struct QueryAccessRequest {
  struct Builder : QueryBuilderBase<Builder> {
    // Writes head field 4 and body field 3 at once, so a request holds them even if the caller
    // sets neither.
    Builder() : QueryBuilderBase(kCmdQueryAccess) { SetTinyId(0).SetPrivMap(kAllPrivileges); }

    using QueryBuilderBase::SetRoomId;
    // Goes into the head, unlike the fields set by the methods below.
    Builder& SetEcdhKey(const std::string& public_key) { return Head(7, public_key); }
    Builder& SetPrivMap(uint32_t map) { return Body(3, map); }
    Builder& SetPrivMapKey(const std::string& key) { return Body(4, key); }
    Builder& SetPlatformType(uint32_t type) { return Body(5, type); }
    Builder& SetSdkType(proto::SDKType type) { return Body(6, type); }
    Builder& SetSdkVersion(uint32_t version) { return Body(7, version); }
    Builder& SetSpeedTestResult(const std::string& result) { return Body(8, result); }
    // A textual id has field 9, while the numeric one of the base class goes to field 2. This
    // overload would hide the numeric one if the using-declaration were removed.
    Builder& SetRoomId(const std::string& id) { return Body(9, id); }
    // The two are set together although their fields are not neighbours; field 11 between them is
    // the user id.
    Builder& SetModeAndRole(WavoMode mode, WavoRole role) { return Body(10, role).Body(12, mode); }
    Builder& SetUserId(const std::string& id) { return Body(11, id); }
    Builder& SetUserSig(const std::string& signature) { return Body(13, signature); }
    Builder& SetDeviceName(const std::string& name) { return Body(15, name); }
    Builder& SetSdkAbility(uint32_t bits) { return Body(16, bits); }
    // An address of 0 is left out of the request and not sent as a value.
    Builder& SetClientIp(uint32_t address) { return BodyUnlessZero(17, address); }
    Builder& SetRedirectFlag(uint32_t flag) { return Body(18, flag); }
    Builder& SetRoomType(bool type) { return Body(19, type); }
    Builder& SetUseCommonProxy(bool used) { return Body(20, used); }
    // As with the client address, 0 leaves the field out.
    Builder& SetLocalIPStackInfoIfNeeded(uint32_t stack) { return BodyUnlessZero(22, stack); }
  };
};

enum class ServerType : uint32_t { kAccess = 0, kProxy = 1 };

class QueryAccessResponse : public MessageReader {
 public:
  std::string GetKey() const { return Text(1); }
  std::vector<ServerInfo> GetServers() const;
  bool HasRoomId() const { return Has(3); }
  uint32_t GetRoomId() const { return U32(3); }
  ServerType GetServerType() const { return Get<ServerType>(4); }
  bool IsEncryptDisabled() const { return Flag(5); }
  bool HasAesKey() const { return Has(6); }
  // In hexadecimal.
  std::string GetAesKey() const { return Text(6); }
  uint32_t GetTagLength() const { return U32(7); }
  bool HasToken() const { return Has(8); }
  std::string GetToken() const { return Text(8); }
  // Seconds.
  uint32_t GetTokenValidity() const { return U32(9); }
  // Optional, like the client address below, so that a missing field can be told from one that
  // holds default values.
  std::optional<SignalRetryControl> GetSignalRetryControl() const { return Get<std::optional<SignalRetryControl>>(10); }
  std::optional<uint32_t> GetClientIp() const { return Get<std::optional<uint32_t>>(11); }
  bool IsBgpServer() const { return Flag(12); }
  PingPolicy GetPingPolicy() const;
  // Each address is followed by ";".
  std::string GetAnyCastIp() const;
};

struct QueryConfigRequest {
  struct Builder : QueryBuilderBase<Builder> {
    Builder() : QueryBuilderBase(kCmdQueryConfig) {}

    // The numbering is not that of QueryAccessRequest: the user id is field 3 here and 11 there,
    // the platform 4 and 5, the version 5 and 7. That is why these setters are not in the shared
    // base.
    Builder& SetUserId(const std::string& id) { return Body(3, id); }
    Builder& SetPlatformType(uint32_t type) { return Body(4, type); }
    Builder& SetSdkVersion(uint32_t version) { return Body(5, version); }
    // Mode and role have a setter each here, with the mode in the lower field, whereas the access
    // request sets both in one call.
    Builder& SetMode(WavoMode mode) { return Body(6, mode); }
    Builder& SetRole(WavoRole role) { return Body(7, role); }
    Builder& SetCallMode(CallMode mode) { return Body(8, mode); }
    Builder& SetDeviceName(const std::string& name) { return Body(9, name); }
    Builder& SetSystemVersion(const std::string& version) { return Body(10, version); }
    Builder& SetCpuName(const std::string& name) { return Body(11, name); }
    Builder& SetAndroidApiLevel(uint32_t level) { return Body(12, level); }
    Builder& SetManufacturer(const std::string& name) { return Body(13, name); }
  };
};

// A damaged group gives nothing. An absent one gives the defaults, except for the QoS and base groups.
class QueryConfigResponse : public MessageReader {
 public:
  std::optional<LogUploadConfig> GetLogUploadConfig() const;
  std::optional<mistra::ServerAudioPlayConfig> GetAudioPlayConfig() const;
  // Not optional, unlike the other getters: a group that is absent or damaged leaves its part at
  // the defaults.
  mistra::ServerVideoConfig GetVideoConfig() const;
  std::optional<mistra::ServerAudioConfig> GetAudioConfig() const;
  std::optional<ServerQosConfig> GetQosConfig() const;
  // Also gives nothing when the group is there but lacks its one value.
  std::optional<mistra::ServerBaseConfig> GetBaseConfig() const;
  std::optional<ServerStreamEncodeConfig> GetStreamEncodeConfig() const;

 private:
  // `field` is the number of the group, and `read` fills a default-made record from it. As `read`
  // is a plain function pointer, a lambda passed for it can't capture anything.
  template <class Config>
  std::optional<Config> ReadGroup(int field, void (*read)(const pb::PbBase&, Config&)) const;
};

}  // namespace wavo
