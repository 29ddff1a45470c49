#include "rtc/quic/nimbo/live/quic_statistics.h"

#include <fmt/format.h>

namespace nimbo {

std::string __ConvertQuicConnStats2OStream(const platform::quic::ConnectionStats& stats) {
  return fmt::format(
      "{{byts_sent:{} byts_recv:{} pkts_sent:{} pkts_recv:{} pkts_discard:{} pkts_retransmit:{} "
      "pkts_spurious_retransmit:{} pkts_lost:{} pkts_drop:{} tlp_cnt:{} rto_cnt:{} min_rtt_us:{} srtt_us:{} "
      "crypto_retransmit_cnt:{} estimate_bandwidth:{} block_frame_recv:{} block_frame_sent:{}}}",
      stats.bytes_sent, stats.bytes_received, stats.packets_sent, stats.packets_received, 0, 0, 0, 0,
      stats.packets_dropped, 0, 0, stats.min_rtt.count(), stats.smoothed_rtt.count(), 0,
      fmt::format("{:.2f} Mbits/s", static_cast<double>(stats.bandwidth) * 8 / 1e6), 0, 0);
}

}  // namespace nimbo
