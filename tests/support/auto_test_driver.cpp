#include "tests/support/auto_test_driver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace test_support {
namespace {

constexpr std::string_view kBegin = "[[##$$[[[[";
constexpr std::string_view kEnd = "]]$$^^]]]]";
constexpr std::string_view kPieceSeparator = "||$#||";
constexpr std::string_view kItemSeparator = "|-->|";
constexpr char kDriverTag[] = "drv";

std::optional<AutoTestDriver::Package> ParseHead(std::string_view text) {
  const std::string_view head = text.substr(0, text.find(kPieceSeparator));
  const size_t separator = head.find(kItemSeparator);
  if (separator == head.npos) return std::nullopt;
  const std::string_view front = head.substr(0, separator);
  const size_t bar = front.find('|');
  if (bar == front.npos) return std::nullopt;
  return AutoTestDriver::Package{std::string(front.substr(0, bar)), std::string(front.substr(bar + 1)),
                                 std::string(head.substr(separator + kItemSeparator.size()))};
}

}  // namespace

std::string AutoTestDriver::Frame(std::string_view text) {
  std::string framed(kBegin);
  framed.append(text).append(kEnd);
  return framed;
}

std::optional<AutoTestDriver> AutoTestDriver::Connect(uint16_t port, std::chrono::milliseconds limit) {
  std::optional<AutoTestDriver> driver;
  (void)WaitFor(
      [&] {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) throw std::runtime_error("no socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
          close(fd);
          return false;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        driver.emplace(AutoTestDriver(fd));
        return true;
      },
      limit);
  return driver;
}

AutoTestDriver::AutoTestDriver(AutoTestDriver&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)),
      closed_(other.closed_),
      buffer_(std::move(other.buffer_)),
      received_(std::move(other.received_)),
      used_(std::move(other.used_)),
      next_id_(other.next_id_) {}

AutoTestDriver::~AutoTestDriver() {
  if (socket_ >= 0) close(socket_);
}

void AutoTestDriver::SendBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno == EAGAIN) {
      // The client in this thread drains its side while the wait turns the event loop.
      (void)WaitFor([&] {
        pollfd writable{socket_, POLLOUT, 0};
        return poll(&writable, 1, 0) > 0;
      });
      continue;
    }
    if (sent <= 0) return;
    bytes.remove_prefix(size_t(sent));
  }
}

void AutoTestDriver::SendPackage(std::string_view text) { SendBytes(Frame(text)); }

bool AutoTestDriver::Pump() {
  char chunk[4096];
  while (!closed_) {
    const ssize_t got = recv(socket_, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (got <= 0) {
      closed_ = true;
      break;
    }
    buffer_.append(chunk, size_t(got));
  }
  for (;;) {
    const size_t begin = buffer_.find(kBegin);
    if (begin == buffer_.npos) break;
    const size_t end = buffer_.find(kEnd, begin + kBegin.size());
    if (end == buffer_.npos) break;
    const std::string text = buffer_.substr(begin + kBegin.size(), end - begin - kBegin.size());
    buffer_.erase(0, end + kEnd.size());
    if (auto package = ParseHead(text)) {
      received_.push_back(std::move(*package));
      used_.push_back(false);
    }
  }
  return !closed_;
}

std::optional<AutoTestDriver::Package> AutoTestDriver::Await(const std::string& tag, std::chrono::milliseconds limit) {
  std::optional<Package> found;
  (void)WaitFor(
      [&] {
        Pump();
        for (size_t i = 0; i < received_.size(); ++i) {
          if (used_[i] || received_[i].tag != tag) continue;
          used_[i] = true;
          found = received_[i];
          return true;
        }
        return closed_;
      },
      limit);
  return found;
}

std::optional<std::string> AutoTestDriver::Call(const std::string& command, const std::vector<std::string>& arguments,
                                                std::chrono::milliseconds limit) {
  const std::string id = std::to_string(next_id_++);
  std::string text = std::string(kDriverTag) + "|" + id + std::string(kItemSeparator) + command;
  for (const std::string& argument : arguments) text.append(kPieceSeparator).append(argument);
  SendPackage(text);
  std::optional<std::string> reply;
  (void)WaitFor(
      [&] {
        Pump();
        for (size_t i = 0; i < received_.size(); ++i) {
          if (used_[i] || received_[i].tag != kDriverTag || received_[i].id != id) continue;
          used_[i] = true;
          reply = received_[i].payload;
          return true;
        }
        return closed_;
      },
      limit);
  return reply;
}

bool AutoTestDriver::AwaitClosed(std::chrono::milliseconds limit) {
  return WaitFor([&] { return !Pump(); }, limit);
}

}  // namespace test_support
