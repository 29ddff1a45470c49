#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace mistra {

struct Socks5ProxyConfig {
  std::string host;  // The asynchronous channels use it only when it is an address literal.
  uint16_t port = 0;
  std::string username;
  std::string password;

  bool IsConfigured() const { return !host.empty() && port != 0; }
};

// The application's proxy. Components copy it when they are built, so a change reaches only later ones. Any thread.
class Socks5ProxyConfigHolder {
 public:
  // Refuses port 0 and texts longer than SOCKS5 can carry. An empty host switches the proxy off.
  bool SetConfig(const std::string& host, uint16_t port, const std::string& username, const std::string& password);
  Socks5ProxyConfig GetConfig() const;

 private:
  mutable std::mutex mutex_;
  Socks5ProxyConfig config_;
};

Socks5ProxyConfigHolder* GetSocks5ProxyConfigHolder();

}  // namespace mistra
