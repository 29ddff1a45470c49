#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tests/service/local_service.h"
#include "tests/support/process.h"

namespace service {

// An RTMP server: nginx with its RTMP module on a free loopback port, whose application "live" relays what is
// published to every player. It allows chunk stream ids up to 255, as pushers put data messages on 153. Other fronts
// (tunnels, proxies) pipe their bytes to it.
class NginxRtmp {
 public:
  explicit NginxRtmp(LocalService& service);
  ~NginxRtmp();

  uint16_t port() const { return port_; }
  // rtmp://127.0.0.1:<port>/live/<stream>
  std::string Url(const std::string& stream) const;

  // Whether a player or a publisher of the stream has come within the limit.
  bool WaitForPlayer(const std::string& stream) const { return WaitFor("play: name='" + stream + "'"); }
  bool WaitForPublisher(const std::string& stream) const { return WaitFor("publish: name='" + stream + "'"); }

 private:
  bool WaitFor(const std::string& log_text) const;

  std::filesystem::path folder_;
  std::unique_ptr<test_support::ChildProcess> nginx_;
  uint16_t port_ = 0;
};

}  // namespace service
