#pragma once

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/rtp/codec.h"
#include "platform/rtp/rtp_packet.h"

namespace platform::rtp {

// Takes every datagram that is not STUN.
class PacketRouter {
 public:
  virtual void OnPacketReceived(std::span<const uint8_t> packet, task::TimePoint arrival) = 0;

 protected:
  ~PacketRouter() = default;
};

class RtpPacketSink {
 public:
  virtual void OnRtpPacket(const RtpPacket& packet) = 0;

 protected:
  ~RtpPacketSink() = default;
};

// RTP and RTCP on one port: RTCP goes to its receiver, RTP to the sink registered for its SSRC, or for the media id
// that its header extension names. Network thread.
class RtpTransport : public PacketRouter {
 public:
  class RtcpPacketReceiver {
   public:
    // `packet_time_us` is the arrival on the monotonic clock.
    virtual void OnRtcpPacketReceived(std::span<const uint8_t> packet, int64_t packet_time_us) = 0;

   protected:
    ~RtcpPacketReceiver() = default;
  };
  struct Criteria {
    std::string mid;
    std::set<uint32_t> ssrcs;
  };

  explicit RtpTransport(RtcpPacketReceiver* rtcp_receiver) : rtcp_receiver_(rtcp_receiver) {}

  void OnPacketReceived(std::span<const uint8_t> packet, task::TimePoint arrival) override;
  void UpdateRtpHeaderExtensionMap(const std::vector<HeaderExtension>& extensions);
  bool RegisterRtpDemuxerSink(const Criteria& criteria, RtpPacketSink* sink);
  void UnregisterRtpDemuxerSink(RtpPacketSink* sink);

  uint64_t unroutable() const { return unroutable_; }

 private:
  RtcpPacketReceiver* const rtcp_receiver_;
  std::map<uint32_t, RtpPacketSink*> by_ssrc_;
  std::map<std::string, RtpPacketSink*> by_mid_;
  int mid_extension_id_ = 0;
  uint64_t unroutable_ = 0;
};

inline constexpr char kMidUri[] = "urn:ietf:params:rtp-hdrext:sdes:mid";

}  // namespace platform::rtp
