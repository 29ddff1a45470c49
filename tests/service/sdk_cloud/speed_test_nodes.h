#pragma once

#include <array>
#include <map>

#include "platform/net/udp_socket.h"
#include "platform/task/thread.h"
#include "tests/service/core/link_shaper.h"
#include "tests/service/local_service.h"

namespace service {

// The speed-test service and its nodes. They run on a platform thread, so they follow a test clock.
class SpeedTestNodes {
 public:
  static constexpr int kPacketCount = 100;

  struct Node {
    LinkShaper uplink{1};
    LinkShaper downlink{2};
    std::atomic<bool> overloaded = false;  // It cancels its tests.
  };

  explicit SpeedTestNodes(LocalService& service);
  ~SpeedTestNodes();

  Node& node(size_t index) { return nodes_.at(index); }

 private:
  static constexpr size_t kNodeCount = 2;

  Response Answer(const Request& request);
  Json::Value Plan();
  void Receive(size_t index, std::string_view datagram, const platform::net::EndPoint& client);
  void Echo(size_t index, const std::string& packet, const platform::net::EndPoint& client);
  void Send(size_t index, std::string packet, const platform::net::EndPoint& client);

  LocalService& service_;
  std::map<std::string, uint16_t> received_;  // By key; each test of a node has its own.
  std::array<Node, kNodeCount> nodes_;
  std::array<platform::net::UdpSocket, kNodeCount> sockets_;
  platform::task::Thread thread_{"speed test nodes"};
};

}  // namespace service
