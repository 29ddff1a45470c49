#include "rtc/mistra_base/data_report/event_4tallyx_channel.h"

#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/mistra_base/data_report/reliable_report_channel_https.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/util/strict_json.h"

namespace mistra {
namespace {

constexpr char kChannelName[] = "https_event_4tallyx";

// 0 for what is absent, no integer or not positive.
uint32_t PositiveInteger(const Json::Value& answer, std::string_view key) {
  return std::max(JsonInteger<int>(answer, key).value_or(0), 0);
}

struct Event4TallyxChannelImpl final : ReliableReportChannel::Delegate {
  Event4TallyxChannelImpl() { channel.Initialize(); }

  void HandleResponse(ByteSpan body, const HttpClient::Headers&) override {
    if (body.empty()) return MISTRA_LOG(kError, "body is empty");
    const auto answer = platform::ParseJsonObject(AsText(body));
    if (!answer) return MISTRA_LOG(kInfo, "response_msg is not json");
    if (platform::JsonString(*answer, "bytes_errinfo") != "success") {
      return MISTRA_LOG(kError, "response_errinfo is not success, response_msg:{}", AsText(body));
    }
    if (const uint32_t interval_ms = PositiveInteger(*answer, "uint32_send_interval"))
      channel.SetResendInterval(interval_ms);
    if (const uint32_t count = PositiveInteger(*answer, "uint32_max_resend_count")) channel.SetMaxResendCount(count);
    if (const uint64_t seconds = PositiveInteger(*answer, "uint32_report_duration")) {
      report_interval_ms = std::min<uint64_t>(seconds * 1000, UINT32_MAX);
    }
  }

  std::atomic<uint32_t> report_interval_ms = 10'000;
  ReliableReportChannelHttps channel{kChannelName, EnvironmentConfig::GetInstance()->GetEvent4TallyxEnvInfo().domain,
                                     /*keep_alive=*/true, /*compress=*/true, this};
};

Event4TallyxChannelImpl& GetImpl() {
  static auto* const impl = new Event4TallyxChannelImpl;
  return *impl;
}

}  // namespace

void Event4TallyxChannel::Initialize() { GetImpl().channel.Initialize(); }

void Event4TallyxChannel::Terminate() { GetImpl().channel.Terminate(); }

void Event4TallyxChannel::SendPacket(ByteSpan packet, bool reliable) { GetImpl().channel.SendPacket(packet, reliable); }

uint32_t Event4TallyxChannel::GetReportInterval() { return GetImpl().report_interval_ms; }

void Event4TallyxChannel::SetServerDomain(std::string url) { GetImpl().channel.SetServerDomain(std::move(url)); }

void Event4TallyxChannel::SetResendInterval(uint32_t interval_ms) { GetImpl().channel.SetResendInterval(interval_ms); }

void Event4TallyxChannel::SetMaxResendCount(uint32_t count) { GetImpl().channel.SetMaxResendCount(count); }

}  // namespace mistra
