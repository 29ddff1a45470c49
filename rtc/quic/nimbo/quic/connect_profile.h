#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>

namespace nimbo {

// The record of one QUIC connection: when its connect ran, how it closed, which address it used, and what the
// connection debugger counted. Times are monotonic milliseconds.
struct ConnectProfile {
  int64_t start_time = 0;
  int64_t end_time = 0;
  int64_t conn_close_time = 0;  // 0 while open.
  int conn_errcode = 0;
  int conn_close_reason = 0;
  int data_pending_nums = 0;
  std::string host;
  std::string ip;
  uint16_t port = 0;
  int quic_version = 0;
  int total_ping_nums = 0;
  int total_packets_nums = 0;
  int total_lost_packets_nums = 0;
  int public_rest_packet_nums = 0;
  int64_t latest_rtt = 0;
  std::string rtt_list;
  // Where the debugger writes RTT values; rtt_list is taken from it.
  std::ostringstream rtt_stream;

  ConnectProfile() = default;
  ConnectProfile(const ConnectProfile& other) { *this = other; }
  ConnectProfile& operator=(const ConnectProfile& other);

  void ReportMap(std::map<std::string, std::string>& report) const;
};

}  // namespace nimbo
