#pragma once

#include "rtc/wavo/protocol/request.h"
#include "rtc/wavo/records/events.h"
#include "rtc/wavo/stats/stats_reports.h"

namespace wavo {

struct StatsReportRequest {
  class Builder : public RequestBuilderBase<Builder> {
   public:
    Builder() : RequestBuilderBase(kCmdStatsReport) {}

    Builder& SetSdkVersion(const std::string& version) { return Body(1, version); }
    Builder& SetSamplingTime(uint64_t ntp_ms) { return Body(3, ntp_ms); }
    Builder& SetUserId(const std::string& id) { return Keep(user_id_, id); }
    Builder& SetDeviceInfo(const DeviceInfoReport& device) { return Body(5, device); }
    Builder& SetLocalChannelStats(const std::optional<LocalChannelStatsReport>& report);
    Builder& SetRemoteChannelStats(std::span<const RemoteChannelStatsReport> reports);
    Builder& SetEventMessage(const std::vector<EventReport>& events);
    Builder& SetAccessServerIp(const std::string& address) { return Body(9, address); }
    Builder& SetClientIp(const std::string& address) { return Body(10, address); }
    Builder& SetStrRoomId(const std::string& id) { return Body(11, id); }
    SignalRequestBase Build();

   private:
    std::string user_id_;
  };
};

// The manager acts on none of these.
class StatsReportResponse : public BodyReader {
 public:
  StatsReportResponse() : BodyReader(BodyFieldOf(kCmdStatsReport)) {}

  uint64_t GetServerTimestamp() const { return U64(1); }
  uint32_t GetReportInterval() const { return U32(2); }
  uint32_t GetVideoFreezeInterval() const { return U32(3); }
};

}  // namespace wavo
