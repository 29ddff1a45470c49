/*
 * Measures how far the server's clock is from the local one. Start resolves the addresses, and
 * AskNextServer then sets two timers: one sends a burst of requests, the other evaluates the
 * replies that OnPacketReceived has collected by then. If they agree, the offset is stored and the
 * sync ends; if not, the next address has its turn, until GiveUp reports whether at least a rough
 * offset exists.
 */
#include "rtc/mistra_base/time/ntp_sync.h"

#include <numeric>

#include "platform/base/byte_io.h"
#include "platform/system/settings.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/socket/address_resolver.h"

namespace mistra {
namespace {

constexpr size_t kPasses = 4;
constexpr size_t kBurstSize = 20;
constexpr size_t kMinSamples = 3;
constexpr int64_t kMaxDeviationUs = 30'000;
constexpr uint64_t kMaxRootDispersionMs = 100;
constexpr std::chrono::milliseconds kBurstDelay{30};
constexpr std::chrono::milliseconds kEvaluationDelay{100};

constexpr uint16_t kNtpPort = 123;
constexpr int64_t kSecondsFrom1900To1970 = 2'208'988'800;
constexpr int64_t kUsPerSecond = 1'000'000;
constexpr uint32_t kOneSecondFixedPoint = 1 << 16;

platform::Bytes BuildRequest(int64_t now_us) {
  constexpr uint8_t kVersion4Client = 0x23;
  constexpr uint8_t kPoll = 4;
  constexpr int8_t kPrecision = -6;
  // A 4-byte identifier and three 8-byte timestamps that a client leaves at zero. They bring the
  // packet to 48 bytes.
  constexpr std::array<uint8_t, 28> kUnusedFields{};
  platform::ByteWriter packet;
  packet.U8(kVersion4Client).U8(0).U8(kPoll).U8(kPrecision);
  packet.U32(kOneSecondFixedPoint).U32(kOneSecondFixedPoint).Put(kUnusedFields);
  // Seconds since 1900, then the fraction in units of 2^-32 s: 1.5 s after 1970 becomes
  // 2,208,988,801 and 2^31.
  packet.U32(now_us / kUsPerSecond + kSecondsFrom1900To1970).U32((now_us % kUsPerSecond << 32) / kUsPerSecond);
  return packet.Take();
}

// Negative for a time before 1970.
int64_t ReadTimestamp(platform::ByteReader& reader) {
  const int64_t seconds = reader.U32() - kSecondsFrom1900To1970;
  return seconds * kUsPerSecond + (reader.U32() * kUsPerSecond >> 32);
}

struct Reply {
  uint64_t root_dispersion_ms;
  int64_t originate_us;
  int64_t receive_us;
  int64_t transmit_us;
};

std::optional<Reply> ParseReply(ByteSpan packet) {
  constexpr size_t kHeadAndRootDelaySize = 8;
  constexpr size_t kReferenceSize = 12;
  platform::ByteReader reader(packet);
  Reply reply;
  reader.Skip(kHeadAndRootDelaySize);
  // 16.16 fixed point: 0x8000 is half a second and gives 500. In 32 bits the product could
  // overflow.
  reply.root_dispersion_ms = uint64_t{reader.U32()} * 1000 / kOneSecondFixedPoint;
  reader.Skip(kReferenceSize);
  reply.originate_us = ReadTimestamp(reader);
  reply.receive_us = ReadTimestamp(reader);
  reply.transmit_us = ReadTimestamp(reader);
  // One check after the last field covers a packet that is too short. A stamp left at zero means
  // 1900, so it comes out negative and is refused too.
  if (!reader.ok() || std::min({reply.originate_us, reply.receive_us, reply.transmit_us}) <= 0) return std::nullopt;
  return reply;
}

}  // namespace

std::optional<int64_t> GetResultOffset(const std::vector<int64_t>& offsets_us) {
  // This also keeps the divisor below at 1 or more.
  if (offsets_us.size() < kMinSamples) return std::nullopt;
  const auto [min, max] = std::ranges::minmax(offsets_us);
  const int64_t sum = std::accumulate(offsets_us.begin(), offsets_us.end(), int64_t{0});
  // For 5000, 5100, 5050 and 9000 this is (24,150 - 5000 - 9000) / 2 = 5075.
  const int64_t mean = (sum - min - max) / (std::ssize(offsets_us) - 2);
  for (const int64_t offset : offsets_us) {
    if (offset != min && offset != max && std::abs(offset - mean) >= kMaxDeviationUs) return std::nullopt;
  }
  return mean;
}

void NtpSync::Start() {
  MISTRA_LOG(kInfo, "Start NTP time sync");
  const std::string host = platform::system::SettingString("sdk_time_server", "time.quillon.test");
  const uint16_t port = platform::system::SettingPort("sdk_time_server_port", kNtpPort);
  for (const net::IpAddress& address : AddressResolver::Resolve(host)) servers_.push_back({address, port});
  if (servers_.empty()) {
    MISTRA_LOG(kWarning, "No correct NTP server, NTP time sync failed");
    return on_finished_(NtpService::kNtpSyncFailed);
  }
  start_ms_ = task::NowMs();
  AskNextServer();
}

void NtpSync::AskNextServer() {
  // With two addresses the order is 0, 1, 0, 1 and so on, and it ends after eight bursts.
  if (burst_count_ == kPasses * servers_.size()) return GiveUp();
  const net::EndPoint server = servers_[burst_count_++ % servers_.size()];
  // The channel is made ahead of the burst, which gives a proxy time for its handshake.
  if (channel_family_ != server.address.family()) {
    // The channel is kept while the family stays the same. OnError only resets the family, so a
    // failed channel is replaced here and not destroyed inside its own callback.
    channel_family_ = server.address.family();
    channel_ = std::make_unique<UdpAsyncChannel>(static_cast<Client*>(this));
    channel_->Init({net::IpAddress::Any(server.address.family()), 0});
  }
  // Both timers start now, so the replies have 70 ms from the burst to the evaluation.
  burst_timer_.Start(kBurstDelay, [this, server] { SendBurst(server); });
  evaluation_timer_.Start(kEvaluationDelay, [this] { Evaluate(); });
}

void NtpSync::SendBurst(const net::EndPoint& server) {
  for (size_t i = 0; i < kBurstSize; ++i) channel_->SendTo(BuildRequest(clock_.LocalNowUs()), server);
}

void NtpSync::OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint) {
  const std::optional<Reply> reply = ParseReply(packet);
  if (!reply || std::ranges::count(servers_, from) == 0) return;
  const int64_t now_us = clock_.LocalNowUs();
  // Half the sum cancels the travel time if both ways take equally long. Sent at 1000, received at
  // 6010, answered at 6020 and back at 1050 gives (5010 + 4970) / 2 = 4990.
  const int64_t offset = ((reply->receive_us - reply->originate_us) + (reply->transmit_us - now_us)) / 2;
  // A rough time is better than none.
  if (clock_.offset_us == NtpClock::kNoOffset) clock_.offset_us = offset;

  const bool plausible = reply->root_dispersion_ms <= kMaxRootDispersionMs && now_us >= reply->originate_us &&
                         reply->receive_us <= reply->transmit_us;
  if (plausible && offsets_us_.size() < kBurstSize) offsets_us_.push_back(offset);
}

void NtpSync::Evaluate() {
  // Emptied here, so that the next burst starts without the samples that failed to agree.
  const std::optional<int64_t> offset = GetResultOffset(std::exchange(offsets_us_, {}));
  if (!offset) return AskNextServer();
  clock_.offset_us = *offset;
  MISTRA_LOG(kInfo, "NTP time sync successful, took(ms): {}, success offset(us): {}", task::NowMs() - start_ms_,
             *offset);
  on_finished_(NtpService::kNtpSyncSuccess);
}

// The channel stays open: on a slow line the first reply comes later still, and gives a rough time.
void NtpSync::GiveUp() {
  // The offset may also come from an earlier sync, as the clock outlives this object; then the
  // result is inaccurate and not failed.
  if (clock_.offset_us == NtpClock::kNoOffset) {
    MISTRA_LOG(kInfo, "NTP time sync failed");
    return on_finished_(NtpService::kNtpSyncFailed);
  }
  MISTRA_LOG(kInfo, "NTP time sync finished, but result maybe inaccurate (deviation may be greater than 30ms)");
  on_finished_(NtpService::kNtpSyncInaccurate);
}

}  // namespace mistra
