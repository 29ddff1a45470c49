#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/service/core/listener.h"
#include "tests/service/local_service.h"

namespace service {

// RTMP tunnelled over HTTP: each "open" makes a session whose bytes go to the RTMP server, "send" carries the
// client's bytes there, and every reply carries a polling byte and what the server sent meanwhile. Replies are padded
// to at least 144 bytes, which the clients wait for before they read one.
class RtmpHttpTunnel {
 public:
  RtmpHttpTunnel(LocalService& service, uint16_t rtmp_port);
  ~RtmpHttpTunnel();

  uint16_t port() const { return listener_.port(); }
  // "open", "send 1537", "idle", ..., oldest first.
  std::vector<std::string> Requests() const;

 private:
  class Session;

  void Serve(Connection& client);

  const uint16_t rtmp_port_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Session>> sessions_;
  std::vector<std::string> requests_;
  int next_id_ = 1;
  Listener listener_;
};

// A SOCKS4 proxy with CONNECT that reaches loopback addresses only.
class Socks4Proxy {
 public:
  explicit Socks4Proxy(LocalService&);

  uint16_t port() const { return listener_.port(); }
  // "127.0.0.1:1935" for each request, refused ones too.
  std::vector<std::string> Requests() const;

 private:
  void Serve(Connection& client);

  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  Listener listener_;
};

}  // namespace service
