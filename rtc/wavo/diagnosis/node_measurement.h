#pragma once

#include <map>

#include "platform/task/clock.h"
#include "rtc/wavo/diagnosis/speed_test_packets.h"
#include "rtc/wavo/diagnosis/speed_test_plan.h"
#include "rtc/wavo/records/events.h"
#include "rtc/wavo/records/room_params.h"

namespace wavo {

// What has been sent to one node of a speed test and has come back from it.
class NodeMeasurement {
 public:
  NodeMeasurement(uint32_t index, uint32_t packet_count) : index_(index), up_total_(packet_count) {}

  uint32_t sent() const { return send_times_.size(); }
  bool cancelled() const { return cancelled_; }
  // Whether every packet is accounted for.
  bool IsComplete() const;
  // Until when the server has asked to be waited for.
  task::TimePoint deadline() const { return deadline_; }

  // Returns the packet's sequence number.
  uint32_t OnSending();
  void OnResponse(const SpeedTestUdtReader::SpeedTestResponse& response);

  SpeedInfo Result(const IpListResponse& plan, const SpeedTestParams& params) const;

 private:
  platform::Status MeasureLoss(SpeedInfo& result) const;
  void MeasureBandwidth(SpeedInfo& result, uint32_t packet_length, const SpeedTestParams& params) const;
  uint32_t up_received() const { return server_up_count_ != 0 ? server_up_count_ : echo_count_; }

  const uint32_t index_;
  const uint32_t up_total_;
  bool cancelled_ = false;
  task::TimePoint deadline_;

  std::map<uint32_t, task::TimePoint> send_times_;
  uint32_t echo_count_ = 0;
  task::Duration rtt_sum_{};
  task::TimePoint last_echo_;
  uint32_t server_up_count_ = 0;
  uint32_t server_up_kbps_ = 0;

  uint32_t down_received_ = 0;
  uint32_t down_total_ = 0;
  uint32_t down_packet_size_ = 0;
  task::TimePoint first_down_;
  task::TimePoint last_down_;
};

// Prefers more bandwidth, unless it comes with a much worse quality. There is at least one result.
SpeedInfo BestSpeedInfo(const std::vector<SpeedInfo>& results);

}  // namespace wavo
