#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "rtc/mistra_base/stats/rate_limiter.h"
#include "rtc/wavo/udt/udt_packetizer.h"

namespace wavo {

// Keeps a channel's unsealed raw packets for some seconds, and decides which may be sent again within its
// retransmission budget. One thread at a time.
class UdtPacketHistory {
 public:
  enum class ResendState { kNone, kResent, kRefused };

  struct StoredPacket {
    std::optional<UdtPacketizer> packet;  // Present in all that is handed out.
    udt::PacketPriority priority = udt::PacketPriority::kLow;
    task::TimePoint time;
    ResendState state = ResendState::kNone;
  };

  struct Result {
    std::vector<StoredPacket> packets;
    std::vector<uint32_t> too_old;
  };

  // A larger step between two packets, or a step back, starts the store afresh.
  static constexpr uint32_t kMaxSequnceDiff = 1000;

  explicit UdtPacketHistory(bool is_audio);

  void SetRtt(uint32_t rtt_ms) { rtt_ms_ = rtt_ms; }
  void SetStorageEnabled(bool enabled);
  void SetArqRate(uint32_t bits_per_second);
  void SetHighPriorityPacketExtraArqRate(uint32_t bits_per_second) { extra_arq_rate_ = bits_per_second; }
  void UpdateLoss(int32_t percent) { loss_ = percent; }
  void SetCacheDuration(uint32_t ms);

  void PutPacket(UdtPacketizer packet, udt::PacketPriority priority, task::TimePoint time);
  Result GetPackets(const std::vector<uint32_t>& sequences);
  // Outside the budget.
  std::optional<StoredPacket> GetPackets(uint32_t sequence) const;
  // The listed packets first, then by priority and the newest first.
  std::vector<StoredPacket> GetPacketsForPadding(const std::vector<uint32_t>& sequences, size_t budget_bytes,
                                                 uint32_t max_age_ms) const;
  // Bit/s of retransmissions.
  uint32_t GetStats();

 private:
  static constexpr uint32_t kDefaultArqRate = 102400;
  static constexpr uint32_t kMinCacheMs = 2000;
  static constexpr int64_t kRateWindowMs = 1000;

  int32_t IndexOf(uint32_t sequence) const;
  bool Holds(int32_t index) const;
  void Cull();
  bool Admit(int32_t index);
  bool AdmitAudio(const StoredPacket& stored);
  bool AdmitVideo(StoredPacket& stored);
  bool AdmitOverBudget(const StoredPacket& stored);
  void RepeatImportantPackets(const std::vector<uint32_t>& sequences, Result& result);

  const bool is_audio_;
  uint32_t rtt_ms_ = 0;
  int32_t loss_ = 0;
  uint32_t cache_ms_ = kMinCacheMs;
  uint32_t arq_rate_ = kDefaultArqRate;
  uint32_t extra_arq_rate_ = 0;

  std::deque<StoredPacket> packets_;            // By sequence, with empty slots for gaps. Both ends hold a packet.
  std::optional<mistra::RateLimiter> limiter_;  // Present while storage is on.
  mistra::RateStatistics sent_{kRateWindowMs, mistra::RateStatistics::kBpsScale};
  mistra::RateStatistics extra_sent_{kRateWindowMs, mistra::RateStatistics::kBpsScale};
  std::optional<task::TimePoint> last_overflow_;
  std::optional<task::TimePoint> last_high_priority_overflow_;
};

}  // namespace wavo
