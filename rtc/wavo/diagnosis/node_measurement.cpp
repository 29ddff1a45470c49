#include "rtc/wavo/diagnosis/node_measurement.h"

#include <algorithm>
#include <cmath>

#include "rtc/mistra_base/log/log.h"
#include "rtc/wavo/records/environment.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using Command = SpeedTestUdtReader::Command;

// Ethernet, IP and UDP headers.
constexpr uint32_t kBytesBelowPayload = 42;

uint32_t Kbps(uint32_t packet_size, uint32_t packets, task::TimePoint first, task::TimePoint last) {
  const int64_t elapsed_ms = (last - first) / 1ms;
  if (first == task::TimePoint() || elapsed_ms <= 0) return SpeedInfo::kNotMeasured;
  return std::min<uint64_t>(uint64_t{packet_size + kBytesBelowPayload} * packets * 8 / elapsed_ms, INT32_MAX);
}

float LossRate(uint32_t received, uint32_t total) { return static_cast<float>(total - received) / total; }

// As signed numbers, so that what was not measured stays so.
void Limit(uint32_t& kbps, int32_t expected) { kbps = std::min(static_cast<int32_t>(kbps), expected); }

}  // namespace

bool NodeMeasurement::IsComplete() const {
  return (echo_count_ == up_total_ || server_up_count_ == up_total_) && down_total_ != 0 &&
         down_received_ == down_total_;
}

uint32_t NodeMeasurement::OnSending() {
  const uint32_t sequence = sent() + 1;
  send_times_[sequence] = task::Now();
  return sequence;
}

void NodeMeasurement::OnResponse(const SpeedTestUdtReader::SpeedTestResponse& response) {
  const task::TimePoint now = task::Now();
  if (response.server_up_kbps) server_up_kbps_ = *response.server_up_kbps;
  switch (response.command) {
    case Command::kEcho:
      if (response.count == 0) {
        cancelled_ = true;
        break;
      }
      ++echo_count_;
      last_echo_ = now;
      if (const auto sent = send_times_.find(response.sequence); sent != send_times_.end())
        rtt_sum_ += now - sent->second;
      break;
    case Command::kDownstream:
      if (response.server_up_kbps) {
        server_up_count_ = response.count;
        if (first_down_ == task::TimePoint()) first_down_ = now;
      }
      ++down_received_;
      last_down_ = now;
      down_total_ = response.downstream_total;
      down_packet_size_ = response.size;
      deadline_ = std::max(deadline_, now + response.wait_extension_ms * 1ms);
      break;
    case Command::kUpstreamReport:
      server_up_count_ = response.count;
      break;
  }
}

SpeedInfo NodeMeasurement::Result(const IpListResponse& plan, const SpeedTestParams& params) const {
  SpeedInfo result{.ip = plan.nodes[index_ - 1].ip};
  const platform::Status measured = MeasureLoss(result);
  result.success = measured.ok();
  result.error_message = measured ? "Test finished." : measured.error();
  if (measured) {
    result.rtt = (echo_count_ > 0 ? rtt_sum_ / echo_count_ : plan.timeout) / 1ms;
    const uint32_t loss_percent = std::lround(100 * std::max(result.up_lost_rate, result.down_lost_rate));
    result.quality = NetworkQualityIndicator{.rtt = result.rtt, .loss = loss_percent}.GetQuality();
    if (params.bandwidth_mode) MeasureBandwidth(result, plan.packet_length, params);
  }
  Limit(result.available_up_bandwidth, params.expected_up_kbps);
  Limit(result.available_down_bandwidth, params.expected_down_kbps);
  return result;
}

platform::Status NodeMeasurement::MeasureLoss(SpeedInfo& result) const {
  using platform::Failure;
  if (cancelled_) return Failure{"Server load is too high, test canceled."};
  if (down_total_ == 0) {
    result.down_lost_rate = 1;
    return Failure{"Didn't receive server downstream packet, test failed."};
  }
  if (down_received_ > down_total_) {
    MISTRA_LOG(kWarning, "index: {}. Client received more packet: {} than expected: {}", index_, down_received_,
               down_total_);
  } else {
    result.down_lost_rate = LossRate(down_received_, down_total_);
  }

  if (up_total_ == 0) {
    result.up_lost_rate = 1;
    return Failure{"UpTotal is zero, test failed."};
  }
  if (const uint32_t counted = std::max(echo_count_, server_up_count_); counted > up_total_) {
    MISTRA_LOG(kWarning, "index: {}. Server received more packet: {} than expected: {}", index_, counted, up_total_);
  } else {
    result.up_lost_rate = LossRate(up_received(), up_total_);
  }
  return {};
}

void NodeMeasurement::MeasureBandwidth(SpeedInfo& result, uint32_t packet_length, const SpeedTestParams& params) const {
  if (params.expected_up_kbps > 0 && !send_times_.empty()) {
    result.available_up_bandwidth = server_up_kbps_ != 0
                                        ? server_up_kbps_
                                        : Kbps(packet_length, up_received(), send_times_.begin()->second, last_echo_);
  }
  if (params.expected_down_kbps > 0) {
    result.available_down_bandwidth = Kbps(down_packet_size_, down_received_, first_down_, last_down_);
  }
}

SpeedInfo BestSpeedInfo(const std::vector<SpeedInfo>& results) {
  const auto bandwidth = [](const SpeedInfo& info) -> double {
    return info.available_up_bandwidth + info.available_down_bandwidth;
  };
  const SpeedInfo* best = &results.front();
  for (const SpeedInfo& other : results) {
    if (!other.success) continue;
    // A lower quality number is the better one.
    const bool much_wider = bandwidth(other) * 0.9 > bandwidth(*best) && other.quality < best->quality + 3;
    const bool about_as_wide_and_better = bandwidth(other) * 1.1 > bandwidth(*best) && other.quality < best->quality;
    const bool wider_and_as_good = bandwidth(other) > bandwidth(*best) && other.quality == best->quality;
    if (!best->success || much_wider || about_as_wide_and_better || wider_and_as_good) best = &other;
  }
  return *best;
}

}  // namespace wavo
