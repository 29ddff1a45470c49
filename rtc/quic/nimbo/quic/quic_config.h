#pragma once

#include <cstdint>

#include "rtc/quic/nimbo/quic/quic_tag.h"

namespace nimbo {

// What a connection is configured with.
struct QuicConfig {
  QuicTagVector connection_options;         // Sent to the server.
  QuicTagVector client_connection_options;  // Used by this side.
  int max_undecryptable_packets = 10;
  uint64_t initial_session_flow_control_window = 16 << 10;
  uint64_t initial_stream_flow_control_window = 16 << 10;
  int bytes_for_connection_id = 8;
  int max_time_before_crypto_handshake_seconds = 8;
  int max_idle_time_before_crypto_handshake_seconds = 4;
  int idle_network_timeout_seconds = 240;
  bool force_hol_blocking = false;
};

QuicConfig InitializeQuicConfig(const QuicTagVector& connection_options);

}  // namespace nimbo
