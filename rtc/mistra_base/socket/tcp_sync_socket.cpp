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

template <class T>
void SetOption(const platform::UniqueFd& socket, int level, int name, T value) {
  if (socket) setsockopt(socket.get(), level, name, &value, sizeof value);
}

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
  connected_ = socket_ && ConnectWithinTimeout({*address, port});
  if (!connected_) {
    Close();
    task::SleepFor(std::max(deadline - task::Now(), task::Duration::zero()));
    return false;
  }
  EnableBlockMode(true);
  SetWriteTimeout(kKeepTimeout);
  SetRecvTimeout(kKeepTimeout);
  return true;
}

void TcpSyncSocket::CreatePlatformSocket(net::Family family) {
  socket_.Reset(socket(net::ToSystemFamily(family), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  SetOption(socket_, SOL_SOCKET, SO_RCVBUF, kReceiveBufferSize);
  SetOption(socket_, SOL_SOCKET, SO_SNDBUF, kSendBufferSize);
  SetOption(socket_, SOL_SOCKET, SO_REUSEADDR, 1);
  SetNoDelay(true);
}

bool TcpSyncSocket::ConnectWithinTimeout(const net::EndPoint& server) {
  const net::SocketAddress address(server);
  if (connect(socket_.get(), address.get(), address.size) == 0) return true;
  if (errno != EINPROGRESS) return false;
  const task::BlockingCall blocking;
  pollfd writable{socket_.get(), POLLOUT, 0};
  if (platform::RetryOnInterrupt([&] { return poll(&writable, 1, connect_timeout_ms_); }) != 1) return false;
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(socket_.get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

void TcpSyncSocket::Close() {
  connected_ = false;
  socket_.Reset();
}

int TcpSyncSocket::Read(void* buffer, int size) {
  if (!connected_) return kError;
  const task::BlockingCall blocking;
  return DealRwResult(recv(socket_.get(), buffer, size, 0), "recv", size);
}

int TcpSyncSocket::Write(const void* data, int size) {
  if (!connected_) return kError;
  const task::BlockingCall blocking;
  return DealRwResult(send(socket_.get(), data, size, MSG_NOSIGNAL), "send", size);
}

int TcpSyncSocket::DealRwResult(long result, const char* operation, int size) {
  if (result == 0 && size > 0) connected_ = false;
  if (result >= 0) return static_cast<int>(result);
  last_error_ = errno;
  MISTRA_LOG(kError, " {} error {} ({} bytes)", operation, last_error_, size);
  if (last_error_ == EINTR) return kInterrupted;
  if (last_error_ == EAGAIN) return kWouldBlock;
  connected_ = false;
  return last_error_ == ECONNRESET ? kConnectionReset : kError;
}

void TcpSyncSocket::GetNetSpeedAndBytesInflight(int* speed, int* bytes_in_flight) {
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
