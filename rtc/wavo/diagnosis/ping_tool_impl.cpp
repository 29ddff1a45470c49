#include "rtc/wavo/diagnosis/ping_tool_impl.h"

#include <algorithm>

#include "platform/base/byte_io.h"
#include "platform/net/resolver.h"
#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/mistra_base/log/log.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

constexpr uint16_t kGatewayId = 1024;
constexpr auto kGatewayInterval = 2s;
constexpr auto kResultLifetime = 3s;
constexpr auto kWaitForLastReplies = 2s;
constexpr auto kListPingMargin = 100ms;
constexpr int kRequestsPerTick = 4;

constexpr uint8_t kEchoReply = 0;
constexpr uint8_t kEchoRequest = 8;
constexpr size_t kIpHeaderSize = 20;
constexpr size_t kIcmpHeaderSize = 8;
constexpr size_t kChecksumOffset = 2;

PingPolicy WithDefaults(PingPolicy policy) {
  constexpr uint32_t kSmallestPacket = 12;
  constexpr uint32_t kLargestPacket = 65508;
  policy.packet_size = std::clamp(policy.packet_size == 0 ? 1400 : policy.packet_size, kSmallestPacket, kLargestPacket);
  if (policy.interval_ms == 0) policy.interval_ms = 1000;
  if (policy.count == 0) policy.count = 10;
  policy.period_ms = std::max(policy.period_ms, 30'000u);
  return policy;
}

// The data repeats the id, because the system may replace the one in the header.
platform::Bytes PacketICMPMessage(uint16_t id, uint16_t sequence, size_t data_size) {
  platform::ByteWriter writer(std::endian::little);
  platform::Bytes message =
      writer.U8(kEchoRequest).U8(0).U16(0).U16(id).U16(sequence).U16(id).U64(task::NowUs()).Take();
  message.resize(kIcmpHeaderSize + data_size, 'X');
  const uint16_t checksum = net::InternetChecksum(message);
  message[kChecksumOffset] = checksum >> 8;
  message[kChecksumOffset + 1] = checksum & 0xFF;
  return message;
}

struct EchoReply {
  uint16_t id;
  uint16_t sequence;
  uint16_t id_copy;
  uint64_t sent_us;
};

std::optional<EchoReply> ReadEchoReply(ByteSpan packet) {
  platform::ByteReader reader(packet, std::endian::little);
  reader.Skip(kIpHeaderSize);
  const uint8_t type = reader.U8();
  reader.Skip(3);  // Code and checksum.
  const EchoReply reply{reader.U16(), reader.U16(), reader.U16(), reader.U64()};
  return reader.ok() && type == kEchoReply ? std::optional(reply) : std::nullopt;
}

}  // namespace

PingToolImpl* PingToolImpl::GetInstance() {
  static auto* const tool =
      new PingToolImpl({.make_socket = [](auto* client) { return std::make_unique<IcmpPacketSocket>(client); },
                        .get_gateway = &mistra::GatewayGetter::GetGateway});
  return tool;
}

PingToolImpl::PingToolImpl(Network network)
    : network_(std::move(network)),
      policy_(WithDefaults({.addresses = mistra::EnvironmentConfig::GetInstance()->GetPingEnvInfo().ip_list})),
      last_id_(kGatewayId) {}

void PingToolImpl::Init() {
  std::lock_guard lock(lifecycle_mutex_);
  if (init_count_++ > 0) return;
  thread_.emplace("WAVO_PingThread").Post([this] {
    socket_ = network_.make_socket(this);
    socket_->Init();
  });
}

void PingToolImpl::Terminate() {
  std::lock_guard lock(lifecycle_mutex_);
  if (init_count_ == 0 || --init_count_ > 0) return;
  thread_->Post([this] {
    if (std::exchange(start_count_, 0) > 0) StopEverything();
    socket_.reset();
  });
  thread_.reset();
}

void PingToolImpl::Post(task::Task task) {
  std::lock_guard lock(lifecycle_mutex_);
  if (thread_) thread_->Post(std::move(task));
}

void PingToolImpl::Start() {
  Post([this] {
    if (++start_count_ == 1) MakeListTasks();
  });
}

void PingToolImpl::Stop() {
  Post([this] {
    if (start_count_ > 0 && --start_count_ == 0) StopEverything();
  });
}

void PingToolImpl::SetPingPolicy(const PingPolicy& policy) {
  Post([this, policy] {
    if (start_count_ > 0 && !std::exchange(policy_applied_, true)) ApplyPolicy(policy);
  });
}

void PingToolImpl::SetDefaultPingIpList(const std::vector<std::string>& addresses) {
  Post([this, addresses] { policy_.addresses = addresses; });
}

void PingToolImpl::SignalTimeOut() {
  Post([this] {
    if (!list_ping_running_ && (policy_.flags & PingPolicy::kListOnTimeout)) StartListPing();
  });
}

void PingToolImpl::RequestPingFromServer() {
  Post([this] {
    if (!list_ping_running_ && policy_.flags != 0) StartListPing();
  });
}

void PingToolImpl::UpdateNetworkQuality(uint32_t quality) {
  Post([this, quality] {
    if (list_ping_running_ || !(policy_.flags & PingPolicy::kListOnPoorQuality) || HasGatewayAnsweredLately()) return;
    if (quality < policy_.quality_threshold) {
      poor_quality_count_ = 0;
    } else if (++poor_quality_count_ >= policy_.poor_quality_count) {
      poor_quality_count_ = 0;
      StartListPing();
    }
  });
}

uint32_t PingToolImpl::RecentRtt(const Measurement& measurement) {
  std::lock_guard lock(results_mutex_);
  return task::Now() - measurement.time < kResultLifetime ? measurement.rtt_ms : 0;
}

void PingToolImpl::Record(Measurement& into, const Measurement& measurement) {
  std::lock_guard lock(results_mutex_);
  into = measurement;
}

bool PingToolImpl::HasGatewayAnsweredLately() {
  std::lock_guard lock(results_mutex_);
  return std::chrono::floor<std::chrono::seconds>(task::Now() - gateway_rtt_.time) <= 10s;
}

void PingToolImpl::ApplyPolicy(const PingPolicy& policy) {
  MISTRA_LOG(kInfo, "Set PingPolicy flag: {}, ip counts: {}", policy.flags, policy.addresses.size());
  auto known_addresses = std::exchange(policy_, WithDefaults(policy)).addresses;
  if (policy_.addresses.empty()) policy_.addresses = std::move(known_addresses);
  MakeListTasks();

  if (!(policy_.flags & PingPolicy::kGateway)) {
    StopPingGateway();
  } else if (!gateway_timer_.IsRunning()) {
    gateway_timer_.StartRepeating(kGatewayInterval, [this] { PingGateway(); });
  }
  if (!(policy_.flags & PingPolicy::kListPeriodically)) {
    StopPeriodicListPings();
  } else if (!list_ping_running_) {
    // With the margin, or every other one would come too soon after the last and be refused.
    period_timer_.StartRepeating(milliseconds(policy_.period_ms) + 2 * kListPingMargin, [this] { StartListPing(); });
  }
}

void PingToolImpl::MakeListTasks() {
  list_tasks_.clear();
  for (const std::string& host : policy_.addresses) {
    last_id_ = last_id_ == UINT16_MAX ? kGatewayId + 1 : last_id_ + 1;
    const auto addresses = net::LookUpHost(host, net::Family::kV4).addresses;
    if (!addresses.empty() && addresses.back().is_v4()) list_tasks_[last_id_].address = addresses.back();
  }
}

void PingToolImpl::StopEverything() {
  policy_applied_ = false;
  StopPingGateway();
  StopListPing();
  StopPeriodicListPings();
}

void PingToolImpl::PingGateway() {
  net::IpAddress gateway;
  if (network_.get_gateway(&gateway) != 0) return;
  if (gateway_task_.address.empty()) {
    MISTRA_LOG(kInfo, "Ping gateway: {}", gateway);
  } else if (gateway_task_.address != gateway) {
    MISTRA_LOG(kInfo, "Ping gateway change from {} to {}", gateway_task_.address, gateway);
  }
  gateway_task_.address = gateway;
  SendEchoRequest(kGatewayId, gateway_task_);
}

void PingToolImpl::StopPingGateway() {
  MISTRA_LOG(kInfo, "Stop ping gateway");
  gateway_timer_.Stop();
  Record(gateway_rtt_, {});
}

void PingToolImpl::StartListPing() {
  if (task::Now() - list_ping_start_ < milliseconds(policy_.period_ms) + kListPingMargin) return;
  list_ping_start_ = task::Now();
  StopListPing();
  gateway_task_.sequence = 0;
  tick_timer_.StartRepeating(milliseconds(policy_.interval_ms), [this] { OnListTick(); });
  list_ping_running_ = true;
}

void PingToolImpl::OnListTick() {
  int requests = 0;
  for (auto& [id, task] : list_tasks_) {
    if (task.sent >= policy_.count) continue;
    SendEchoRequest(id, task);
    if (++requests == kRequestsPerTick) break;
  }
  if (requests == 0) tick_timer_.Start(kWaitForLastReplies, [this] { EndListPing(); });
}

void PingToolImpl::StopListPing() {
  MISTRA_LOG(kInfo, "Stop ping ip list");
  tick_timer_.Stop();
  EndListPing();
}

void PingToolImpl::StopPeriodicListPings() {
  MISTRA_LOG(kInfo, "Stop ping ip list timer");
  period_timer_.Stop();
}

void PingToolImpl::EndListPing() {
  list_ping_running_ = false;
  if (worst_list_rtt_ms_ > 0) Record(list_rtt_, {std::exchange(worst_list_rtt_ms_, 0), task::Now()});
  for (auto& [id, task] : list_tasks_) task = {.address = task.address};
}

void PingToolImpl::SendEchoRequest(uint16_t id, PingTask& task) {
  ++task.sent;
  if (socket_) socket_->SendTo(PacketICMPMessage(id, ++task.sequence, policy_.packet_size), task.address);
}

PingToolImpl::PingTask* PingToolImpl::FindTask(uint16_t id) {
  if (id == kGatewayId) return &gateway_task_;
  const auto found = list_tasks_.find(id);
  return found == list_tasks_.end() ? nullptr : &found->second;
}

void PingToolImpl::OnPacketReceived(ByteSpan packet, const net::IpAddress& sender) {
  const auto reply = ReadEchoReply(packet);
  if (!reply) return;
  PingTask* asker = FindTask(reply->id);
  if (!asker) asker = FindTask(reply->id_copy);
  if (!asker || sender != asker->address || reply->sequence > asker->sequence) return;

  const uint64_t now_us = task::NowUs();
  const uint32_t rtt_ms = reply->sent_us < now_us ? (now_us - reply->sent_us) / 1000 : 0;
  if (rtt_ms == 0) return;
  if (asker == &gateway_task_) {
    Record(gateway_rtt_, {rtt_ms, task::Now()});
  } else {
    worst_list_rtt_ms_ = std::max(worst_list_rtt_ms_, rtt_ms);
  }
}

}  // namespace wavo
