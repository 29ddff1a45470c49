#pragma once

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/base/bytes.h"
#include "platform/base/result.h"

namespace platform {

// Owns a file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~UniqueFd() { Reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Repeats a system call for as long as a signal interrupts it.
template <typename Call>
auto RetryOnInterrupt(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

// Writes everything to a blocking descriptor. On false, errno says why not.
bool WriteAll(int fd, ByteView bytes);

// "<what>: <the text of errno>".
Failure ErrnoFailure(std::string_view what);

}  // namespace platform
