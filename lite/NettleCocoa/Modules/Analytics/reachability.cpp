#include "lite/NettleCocoa/Modules/Analytics/reachability.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "lite/NettleCocoa/constants.h"
#include "platform/base/descriptor.h"
#include "platform/system/settings.h"

namespace nettle {
namespace {

// Rechecked at least this often, for changes the kernel does not announce (a name that resolves again).
constexpr int kRecheckMs = 30000;

std::string HostOf(const std::string& url) {
  const size_t start = url.find("://");
  std::string rest = url.substr(start == std::string::npos ? 0 : start + 3);
  const size_t end = rest.find_first_of(":/?");
  return end == std::string::npos ? rest : rest.substr(0, end);
}

// Whether the kernel has a route to the host: a datagram socket is connected, which sends nothing.
bool HasRouteTo(std::string host) {
  const platform::system::NetworkSettings network = platform::system::GetNetworkSettings();
  if (!network.proxy_host.empty()) host = network.proxy_host;
  if (const auto mapped = network.hosts.find(host); mapped != network.hosts.end()) host = mapped->second;
  addrinfo hints{};
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), "443", &hints, &found) != 0) return false;
  bool routed = false;
  for (const addrinfo* address = found; address && !routed; address = address->ai_next) {
    platform::UniqueFd fd(socket(address->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    routed =
        fd && platform::RetryOnInterrupt([&] { return connect(fd.get(), address->ai_addr, address->ai_addrlen); }) == 0;
  }
  freeaddrinfo(found);
  return routed;
}

}  // namespace

BghReachability& BghReachability::sharedReachability() {
  static BghReachability* monitor = new BghReachability;
  return *monitor;
}

BghReachability::BghReachability() : BghAbstractModule("BghReachability") {
  std::call_once(started_, [this] { std::thread([this] { Watch(); }).detach(); });
}

uint64_t BghReachability::stateForFlags(uint32_t flags) {
  if (!(flags & kReachable)) return 1;
  if (!(flags & kConnectionRequired)) return 2;
  const bool automatic = flags & (kConnectionOnTraffic | kConnectionOnDemand);
  return automatic && !(flags & kInterventionRequired) ? 2 : 1;
}

bool BghReachability::enableModule() {
  setEnable(true);
  return true;
}

bool BghReachability::disableModule() {
  setEnable(false);
  return true;
}

uint64_t BghReachability::currentState() const { return did_inited_ ? stateForFlags(flags_) : 0; }

void BghReachability::refresh() { setFlags(HasRouteTo(HostOf(QorraTLSRequestUrl())) ? kReachable : 0); }

void BghReachability::setFlags(uint32_t flags) {
  flags_ = flags;
  did_inited_ = true;
  std::vector<std::shared_ptr<BghReachabilitySubscription>> listeners;
  {
    const std::lock_guard lock(listeners_lock_);
    std::erase_if(listeners_, [](const auto& listener) { return listener.expired(); });
    for (const auto& listener : listeners_) {
      if (auto alive = listener.lock()) listeners.push_back(std::move(alive));
    }
  }
  const uint64_t state = stateForFlags(flags);
  for (const auto& listener : listeners) listener->reachability(*this, state);
}

void BghReachability::addSubscriber(const std::shared_ptr<BghReachabilitySubscription>& subscriber) {
  const std::lock_guard lock(listeners_lock_);
  listeners_.push_back(subscriber);
}

void BghReachability::removeSubscriber(const BghReachabilitySubscription* subscriber) {
  const std::lock_guard lock(listeners_lock_);
  std::erase_if(listeners_, [&](const auto& listener) {
    const auto alive = listener.lock();
    return !alive || alive.get() == subscriber;
  });
}

void BghReachability::removeAllSubscribers() {
  const std::lock_guard lock(listeners_lock_);
  listeners_.clear();
}

void BghReachability::Watch() {
  pthread_setname_np(pthread_self(), "nettle-reach");
  platform::UniqueFd netlink(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
  if (netlink) {
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (bind(netlink.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) netlink.Reset();
  }
  if (!netlink) NettleLog(LogLevel::kDebug, "Unable to start listening for network connectivity status.");
  for (;;) {
    refresh();
    pollfd request{netlink.get(), POLLIN, 0};
    if (platform::RetryOnInterrupt([&] { return poll(&request, netlink ? 1 : 0, kRecheckMs); }) > 0) {
      char drained[8192];
      while (recv(netlink.get(), drained, sizeof drained, MSG_DONTWAIT) > 0) {
      }
    }
  }
}

}  // namespace nettle
