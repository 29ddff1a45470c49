#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/mistra_base/stats/rate_statistics.h"
#include "rtc/wavo/protocol/packet.h"
#include "rtc/wavo/records/users.h"
#include "rtc/wavo/video/packet_group.h"

namespace wavo {

// Turns one remote stream's packets back into frames. On the channel's runner, except GetStats.
class VideoDepacketizer {
 public:
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnSeqRecoveredByFec(const std::vector<uint32_t>& sequences) = 0;
  };

  struct Stats {
    uint32_t frame_rate = 0;
    uint32_t fec_percent = 0;
  };

  VideoDepacketizer(Client* client, ChannelId id, std::shared_ptr<mistra::OnlineLogger> logger)
      : client_(client), id_(std::move(id)), logger_(std::move(logger)) {}

  // The frame that this packet completes. Its `header_tag` is the sequence of its first packet.
  std::optional<VideoFrame> AssembleFrame(const CopyOnWriteBuffer& payload, task::TimePoint arrival,
                                          const PacketInfo& info);
  // Forgets what began five seconds ago or more.
  void CleanupObsoleteCache();
  void Reset() { slices_.clear(); }
  Stats GetStats();
  std::string ToString() const { return logger_->ToString() + id_.ToString(); }

 private:
  // Collecting, then whole and waiting for the frame's other slices, then only remembered.
  struct Slice {
    task::TimePoint created = task::Now();
    std::optional<PacketGroup> group;
    std::optional<VideoFrame> whole;
  };

  std::optional<VideoFrame> TakeFrame(FrameInfo key);

  Client* const client_;
  const ChannelId id_;
  const std::shared_ptr<mistra::OnlineLogger> logger_;
  RsFec fec_{false};
  std::map<FrameInfo, Slice> slices_;

  std::mutex stats_mutex_;
  mistra::RateStatistics frame_rate_{1000, 1000};
  uint32_t fec_percent_ = 0;
};

}  // namespace wavo
