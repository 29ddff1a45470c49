#include "platform/base/descriptor.h"

#include <unistd.h>

#include <system_error>

namespace platform {

void UniqueFd::Reset(int fd) {
  if (const int old = std::exchange(fd_, fd); old >= 0) close(old);
}

bool WriteAll(int fd, ByteView bytes) {
  while (!bytes.empty()) {
    const ssize_t written = RetryOnInterrupt([&] { return write(fd, bytes.data(), bytes.size()); });
    if (written < 0) return false;
    bytes = bytes.subspan(written);
  }
  return true;
}

Failure ErrnoFailure(std::string_view what) {
  const int error = errno;
  return {std::string(what) + ": " + std::generic_category().message(error)};
}

}  // namespace platform
