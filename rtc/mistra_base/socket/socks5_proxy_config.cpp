#include "rtc/mistra_base/socket/socks5_proxy_config.h"

#include <algorithm>

namespace mistra {

bool Socks5ProxyConfigHolder::SetConfig(const std::string& host, uint16_t port, const std::string& username,
                                        const std::string& password) {
  constexpr size_t kMaxTextLength = 255;
  if (port == 0 || std::max({host.size(), username.size(), password.size()}) > kMaxTextLength) return false;
  std::lock_guard lock(mutex_);
  config_ = {host, port, username, password};
  return true;
}

Socks5ProxyConfig Socks5ProxyConfigHolder::GetConfig() const {
  std::lock_guard lock(mutex_);
  return config_;
}

Socks5ProxyConfigHolder* GetSocks5ProxyConfigHolder() {
  static auto* const holder = new Socks5ProxyConfigHolder;
  return holder;
}

}  // namespace mistra
