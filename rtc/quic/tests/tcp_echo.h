/*
 * Runs a small TCP server for tests, with one thread that accepts and one more for each
 * connection. The port is ready once the constructor returns. Workers only shut their sockets
 * down; the destructor closes them after all threads have ended, so no descriptor number is reused
 * while a thread still holds it.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace nimbo::testing {

// A loopback TCP server that echoes each connection, or sends `greeting` and closes when one is given.
class TcpEcho {
 public:
  explicit TcpEcho(std::string greeting = {}) : greeting_(std::move(greeting)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 8);
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // Started last, because Serve needs the listening socket. Clients that connect earlier wait in
    // the backlog.
    thread_ = std::thread([this] { Serve(); });
  }
  ~TcpEcho() {
    // Wakes the accept call that Serve is blocked in.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    // Once this thread has ended, the two vectors no longer change and can be read without a lock.
    thread_.join();
    // Connections that their client left open end here too.
    for (const int connection : connections_) shutdown(connection, SHUT_RDWR);
    for (auto& worker : workers_) worker.join();
    for (const int connection : connections_) close(connection);
  }
  uint16_t port() const { return port_; }

 private:
  void Serve() {
    for (;;) {
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      connections_.push_back(connection);
      workers_.emplace_back([this, connection] {
        if (!greeting_.empty()) {
          // MSG_NOSIGNAL turns a vanished peer into an error result instead of a SIGPIPE that
          // would end the process.
          send(connection, greeting_.data(), greeting_.size(), MSG_NOSIGNAL);
          shutdown(connection, SHUT_RDWR);
          return;
        }
        std::vector<char> buffer(64 * 1024);
        for (;;) {
          const ssize_t got = recv(connection, buffer.data(), buffer.size(), 0);
          if (got <= 0) break;
          if (send(connection, buffer.data(), static_cast<size_t>(got), MSG_NOSIGNAL) != got) break;
        }
        shutdown(connection, SHUT_RDWR);
      });
    }
  }

  const std::string greeting_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::vector<std::thread> workers_;
  std::vector<int> connections_;
};

}  // namespace nimbo::testing
