#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "tests/service/core/connection.h"

namespace service {

// What other threads want written to a connection, kept for the connection's own thread.
class Outbox {
 public:
  Outbox();
  ~Outbox();

  // Any thread. The delay is real time.
  void Send(std::string bytes, std::chrono::milliseconds delay = {});
  // Any thread. Ends the connection after what was sent without a delay.
  void Close() { Send({}); }

  // Writes until the peer has something to read. False when the connection is to end.
  bool FlushUntilReadable(Connection& connection);

 private:
  using Clock = std::chrono::steady_clock;

  const int wake_;
  std::mutex mutex_;
  std::multimap<Clock::time_point, std::string> waiting_;  // An empty text stands for the end.
};

}  // namespace service
