#pragma once

#include <gmock/gmock.h>

#include "platform/net/connection.h"
#include "platform/net/tcp_socket.h"
#include "platform/task/main_runner.h"
#include "tests/support/wait.h"

// The tests' sockets live on the main runner.
namespace platform::net {

[[nodiscard]] inline bool RunUntil(const std::function<bool()>& done) {
  return task::RunMainTasksUntil(done, test_support::kPatience);
}

// The result of a call that takes a completion, whether it comes at once or later.
inline int Finish(const std::function<int(Completion)>& call) {
  const auto result = std::make_shared<int>(kIoPending);
  const int at_once = call([result](int later) { *result = later; });
  if (at_once != kIoPending) return at_once;
  EXPECT_TRUE(RunUntil([&] { return *result != kIoPending; }));
  return *result;
}

inline EndPoint Loopback(uint16_t port = 0) { return {IpAddress::Loopback(), port}; }

inline std::unique_ptr<TcpSocket> ConnectTo(uint16_t port) {
  auto socket = std::make_unique<TcpSocket>();
  EXPECT_EQ(Finish([&](Completion done) { return socket->Connect({Loopback(port)}, std::move(done)); }), kOk);
  return socket;
}

// A connection that keeps what it is given.
struct Recorder {
  explicit Recorder(std::unique_ptr<Stream> stream)
      : connection(std::move(stream), {.on_data =
                                           [this](ByteView bytes) {
                                             received += AsText(bytes);
                                             return bytes.size();
                                           },
                                       .on_closed = [this](int result) { closed = result; }}) {}

  [[nodiscard]] bool AwaitClose() {
    return RunUntil([this] { return closed.has_value(); });
  }

  std::string received;
  std::optional<int> closed;
  Connection connection;
};

// Text in which a lost, repeated or displaced piece shows.
inline std::string NumberedText(size_t size) {
  std::string text;
  while (text.size() < size) text += std::to_string(text.size()) + ' ';
  return text;
}

}  // namespace platform::net
