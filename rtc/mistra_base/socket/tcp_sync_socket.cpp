/*
 * Runs a TCP connection with blocking calls that another thread can cut short. Connect makes a
 * non-blocking socket, waits for it with poll, then switches it to blocking mode with send and
 * receive time-outs. Connect, Read and Write bracket their system calls with BeginCall and
 * EndCall, which count them under mutex_ so that Close knows whether to release the descriptor
 * itself or leave that to the last call. DealRwResult turns results into return codes and clears
 * connected_ on lasting errors, after which Read and Write fail until a new Connect.
 */
#include "rtc/mistra_base/socket/tcp_sync_socket.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>

#include "platform/net/resolver.h"
#include "platform/net/socket_address.h"
#include "platform/task/test_clock.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra {
namespace {

constexpr int kReceiveBufferSize = 65536;
constexpr int kSendBufferSize = 49152;

// The option length is the size of T, so the caller must pass the very type the kernel expects: an
// int for flags and sizes, a timeval for time-outs.
template <class T>
void SetOption(const platform::UniqueFd& socket, int level, int name, T value) {
  if (socket) setsockopt(socket.get(), level, name, &value, sizeof value);
}

// 2500 ms becomes 2 s and 500000 µs. Zero makes the kernel wait without limit.
timeval ToTimeval(int ms) { return {ms / 1000, ms % 1000 * 1000}; }

}  // namespace

bool TcpSyncSocket::Connect(const char* host, uint16_t port) {
  if (connected_) return true;
  const task::TimePoint deadline = task::Now() + std::chrono::milliseconds(connect_timeout_ms_);
  std::optional<net::IpAddress> address = net::IpAddress::Parse(host);
  if (!address) {
    MISTRA_LOG(kError, "invalid ip address {}", host);
    const auto found = net::LookUpHost(host, net::Family::kV4).addresses;
    if (found.empty()) return false;
    address = found.front();
  }
  CreatePlatformSocket(address->family());
  const bool reached = ConnectWithinTimeout({*address, port});
  if (!reached) {
    // Read before Close, which empties socket_ itself. After a Close from another thread it is
    // empty already, and the wait below is left out.
    const bool closed_meanwhile = !socket_;
    Close();
    // With a time-out of 3000 ms and a refusal after 200 ms this sleeps 2800 ms. The deadline was
    // set before the host lookup, so it may have passed already, which gives zero.
    if (!closed_meanwhile) task::SleepFor(std::max(deadline - task::Now(), task::Duration::zero()));
    return false;
  }
  connected_ = true;
  EnableBlockMode(true);
  SetWriteTimeout(kKeepTimeout);
  SetRecvTimeout(kKeepTimeout);
  return true;
}

void TcpSyncSocket::CreatePlatformSocket(net::Family family) {
  const std::lock_guard lock(mutex_);
  socket_.Reset(socket(net::ToSystemFamily(family), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  closed_in_call_ = false;
  // Set before connecting, because TCP settles its window scale in the opening handshake.
  SetOption(socket_, SOL_SOCKET, SO_RCVBUF, kReceiveBufferSize);
  SetOption(socket_, SOL_SOCKET, SO_SNDBUF, kSendBufferSize);
  SetOption(socket_, SOL_SOCKET, SO_REUSEADDR, 1);
  SetNoDelay(true);
}

bool TcpSyncSocket::ConnectWithinTimeout(const net::EndPoint& server) {
  const int fd = BeginCall(true);
  if (fd < 0) return false;
  const net::SocketAddress address(server);
  bool reached = connect(fd, address.get(), address.size) == 0;
  if (!reached && errno == EINPROGRESS) {
    const task::BlockingCall blocking;
    pollfd writable{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    // poll reports a failed attempt as ready too, so SO_ERROR decides.
    reached = platform::RetryOnInterrupt([&] { return poll(&writable, 1, connect_timeout_ms_); }) == 1 &&
              getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  // EndCall stands first so that a failed attempt is also counted out.
  return EndCall() && reached;
}

int TcpSyncSocket::BeginCall(bool connecting) {
  const std::lock_guard lock(mutex_);
  if (!socket_ || closed_in_call_ || (!connecting && !connected_)) return -1;
  ++calls_in_flight_;
  return socket_.get();
}

bool TcpSyncSocket::EndCall() {
  const std::lock_guard lock(mutex_);
  --calls_in_flight_;
  if (!closed_in_call_) return true;
  if (calls_in_flight_ == 0) {
    socket_.Reset();
    closed_in_call_ = false;
  }
  return false;
}

void TcpSyncSocket::Close() {
  const std::lock_guard lock(mutex_);
  connected_ = false;
  if (!socket_) return;
  if (calls_in_flight_ == 0) {
    socket_.Reset();
  } else {
    shutdown(socket_.get(), SHUT_RDWR);
    closed_in_call_ = true;
  }
}

int TcpSyncSocket::GetSocketDescriptor() const {
  const std::lock_guard lock(mutex_);
  return closed_in_call_ ? -1 : socket_.get();
}

int TcpSyncSocket::Read(void* buffer, int size) {
  const int fd = BeginCall(false);
  if (fd < 0) return kError;
  const task::BlockingCall blocking;
  const long result = recv(fd, buffer, size, 0);
  // Kept because EndCall may close the descriptor and change errno, which DealRwResult reads.
  const int error = errno;
  if (!EndCall()) return kError;
  errno = error;
  return DealRwResult(result, "recv", size);
}

int TcpSyncSocket::Write(const void* data, int size) {
  const int fd = BeginCall(false);
  if (fd < 0) return kError;
  const task::BlockingCall blocking;
  // MSG_NOSIGNAL turns the SIGPIPE of a broken connection into an EPIPE error. The result may be
  // less than size, and the caller must then send the rest.
  const long result = send(fd, data, size, MSG_NOSIGNAL);
  const int error = errno;
  if (!EndCall()) return kError;
  errno = error;
  return DealRwResult(result, "send", size);
}

int TcpSyncSocket::DealRwResult(long result, const char* operation, int size) {
  // Zero bytes for a non-empty request means that the peer has closed its side; after an empty
  // request it means nothing.
  if (result == 0 && size > 0) connected_ = false;
  if (result >= 0) return static_cast<int>(result);
  last_error_ = errno;
  MISTRA_LOG(kError, " {} error {} ({} bytes)", operation, last_error_, size);
  if (last_error_ == EINTR) return kInterrupted;
  // An expired send or receive time-out arrives as EAGAIN and leaves the connection up.
  if (last_error_ == EAGAIN) return kWouldBlock;
  connected_ = false;
  return last_error_ == ECONNRESET ? kConnectionReset : kError;
}

void TcpSyncSocket::GetNetSpeedAndBytesInflight(int* speed, int* bytes_in_flight) {
  const std::lock_guard lock(mutex_);
  if (!socket_) return;
  *speed = 0;
  ioctl(socket_.get(), SIOCOUTQ, bytes_in_flight);
}

void TcpSyncSocket::SetNoDelay(bool no_delay) { SetOption(socket_, IPPROTO_TCP, TCP_NODELAY, int{no_delay}); }

void TcpSyncSocket::EnableBlockMode(bool blocking) {
  if (socket_) fcntl(socket_.get(), F_SETFL, blocking ? 0 : O_NONBLOCK);
}

void TcpSyncSocket::SetWriteTimeout(int send_ms) {
  SetTimeout(kKeepTimeout, kKeepTimeout, send_ms);
  SetOption(socket_, SOL_SOCKET, SO_SNDTIMEO, ToTimeval(send_timeout_ms_));
}

void TcpSyncSocket::SetRecvTimeout(int receive_ms) {
  SetTimeout(kKeepTimeout, receive_ms, kKeepTimeout);
  SetOption(socket_, SOL_SOCKET, SO_RCVTIMEO, ToTimeval(receive_timeout_ms_));
}

}  // namespace mistra
