/*
 * Sorts the connection's events into two places. Counts, version and round-trip times go straight
 * into the caller's profile, while bandwidth and bytes in flight stay in this object and are read
 * through its getters. The handlers don't depend on each other, so they may be called in any
 * order.
 */
#pragma once

#include <cstdint>

#include "rtc/quic/nimbo/quic/connect_profile.h"
#include "rtc/quic/nimbo/quic/quic_config.h"

namespace nimbo {

// Counts what happens on a session's connection into the session's profile and keeps the latest bandwidth figures.
// Network thread.
class QuicNimboConnectionDebugger {
 public:
  // Keeps a reference and no copy, so the profile must outlive this object.
  explicit QuicNimboConnectionDebugger(ConnectProfile& profile) : profile_(profile) {}

  void OnPacketSent() { ++profile_.total_packets_nums; }
  void OnPingSent() { ++profile_.total_ping_nums; }
  void OnPacketLoss() { ++profile_.total_lost_packets_nums; }
  void OnPublicResetPacket() { ++profile_.public_rest_packet_nums; }
  void OnSuccessfulVersionNegotiation(int version) { profile_.quic_version = version; }
  void OnRttChanged(int64_t rtt_us);
  // Bytes per second.
  void OnBandWidthEstimate(int64_t estimate, int64_t maximum) {
    sustained_bandwidth_ = estimate;
    max_sustained_bandwidth_ = maximum;
  }
  void OnBytesInflight(uint64_t bytes) { bytes_in_flight_ = bytes; }
  void OnIncorrectConnectionId(uint64_t connection_id);
  void OnSetFromConfig(const QuicConfig& config);

  int64_t sustained_bandwidth() const { return sustained_bandwidth_; }
  int64_t max_sustained_bandwidth() const { return max_sustained_bandwidth_; }
  uint64_t bytes_in_flight() const { return bytes_in_flight_; }

 private:
  ConnectProfile& profile_;
  // These figures read 0 until the first report, and each report overwrites the one before.
  int64_t sustained_bandwidth_ = 0;
  int64_t max_sustained_bandwidth_ = 0;
  uint64_t bytes_in_flight_ = 0;
};

}  // namespace nimbo
