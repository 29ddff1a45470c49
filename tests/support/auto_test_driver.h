#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/wait.h"

namespace test_support {

// A test's end of the lite client's auto-test port. It knows the port's wire format and nothing of the client: each
// package is text between "[[##$$[[[[" and "]]$$^^]]]]", its pieces joined by "||$#||", the first reading
// tag "|" id "|-->|" payload. It never blocks, so the client may run in the same thread: waits go through WaitFor.
class AutoTestDriver {
 public:
  struct Package {
    std::string tag;
    std::string id;
    std::string payload;
  };

  // Connects to 127.0.0.1, trying again until the port listens or the limit runs out.
  static std::optional<AutoTestDriver> Connect(uint16_t port, std::chrono::milliseconds limit = kPatience);
  AutoTestDriver(AutoTestDriver&& other) noexcept;
  AutoTestDriver& operator=(AutoTestDriver&&) = delete;
  ~AutoTestDriver();

  // Sends the command and waits for the reply with its tag and id. Empty if none comes, or the port closed.
  std::optional<std::string> Call(const std::string& command, const std::vector<std::string>& arguments = {},
                                  std::chrono::milliseconds limit = kPatience);
  // Sends one framed package of that text, or the bytes as they stand.
  void SendPackage(std::string_view text);
  void SendBytes(std::string_view bytes);

  // Waits for the next package whose tag is `tag`, among those not yet taken. Replies and notices alike.
  std::optional<Package> Await(const std::string& tag, std::chrono::milliseconds limit = kPatience);
  // Whether the client has closed this connection, waiting up to the limit for it.
  bool AwaitClosed(std::chrono::milliseconds limit = kPatience);
  // Every package received so far, taken or not, in order.
  const std::vector<Package>& received() const { return received_; }

  static std::string Frame(std::string_view text);

 private:
  explicit AutoTestDriver(int socket) : socket_(socket) {}
  // Reads what has arrived; false once the peer has closed.
  bool Pump();

  int socket_ = -1;
  bool closed_ = false;
  std::string buffer_;
  std::vector<Package> received_;
  std::vector<bool> used_;  // Beside received_: taken by a call or a wait.
  uint64_t next_id_ = 1;
};

}  // namespace test_support
