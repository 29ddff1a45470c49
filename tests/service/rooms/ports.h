#pragma once

#include <list>
#include <map>

#include "platform/net/tcp_socket.h"
#include "platform/net/udp_socket.h"
#include "platform/task/weak.h"
#include "tests/service/core/link_shaper.h"
#include "tests/service/local_service.h"

namespace service::rooms {

namespace net = platform::net;
namespace task = platform::task;

// One user's way to the servers and back.
struct Link {
  explicit Link(uint32_t seed) : udp_up(seed), udp_down(seed + 1), tcp_up(seed + 2), tcp_down(seed + 3) {}

  // For both directions. Over TCP a black-out swallows what is sent.
  void SetUdp(const LinkConditions& conditions) {
    udp_up.Set(conditions);
    udp_down.Set(conditions);
  }
  void SetTcp(const LinkConditions& conditions) {
    tcp_up.Set(conditions);
    tcp_down.Set(conditions);
  }

  LinkShaper udp_up, udp_down, tcp_up, tcp_down;
  size_t tcp_write_size = SIZE_MAX;  // Splits what goes down.
};

// Where a packet came from, and the way to answer it.
struct Peer {
  net::EndPoint address;
  bool is_tcp = false;
  std::function<void(const std::string&)> send;
};

// The servers' sockets. Handlers run on the thread that opened them, under the service's lock.
class Ports {
 public:
  struct Handler {
    // The user whose link the packet travels on.
    std::function<std::string(const std::string& packet)> identify;
    std::function<void(const std::string& packet, const Peer& from)> handle;
  };
  struct Numbers {
    uint16_t udp = 0;
    uint16_t tcp = 0;
  };

  explicit Ports(LocalService& service) : service_(service) {}

  Numbers Open(const Handler& handler);
  Link& link(const std::string& user_id) { return links_.try_emplace(user_id, seed + 4 * links_.size()).first->second; }
  // Any thread.
  void ResetConnections();

  uint32_t seed = 1;  // For the links not used yet.
  std::function<void(const std::string& packet)> on_captured;

 private:
  struct Connection;
  using Write = std::function<void(const std::string&, const Link&)>;

  void Read(const std::shared_ptr<Connection>& connection, const Handler& handler);
  Link& Receive(const std::string& packet, const Handler& handler, Peer peer, Write write);
  void Shape(LinkShaper& shaper, bool is_tcp, size_t size, std::function<void()> deliver);

  LocalService& service_;
  const task::RunnerPtr runner_ = task::CurrentRunner();
  std::map<std::string, Link> links_;
  std::list<net::UdpSocket> udp_sockets_;
  std::list<net::TcpListener> listeners_;
  std::list<std::shared_ptr<Connection>> connections_;
  task::Lifetime lifetime_;
};

}  // namespace service::rooms
