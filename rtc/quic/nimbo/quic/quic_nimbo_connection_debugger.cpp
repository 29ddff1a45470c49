/*
 * Records round-trip times in the profile and logs connection events. The configuration handler
 * only reports what the option tags ask for and sets nothing itself.
 */
#include "rtc/quic/nimbo/quic/quic_nimbo_connection_debugger.h"

#include "rtc/mistra_base/log/log.h"

namespace nimbo {

void QuicNimboConnectionDebugger::OnRttChanged(int64_t rtt_us) {
  profile_.latest_rtt = rtt_us;
  // The stream keeps growing and the list is rebuilt from all of it: samples 100 and 120 give
  // "100,120,".
  profile_.rtt_stream << rtt_us << ",";
  profile_.rtt_list = profile_.rtt_stream.str();
}

void QuicNimboConnectionDebugger::OnIncorrectConnectionId(uint64_t connection_id) {
  MISTRA_LOG(kInfo, "On Incorrect connection id incoming: {}", connection_id);
}

void QuicNimboConnectionDebugger::OnSetFromConfig(const QuicConfig& config) {
  const QuicTagVector& options = config.client_connection_options;
  MISTRA_LOG(kInfo, "Using congestion control algorithm: kCubicBytes.");
  if (ContainsQuicTag(options, kTBBR)) MISTRA_LOG(kInfo, "Using congestion control algorithm: kBBR.");
  if (ContainsQuicTag(options, kRENO)) {
    // The second tag picks the variant: kRENO with kBYTE logs kRenoBytes, kRENO alone logs kReno.
    if (ContainsQuicTag(options, kBYTE)) {
      MISTRA_LOG(kInfo, "Using congestion control algorithm: kRenoBytes.");
    } else {
      MISTRA_LOG(kInfo, "Using congestion control algorithm: kReno.");
    }
  } else if (ContainsQuicTag(options, kBYTE)) {
    MISTRA_LOG(kInfo, "Using congestion control algorithm: kCubic.");
  }
}

}  // namespace nimbo
