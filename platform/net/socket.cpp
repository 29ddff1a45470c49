#include "platform/net/socket.h"

#include "platform/net/socket_address.h"

namespace platform::net {

EndPoint Socket::local_address() const {
  SocketAddress address;
  return getsockname(descriptor(), address.get(), &address.size) == 0 ? ToEndPoint(address.get()) : EndPoint{};
}

int Socket::SetReceiveBufferSize(int bytes) { return SetOption(SOL_SOCKET, SO_RCVBUF, bytes); }
int Socket::SetSendBufferSize(int bytes) { return SetOption(SOL_SOCKET, SO_SNDBUF, bytes); }

void Socket::Close() {
  while_open_.Invalidate();
  watcher_.reset();
  fd_.Reset();
  // Destroyed last, since what a completion holds may own this socket.
  const Operation dropped[] = {std::exchange(read_, {}), std::exchange(write_, {})};
}

int Socket::Open(Family family, int type, int protocol) {
  Close();
  if (family == Family::kUnspecified) return kAddressInvalid;
  const int fd = socket(ToSystemFamily(family), type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
  if (fd < 0) return ResultOf(fd);
  fd_.Reset(fd);
  return kOk;
}

void Socket::Adopt(UniqueFd fd) {
  Close();
  fd_ = std::move(fd);
}

int Socket::SetOption(int level, int name, int value) {
  return ResultOf(setsockopt(descriptor(), level, name, &value, sizeof value));
}

int Socket::WhenReadable(Attempt attempt, Completion done) { return Await(read_, std::move(attempt), std::move(done)); }

int Socket::WhenWritable(Attempt attempt, Completion done) {
  return Await(write_, std::move(attempt), std::move(done));
}

int Socket::ResultOf(long returned) { return returned >= 0 ? static_cast<int>(returned) : ErrorFromErrno(errno); }

int Socket::Await(Operation& operation, Attempt attempt, Completion done) {
  if (!is_open()) return kSocketNotConnected;
  operation = {std::move(attempt), std::move(done)};
  UpdateWatcher();
  return kIoPending;
}

// The watcher is updated only after the completions: most start the next operation, and then nothing has changed.
void Socket::OnReady(task::Readiness ready) {
  const auto open = while_open_.Weak(this);
  if (ready.read) Resume(read_);
  if (open && ready.write) Resume(write_);
  if (open) UpdateWatcher();
}

void Socket::Resume(Operation& operation) {
  if (!operation.attempt) return;
  const int result = operation.attempt();
  if (result == kIoPending) return;
  const Operation finished = std::exchange(operation, {});
  if (finished.done) finished.done(result);
}

void Socket::UpdateWatcher() {
  const task::Readiness wanted{.read = static_cast<bool>(read_.attempt), .write = is_write_pending()};
  if (!wanted.read && !wanted.write) {
    // Kept, it would report a hang-up for ever.
    watcher_.reset();
  } else if (watcher_) {
    watcher_->Watch(wanted);
  } else {
    watcher_ = std::make_unique<task::DescriptorWatcher>(descriptor(), wanted,
                                                         [this](task::Readiness ready) { OnReady(ready); });
  }
}

}  // namespace platform::net
