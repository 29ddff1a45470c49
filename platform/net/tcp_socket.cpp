#include "platform/net/tcp_socket.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>

#include "platform/net/socket_address.h"

namespace platform::net {
namespace {

// Leaves room for two lost SYNs, which are repeated after one and three seconds.
constexpr std::chrono::seconds kAttemptLimit{4};
constexpr std::chrono::milliseconds kAcceptRetryDelay{100};

}  // namespace

TcpSocket::TcpSocket(UniqueFd connected) : connected_(true) {
  Adopt(std::move(connected));
  fcntl(descriptor(), F_SETFL, fcntl(descriptor(), F_GETFL) | O_NONBLOCK);
  SetOption(IPPROTO_TCP, TCP_NODELAY, 1);
}

int TcpSocket::Connect(AddressList addresses, Completion done) {
  Disconnect();
  untried_ = std::move(addresses);
  const int result = ConnectToNext(kAddressInvalid);
  if (result == kIoPending) on_connected_ = std::move(done);
  return result;
}

int TcpSocket::ConnectToNext(int last_result) {
  while (last_result != kOk && last_result != kIoPending && !untried_.empty()) {
    const EndPoint address = untried_.front();
    untried_.erase(untried_.begin());
    last_result = StartConnecting(address);
  }
  connected_ = last_result == kOk;
  if (!connected_ && last_result != kIoPending) Close();
  return last_result;
}

int TcpSocket::StartConnecting(const EndPoint& address) {
  if (const int opened = Open(address.address.family(), SOCK_STREAM); opened != kOk) return opened;
  SetOption(IPPROTO_TCP, TCP_NODELAY, 1);

  const SocketAddress peer(address);
  const int returned = connect(descriptor(), peer.get(), peer.size);
  // An interrupted connect goes on by itself.
  if (returned == 0 || (errno != EINPROGRESS && errno != EINTR)) return ResultOf(returned);

  if (!untried_.empty()) attempt_timer_.Start(kAttemptLimit, while_open().Guard([this] { OnAttemptEnded(kTimedOut); }));
  return WhenWritable([this] { return PendingError(); }, [this](int result) { OnAttemptEnded(result); });
}

void TcpSocket::OnAttemptEnded(int result) {
  attempt_timer_.Stop();
  result = ConnectToNext(result);
  if (result != kIoPending && on_connected_) std::exchange(on_connected_, nullptr)(result);
}

int TcpSocket::PendingError() const {
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(descriptor(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  if (error == 0 && peer_address().empty()) return kIoPending;
  return ErrorFromErrno(error);
}

int TcpSocket::Read(std::span<uint8_t> buffer, Completion done) {
  if (!connected_) return kSocketNotConnected;
  const auto attempt = [this, buffer] {
    return ResultOf(RetryOnInterrupt([&] { return recv(descriptor(), buffer.data(), buffer.size(), 0); }));
  };
  return ReadFairly(attempt, std::move(done));
}

int TcpSocket::Write(ByteView bytes, Completion done) {
  if (!connected_) return kSocketNotConnected;
  const auto attempt = [this, bytes] {
    return ResultOf(RetryOnInterrupt([&] { return send(descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL); }));
  };
  const int result = attempt();
  return result == kIoPending ? WhenWritable(attempt, std::move(done)) : result;
}

int TcpSocket::Peek() const {
  if (!connected_) return kSocketNotConnected;
  uint8_t byte;
  return ResultOf(RetryOnInterrupt([&] { return recv(descriptor(), &byte, 1, MSG_PEEK); }));
}

bool TcpSocket::IsConnected() const {
  const int waiting = Peek();
  return waiting > 0 || waiting == kIoPending;
}

bool TcpSocket::IsConnectedAndIdle() const { return Peek() == kIoPending; }

void TcpSocket::Disconnect() {
  const Completion dropped = std::move(on_connected_);
  connected_ = false;
  attempt_timer_.Stop();
  Close();
}

void TcpSocket::Abort() {
  const linger at_once{.l_onoff = 1, .l_linger = 0};
  setsockopt(descriptor(), SOL_SOCKET, SO_LINGER, &at_once, sizeof at_once);
  Disconnect();
}

EndPoint TcpSocket::peer_address() const {
  SocketAddress address;
  return getpeername(descriptor(), address.get(), &address.size) == 0 ? ToEndPoint(address.get()) : EndPoint{};
}

size_t TcpSocket::UnacknowledgedBytes() const {
  int count = 0;
  return ioctl(descriptor(), SIOCOUTQ, &count) == 0 ? count : 0;
}

int TcpListener::Listen(const EndPoint& local, AcceptHandler on_accepted) {
  if (const int opened = Open(local.address.family(), SOCK_STREAM); opened != kOk) return opened;
  SetOption(SOL_SOCKET, SO_REUSEADDR, 1);

  const SocketAddress address(local);
  int result = ResultOf(bind(descriptor(), address.get(), address.size));
  if (result == kOk) result = ResultOf(listen(descriptor(), SOMAXCONN));
  if (result == kOk) {
    AcceptEach(std::make_shared<AcceptHandler>(std::move(on_accepted)));
  } else {
    Close();
  }
  return result;
}

void TcpListener::AcceptEach(std::shared_ptr<AcceptHandler> on_accepted) {
  const auto attempt = [this] {
    return ResultOf(RetryOnInterrupt([&] { return accept4(descriptor(), nullptr, nullptr, SOCK_CLOEXEC); }));
  };
  WhenReadable(attempt, [this, on_accepted = std::move(on_accepted)](int accepted) {
    if (accepted < 0) {
      // Out of descriptors, say: the connection still waits, so trying again at once would spin.
      retry_timer_.Start(kAcceptRetryDelay, while_open().Guard([this, on_accepted] { AcceptEach(on_accepted); }));
      return;
    }
    AcceptEach(on_accepted);
    (*on_accepted)(std::make_unique<TcpSocket>(UniqueFd(accepted)));
  });
}

}  // namespace platform::net
