#include "rtc/wavo/signal/signal_server_resolver.h"

#include "platform/base/text.h"
#include "platform/task/thread_pool.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/socket/address_resolver.h"

namespace wavo {
namespace {

using mistra::EnvironmentConfig;

constexpr auto kRetryInterval = std::chrono::seconds(1);

template <class T>
void AppendIfNew(std::vector<T>& list, const T& item) {
  if (std::ranges::find(list, item) == list.end()) list.push_back(item);
}

// Consecutive servers differ in address and in port, so that one blocked address or port costs only one try.
void PairUp(const std::vector<net::IpAddress>& addresses, const SignalServerResolver::EnvInfo& info,
            TransportProtocol protocol, std::vector<ServerInfo>& servers) {
  const std::vector<int32_t>& ports = protocol == TransportProtocol::kUdp ? info.udp_ports : info.tcp_ports;
  for (size_t pass = 0; pass < ports.size(); ++pass) {
    for (size_t i = 0; i < addresses.size(); ++i) {
      AppendIfNew(servers, {{addresses[i], static_cast<uint16_t>(ports[(pass + i) % ports.size()])}, protocol});
    }
  }
}

}  // namespace

void SignalServerResolver::Initialize() {
  std::lock_guard lock(mutex_);
  if (!runner_) runner_ = task::CreateSerialQueue("WAVO_Resolver");
}

void SignalServerResolver::Terminate() {
  std::unique_lock lock(mutex_);
  const task::RunnerPtr runner = std::move(runner_);
  environment_.reset();
  lock.unlock();
  if (runner) runner->PostAndWait([this] { retry_timer_.Stop(); });
}

void SignalServerResolver::StartResolve(const EnvInfo& info) {
  const auto environment = EnvironmentConfig::GetInstance()->GetEnv();
  std::lock_guard lock(mutex_);
  if (!runner_) return;
  const bool same_ports = info.udp_ports == info_.udp_ports && info.tcp_ports == info_.tcp_ports;
  if (info == info_ && same_ports && environment == environment_) return;
  info_ = info;
  environment_ = environment;
  dns_addresses_.clear();
  runner_->Post([this] { DoStartResolve(); });
}

void SignalServerResolver::DoStartResolve() {
  retry_timer_.StartRepeating(kRetryInterval, [this] { DoResolve(); });
  DoResolve();
}

void SignalServerResolver::DoResolve() {
  std::unique_lock lock(mutex_);
  const std::string host = info_.access_host;
  lock.unlock();
  if (host.empty()) return retry_timer_.Stop();
  MISTRA_LOG(kInfo, "Signal: DNS host: {}", host);
  NotifyObservers(host, mistra::AddressResolver::Resolve(host));
}

void SignalServerResolver::NotifyObservers(const std::string& host, const std::vector<net::IpAddress>& addresses) {
  std::unique_lock lock(mutex_);
  // The environment may have changed during the lookup.
  if (addresses.empty() || host != info_.access_host) return;
  dns_addresses_.clear();
  for (const net::IpAddress& address : addresses) AppendIfNew(dns_addresses_, address);
  for (const net::IpAddress& address : dns_addresses_) MISTRA_LOG(kInfo, "Signal: Server resolved by DNS: {}", address);
  std::vector<ServerInfo> servers;
  PairUp(dns_addresses_, info_, TransportProtocol::kUdp, servers);
  PairUp(dns_addresses_, info_, TransportProtocol::kTcp, servers);
  lock.unlock();
  retry_timer_.Stop();
  observers_.Notify(&Observer::OnAddressResolved, servers);
}

bool SignalServerResolver::IsResolvedLocked() const {
  return !dns_addresses_.empty() && environment_ == EnvironmentConfig::GetInstance()->GetEnv();
}

bool SignalServerResolver::ResolveCompleted() const {
  std::lock_guard lock(mutex_);
  return IsResolvedLocked();
}

std::vector<ServerInfo> SignalServerResolver::GetServers(TransportProtocol protocol,
                                                         const std::optional<std::string>& addresses) const {
  std::vector<std::string> literals;
  const std::string text = addresses.value_or("");
  for (const std::string_view piece : platform::Split(text, ';')) {
    if (const auto literal = platform::Trim(piece); !literal.empty()) literals.emplace_back(literal);
  }

  std::lock_guard lock(mutex_);
  std::vector<net::IpAddress> all;
  for (const std::string& literal : literals.empty() ? info_.access_ip : literals) {
    if (const auto address = net::IpAddress::Parse(literal)) all.push_back(*address);
  }
  if (IsResolvedLocked()) {
    for (const net::IpAddress& address : dns_addresses_) AppendIfNew(all, address);
  }
  std::vector<ServerInfo> servers;
  PairUp(all, info_, protocol, servers);
  return servers;
}

}  // namespace wavo
