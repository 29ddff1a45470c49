#pragma once

#include <functional>
#include <memory>

#include "platform/base/json.h"
#include "platform/net/connection.h"
#include "platform/net/tcp_socket.h"
#include "platform/net/tls_stream.h"
#include "platform/task/test_clock.h"
#include "platform/task/timer.h"

namespace platform::messenger {

// How long, in real time, a test clock waits for the server to answer.
inline constexpr std::chrono::seconds kClockHoldLimit{3};

// One verified TLS connection to the messaging server, from the name lookup to its end, kept alive with pings.
class Link {
 public:
  // Never called from inside the link's own functions. Each may destroy it.
  struct Handlers {
    std::function<void()> on_open;
    std::function<void(const Json::Value& message)> on_message;
    std::function<void(int code, const std::string& text)> on_closed;
  };

  explicit Link(Handlers handlers);

  bool is_open() const { return connection_ != nullptr; }
  // False when the message is too long.
  bool Send(const Json::Value& message);

 private:
  void Connect(net::AddressList addresses);
  void OnConnected(int result);
  void OnHandshake(int result);
  size_t OnData(ByteView received);
  void AwaitSignOfLife();
  void Close(int code, const std::string& text);

  const Handlers handlers_;
  const std::string host_;
  std::unique_ptr<net::TcpSocket> socket_;
  std::unique_ptr<net::TlsStream> tls_;
  std::unique_ptr<net::Connection> connection_;
  std::optional<task::ClockHold> awaiting_server_;
  task::Timer deadline_;
  task::Timer ping_;
  task::Lifetime lifetime_;
};

}  // namespace platform::messenger
