/*
 * Builds the requests that start and stop server-side mixing, publishing to the service's own CDN
 * and publishing to a third party's. Most setters write into the protobuf body at once, while
 * those that call Keep only store a value for a later step. The two template bases hold what a
 * start and its stop share, and take the concrete builder as Derived so that a chain can go on
 * from a shared setter to a specific one.
 */
#pragma once

#include "rtc/wavo/protocol/request.h"
#include "rtc/wavo/records/publishing.h"

// Publishing one of the local user's streams to a CDN, and mixing on the server.
namespace wavo {

struct StartMixedTranscodingRequest {
  class Builder : public RequestBuilderBase<Builder> {
   public:
    Builder() : RequestBuilderBase(kCmdStartMix) {}

    // The room of the mixed users who name none. It must come before the configuration.
    Builder& SetStringRoomId(const std::string& id) { return Keep(room_text_, id); }
    Builder& SetMixedTranscodingConfig(const MixedTranscodingConfig& config, const std::string& session_id,
                                       bool is_new);

   private:
    std::string room_text_;
  };
};

struct StopMixedTranscodingRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdStopMix) {}
    Builder& SetMixedTranscodingInfo(const std::string& session_id, bool is_new) {
      return Body(1, GetRequestTime()).Body(2, session_id).Body(3, is_new);
    }
  };
};

// The digest by which the service's CDN knows a big or sub stream; empty for other types.
std::string CdnStreamDigest(const std::string& room_id, const std::string& user_id, StreamType type);

// The digest needs the room, the user and the stream type together, so the setters only keep them
// and Build does the hashing. That lets them be called in any order.
template <class Derived>
class CdnBuilderBase : public RequestBuilderBase<Derived> {
 public:
  Derived& SetUserId(const std::string& id) { return this->Keep(user_id_, id); }
  Derived& SetStringRoomId(const std::string& id) { return this->Keep(room_text_, id); }
  Derived& SetStreamType(StreamType type) { return this->Keep(type_, type); }

  // Adds the time and the digest, then hands over to the base's Build. For a stream that is
  // neither big nor sub the digest is empty, and field 2 is left out.
  SignalRequestBase Build() {
    this->Body(1, GetRequestTime());
    this->BodyUnlessEmpty(2, CdnStreamDigest(room_text_, user_id_, type_));
    return RequestBuilderBase<Derived>::Build();
  }

 protected:
  using RequestBuilderBase<Derived>::RequestBuilderBase;

 private:
  std::string user_id_;
  std::string room_text_;
  // A builder that is given no type computes the digest of the big stream.
  StreamType type_ = StreamType::kBigStream;
};

struct StartPublishCdnRequest {
  struct Builder : CdnBuilderBase<Builder> {
    Builder() : CdnBuilderBase(kCmdStartCdn) {}
    Builder& SetStreamId(const std::string& id) { return Body(3, id); }
    // Hides the base's setter in order to write field 4 as well. It must still call that setter,
    // or the digest would be that of the default type.
    Builder& SetStreamType(StreamType type) {
      return CdnBuilderBase::SetStreamType(type).Body(4, type != StreamType::kBigStream);
    }
  };
};

struct StopPublishCdnRequest {
  struct Builder : CdnBuilderBase<Builder> {
    Builder() : CdnBuilderBase(kCmdStopCdn) {}
  };
};

template <class Derived>
class ThirdPartyCdnBuilderBase : public RequestBuilderBase<Derived> {
 public:
  // Also stamps the request time into the target, so a builder on which this is not called sends
  // none.
  Derived& SetAppId(uint32_t id) {
    Target(5, GetRequestTime());
    return Target(1, id);
  }
  Derived& SetBizid(uint32_t id) { return Target(2, id); }
  Derived& SetUrl(const std::string& url) { return Target(3, url); }
  // Every type but the big stream is sent as "aux".
  Derived& SetStreamType(StreamType type) {
    return Target(4, std::string(type == StreamType::kBigStream ? "main" : "aux"));
  }

 protected:
  using RequestBuilderBase<Derived>::RequestBuilderBase;

  // Writes into the nested target message, whereas Body writes into the request body around it.
  Derived& Target(int field, const auto& value) {
    pb::Set(*target_, field, value);
    return this->self();
  }

 private:
  // The base is constructed before this member, so body_ can be used here. The message is created
  // even if no setter follows.
  const std::shared_ptr<pb::PbBase> target_ = this->body_->SetMessage(1);
};

struct StartPublishThirdPartyCdnRequest {
  struct Builder : ThirdPartyCdnBuilderBase<Builder> {
    Builder() : ThirdPartyCdnBuilderBase(kCmdStartThirdPartyCdn) {}
    Builder& SetStreamId(const std::string& id) { return Target(6, id); }
  };
};

struct StopPublishThirdPartyCdnRequest {
  struct Builder : ThirdPartyCdnBuilderBase<Builder> {
    Builder() : ThirdPartyCdnBuilderBase(kCmdStopThirdPartyCdn) {}
  };
};

}  // namespace wavo
