#pragma once

#include "platform/net/udp_socket.h"
#include "platform/task/thread.h"
#include "tests/service/local_service.h"

namespace service {

// An SNTP server. It reads the platform's clock and runs on a platform thread, so it follows a test clock.
class TimeServer {
 public:
  struct Behaviour {
    std::chrono::microseconds offset{};  // Of its clock.
    std::chrono::milliseconds root_dispersion{1};
    bool silent = false;
    bool from_another_port = false;  // Its replies look like a stranger's.
  };

  explicit TimeServer(LocalService& service);
  ~TimeServer();

  void Behave(const Behaviour& behaviour);

 private:
  void Answer(platform::ByteView request, const platform::net::EndPoint& client);

  Behaviour behaviour_;
  platform::net::UdpSocket socket_;
  platform::net::UdpSocket other_socket_;
  platform::task::Thread thread_{"time server"};
};

}  // namespace service
