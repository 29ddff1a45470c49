#include "rtc/quic/nimbo/quic/quic_config.h"

namespace nimbo {

QuicConfig InitializeQuicConfig(const QuicTagVector& connection_options) {
  QuicConfig config;
  config.connection_options = connection_options;
  config.client_connection_options = connection_options;
  return config;
}

}  // namespace nimbo
