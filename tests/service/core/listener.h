#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/service/core/connection.h"

namespace service {

// Listens on a free loopback port and serves each connection on a thread of its own. The destructor ends them all.
class Listener {
 public:
  explicit Listener(std::function<void(Connection&)> serve);
  ~Listener();

  uint16_t port() const { return port_; }

  // Any thread. Cuts the open connections; new ones are still accepted.
  void DropConnections();

 private:
  struct Session {
    std::unique_ptr<Connection> connection;  // Null once served.
    std::jthread thread;
  };

  void Accept();
  void Serve(Session& session);

  const std::function<void(Connection&)> serve_;
  const int socket_;
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::list<Session> sessions_;
  std::thread acceptor_;
};

}  // namespace service
