#pragma once

#include <atomic>
#include <vector>

#include "tests/service/core/listener.h"

namespace service {

class LocalService;

// A SOCKS5 proxy (RFC 1928, RFC 1929) with CONNECT and UDP ASSOCIATE. Every host name leads to 127.0.0.1, and no
// address beyond loopback is reached. Any thread may call it.
class Socks5Proxy {
 public:
  Socks5Proxy();
  explicit Socks5Proxy(LocalService&) : Socks5Proxy() {}

  uint16_t port() const { return listener_.port(); }

  void RequireLogin(std::string username, std::string password);
  // Answers the next requests with "not allowed".
  void Refuse(int times = 1);
  // Ends all tunnels and associations.
  void DropConnections() { listener_.DropConnections(); }

  // Oldest first, refused ones too: "CONNECT a.test:443", "UDP 0.0.0.0:5000".
  std::vector<std::string> Requests() const;
  // In both directions.
  size_t relayed_datagrams() const { return relayed_datagrams_; }

 private:
  using Login = std::pair<std::string, std::string>;

  void Serve(Connection& client);
  bool Authenticate(Connection& client);
  bool Admit(std::string request);
  void RelayDatagrams(Connection& client, uint16_t client_port);

  mutable std::mutex mutex_;
  std::optional<Login> login_;
  int refusals_ = 0;
  std::vector<std::string> requests_;
  std::atomic<size_t> relayed_datagrams_ = 0;
  Listener listener_;
};

}  // namespace service
