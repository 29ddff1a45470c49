#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace wavo {

// Counts what arrived, what was recovered and what stayed lost of one stream, window by window. A closed window still
// takes late packets, and is the one that is evaluated. Any thread.
class PacketRecvStatistics {
 public:
  struct Stats {
    int32_t expected = 0;
    int32_t fec_recovered = 0;
    int32_t arq_recovered = 0;
    int32_t lost = 0;
    int32_t lost_after_recovery = 0;
    int32_t received = 0;
  };

  explicit PacketRecvStatistics(int64_t window_ms) : window_ms_(window_ms) {}

  void AddRawReceivedPacket(uint32_t sequence);
  void AddFecRecoveredPacket(uint32_t sequence);
  void AddArqRecoveredPacket(uint32_t sequence);
  Stats GetStats();

 private:
  using Window = std::set<int64_t>;
  using Recoveries = std::map<int64_t, int64_t>;  // Sequence to time.

  int64_t Unwrap(uint32_t sequence);
  void Update(int64_t now);
  void Evaluate(Window& window, int64_t now);

  const int64_t window_ms_;
  std::mutex mutex_;
  std::optional<int64_t> last_sequence_;
  Window current_;
  Window previous_;
  Recoveries fec_recovered_;
  Recoveries arq_recovered_;
  Stats stats_;
  int64_t stats_time_ = 0;
  int64_t window_start_ = 0;
  int64_t first_packet_time_ = 0;
  bool first_window_ = true;
};

}  // namespace wavo
