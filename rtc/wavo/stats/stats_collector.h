#pragma once

#include <functional>

#include "rtc/wavo/loggable.h"
#include "rtc/wavo/protocol/heartbeat_messages.h"
#include "rtc/wavo/stats/room_stats.h"
#include "rtc/wavo/stats/stats_reports.h"

namespace wavo {

// 0 when nothing was expected, or more was received.
uint32_t LossPercent(uint32_t expected, uint32_t received);

// Turns what the channels and the link have measured into what the room reports. Signal thread.
class StatsCollector final : public Loggable {
 public:
  // Everything that is known at one heartbeat.
  struct Sample {
    std::vector<LocalChannelStats> local;
    std::vector<RemoteChannelStats> remote;
    uint32_t send_rate = 0;
    uint32_t receive_rate = 0;
    uint64_t bytes_sent = 0;
    uint64_t bytes_received = 0;
    uint32_t estimated_bandwidth = 0;
    uint32_t rtt = 0;
    uint32_t uplink_loss = 0;
    uint32_t gateway_rtt = 0;
    uint32_t ip_list_rtt = 0;
    NetworkQualityIndicator quality;
    ControlOptions control;
    RoomUserInfo self;
    std::string access_server;
    AudioDeviceStats devices;  // Reading them resets them, so only the samples for full reports hold them.
    std::function<std::string(uint64_t tiny_id)> user_id_of;
  };

  struct StatsForHeartbeat {
    NetStats net;
    BandwidthStats bandwidth;
    SysLoadStats load;
    std::optional<AudioStats> audio;
    std::vector<VideoStats> video;
  };

  explicit StatsCollector(std::string name) : name_(std::move(name)) {}

  static StatsForHeartbeat GetStatsForHeartbeat(const Sample& sample);
  static std::optional<LocalChannelStatsReport> GetLocalChannelStatsReport(const Sample& sample);
  // One per user.
  std::vector<RemoteChannelStatsReport> GetRemoteChannelStatsReport(const Sample& sample) const;
  static WavoStats GetWavoStats(const Sample& sample, const std::optional<LocalChannelStatsReport>& local_report,
                                const std::vector<RemoteChannelStatsReport>& remote_reports);
  // The local user comes first.
  static std::vector<WavoQualityInfo> GetWavoQualityInfo(const Sample& sample,
                                                         const std::vector<WavoRemoteStats>& remote);
  static RoomStats GetRoomStats(const Sample& sample);
  bool IsLowPerformance() const;

  void SetAppStage(bool in_background);
  void JoinRoomSuccess();
  std::string ToString() const override { return name_; }

 private:
  VideoStatsReport FillRemoteVideoStats(const RemoteChannelStats& stats) const;
  bool FreezesAreOurs(const RemoteChannelStats& stats) const;

  const std::string name_;
  bool in_background_ = false;
  int64_t foreground_since_ms_ = 0;
  int64_t joined_ms_ = 0;
};

}  // namespace wavo
