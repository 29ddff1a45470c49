#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tests/service/core/link_shaper.h"

namespace service {

class LocalService;

// The live servers' QUIC front: it accepts QUIC connections on a loopback UDP port and pipes each stream that a client
// opens to a TCP connection of its own towards the target (the RTMP server), both ways, with the windows of both
// sides respected. When the target closes, the stream ends and the connection is closed with kUpstreamClosed. Its
// datagrams pass the two link shapers. It publishes `quic_name` and `quic_alpn`, and presents a certificate of the
// service's authority for the QUIC name unless told to present one for another host.
class QuicFront {
 public:
  static constexpr char kName[] = "quic.live.quillon.test";
  static constexpr char kAlpn[] = "vykq";
  static constexpr uint64_t kUpstreamClosed = 16;

  explicit QuicFront(LocalService& service);
  ~QuicFront();

  uint16_t port() const { return port_; }
  // Any thread; applies to connections made afterwards.
  void SetTarget(uint16_t tcp_port);
  void PresentCertificateFor(const std::string& host);

  LinkShaper& to_front() { return to_front_; }
  LinkShaper& to_client() { return to_client_; }

  // Handshakes completed, and those of them that resumed an earlier TLS session.
  int handshakes() const { return handshakes_; }
  int resumed_handshakes() const { return resumed_; }
  // Addresses that came back with a token that this front had given them.
  int validated_tokens() const { return validated_tokens_; }
  // Connections that are open now.
  int open_connections() const { return open_connections_; }

  struct Server;

 private:
  void Run();

  LocalService& service_;
  LinkShaper to_front_{11};
  LinkShaper to_client_{12};
  std::unique_ptr<Server> server_;
  uint16_t port_ = 0;
  std::atomic<int> handshakes_ = 0;
  std::atomic<int> resumed_ = 0;
  std::atomic<int> validated_tokens_ = 0;
  std::atomic<int> open_connections_ = 0;
  std::thread thread_;
};

}  // namespace service
