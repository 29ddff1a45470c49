#pragma once

#include <optional>
#include <vector>

#include "platform/rtp/codec.h"
#include "platform/rtp/encoded_media.h"
#include "platform/rtp/nack_tracker.h"
#include "platform/rtp/receive_statistics.h"
#include "platform/rtp/rtcp_packets.h"
#include "platform/rtp/rtp_packet.h"
#include "platform/rtp/transport.h"

namespace platform::rtp {

// How a receive stream is set up from the session description.
struct ReceiveConfig {
  uint32_t remote_ssrc = 0;
  uint32_t local_ssrc = 0;
  bool transport_cc = false;
  bool rtcp_xr_rrtr = false;
  task::Duration nack_history{};  // Zero asks for nothing again.
  std::vector<HeaderExtension> extensions;
  Transport* rtcp_send_transport = nullptr;
  PacketObserver* observer = nullptr;  // May be null.
};

// What every receive stream does besides its media: numbers and statistics, loss repair by NACK, receiver reports and
// the round trip. Network thread.
class ReceiveCore {
 public:
  ReceiveCore(const ReceiveConfig& config, int clock_rate);

  // Returns the packet's unwrapped number.
  int64_t OnPacket(const RtpPacket& packet);
  void OnRtcp(const rtcp::Compound& compound);
  // Every few milliseconds: asks again for what is missing and, once a second, reports. Returns the numbers given up.
  std::vector<int64_t> Tick(task::TimePoint now);
  void SendPli();
  int ExtensionId(const char* uri) const;

  uint32_t rtt_ms() const { return rtt_ms_; }
  uint64_t bytes_received() const { return bytes_received_; }
  uint32_t remote_ssrc() const { return config_.remote_ssrc; }

 private:
  void Send(const std::vector<uint8_t>& packet) const;

  const ReceiveConfig config_;
  ReceiveStatistics statistics_;
  std::optional<NackTracker> nack_;
  SequenceUnwrapper unwrapper_;  // When there is no NACK tracker to unwrap.
  uint64_t bytes_received_ = 0;
  uint32_t rtt_ms_ = 0;
  task::TimePoint next_report_{};
  task::TimePoint last_nack_{};
};

}  // namespace platform::rtp
