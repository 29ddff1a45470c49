/*
 * Sends and receives datagrams on a socket that it replaces after errors. Init binds the socket
 * and starts DoRead, which keeps one read outstanding and passes packets to the client. While a
 * send is pending, later ones wait in send_queue_, which OnSendCompleted drains in order. Errors
 * from both directions meet in ResetSocketIfSuitable, which limits how often the socket is
 * replaced. With a proxy configured, a successful reset also starts a new proxy connection, and
 * datagrams take the way through the relay methods.
 */
#include "rtc/mistra_base/socket/udp_async_channel.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra {
namespace {

constexpr int kSocketBufferSize = 65536;
constexpr std::chrono::seconds kMinTimeBetweenResets{4};

// These cost at most the packet at hand: DoSend tries once more, and the send and read loops go
// on.
bool IsTransientError(int result) {
  return result == net::kAddressUnreachable || result == net::kAddressInvalid || result == net::kInternetDisconnected ||
         result == net::kConnectionReset || result == net::kAccessDenied || result == net::kOutOfMemory;
}

}  // namespace

UdpAsyncChannel::UdpAsyncChannel(Client* client) : client_(client), proxy_(GetSocks5ProxyConfigHolder()->GetConfig()) {}

bool UdpAsyncChannel::Init(const net::EndPoint& local) {
  local_ = local;
  if (!ResetSocket()) return false;
  DoRead();
  return true;
}

void UdpAsyncChannel::Close() {
  local_ = {};
  relay_.reset();
  socket_.Close();
  socks5_socket_.reset();
  tcp_socket_.reset();
}

int UdpAsyncChannel::GetLocalAddress(net::EndPoint* address) const {
  if (!socket_.is_open()) return net::kSocketNotConnected;
  *address = socket_.local_address();
  return net::kOk;
}

bool UdpAsyncChannel::ResetSocket() {
  send_pending_ = false;
  read_pending_ = false;
  // Set before binding, so that a failed bind also starts a new waiting time.
  reset_time_ = task::Now();
  socket_.Close();
  if (const int result = socket_.Bind(local_); result != net::kOk) {
    MISTRA_LOG(kError, "socket listen failed {}", net::ErrorText(result));
    return false;
  }
  // The socket raises this to what a burst of media packets needs.
  if (socket_.SetReceiveBufferSize(kSocketBufferSize) != net::kOk) {
    MISTRA_LOG(kWarning, "Failed to set socket receive buffer size to {}", kSocketBufferSize);
  }
  if (socket_.SetSendBufferSize(kSocketBufferSize) != net::kOk) {
    MISTRA_LOG(kWarning, "Failed to set socket send buffer size to {}", kSocketBufferSize);
  }
  MISTRA_LOG(kVerbose, "Local address: {}", socket_.local_address());
  // Comes after Bind because the handshake tells the proxy the local port. It may fail at once and
  // call OnError, where the client may close the channel; DoRead then finds the socket closed and
  // does nothing.
  if (proxy_.IsConfigured()) ConnectToProxy();
  return true;
}

bool UdpAsyncChannel::ResetSocketIfSuitable(int error, bool restart_reading) {
  // An error 4 s or less after the last reset, the one in Init included, leaves the socket in
  // place.
  if (task::Now() - reset_time_ <= kMinTimeBetweenResets) return false;
  MISTRA_LOG(kInfo, "socket error:{},reset socket now!", net::ErrorText(error));
  if (!ResetSocket()) return false;
  if (restart_reading) DoRead();
  return true;
}

void UdpAsyncChannel::SendTo(ByteSpan datagram, const net::EndPoint& to) {
  if (local_.empty()) return;
  if (proxy_.IsConfigured()) return SendThroughRelay(datagram, to);
  SendOrQueue(datagram, to);
}

void UdpAsyncChannel::SendOrQueue(ByteSpan datagram, const net::EndPoint& to) {
  if (send_pending_) return send_queue_.push_back({CopyOnWriteBuffer(datagram), to});
  DoSend(datagram, to);
}

bool UdpAsyncChannel::DoSend(ByteSpan datagram, const net::EndPoint& to) {
  const auto on_completed = [this](int later) { OnSendCompleted(later); };
  int result = socket_.SendTo(datagram, to, on_completed);
  if (IsTransientError(result)) result = socket_.SendTo(datagram, to, on_completed);
  send_pending_ = result == net::kIoPending;
  return send_pending_ || HandleSendResult(result);
}

bool UdpAsyncChannel::HandleSendResult(int result) {
  if (result >= 0) return true;
  // The reset is tried first, even for a transient error. Either way this packet is not sent
  // again, and returning true lets the queue go on.
  if (!ResetSocketIfSuitable(result, true) && !IsTransientError(result)) {
    MISTRA_LOG(kError, "Error when sending data in UDP socket: {}", result);
    return false;
  }
  if (drop_log_throttle_.ShouldGo()) {
    MISTRA_LOG(kInfo, "sendto() has failed twice returning a error {}. Dropping the packet.", net::ErrorText(result));
  }
  return true;
}

void UdpAsyncChannel::OnSendCompleted(int result) {
  send_pending_ = false;
  bool go_on = HandleSendResult(result);
  while (go_on && !send_pending_ && !send_queue_.empty()) {
    const PendingPacket packet = std::move(send_queue_.front());
    send_queue_.pop_front();
    go_on = DoSend(packet.data, packet.destination);
  }
}

// A send from inside the client's callback may have reset the socket and begun a read already.
void UdpAsyncChannel::DoRead() {
  // Results that come at once are handled in this loop instead of by recursion. Two reads at a
  // time would share read_buffer_ and source_, hence the check of read_pending_.
  while (socket_.is_open() && !read_pending_) {
    const int result = socket_.RecvFrom(read_buffer_, &source_, [this](int later) {
      read_pending_ = false;
      if (HandleReadResult(later)) DoRead();
    });
    read_pending_ = result == net::kIoPending;
    if (read_pending_ || !HandleReadResult(result)) return;
  }
}

bool UdpAsyncChannel::HandleReadResult(int result) {
  if (result < 0) {
    // No restart is asked for, since returning true makes DoRead go on with the new socket.
    if (ResetSocketIfSuitable(result, false) || IsTransientError(result)) return true;
    MISTRA_LOG(kError, "Error when reading from UDP socket: {}", net::ErrorText(result));
    return false;
  }
  const ByteSpan datagram(read_buffer_.data(), result);
  if (proxy_.IsConfigured()) {
    OnRelayedDatagram(datagram);
  } else if (!datagram.empty()) {
    // The bytes and the source are copied because a send from the callback can reset the socket
    // and start a read into read_buffer_ and source_.
    client_->OnPacketReceived(CopyOnWriteBuffer(datagram), net::EndPoint(source_), task::Now());
  }
  return true;
}

}  // namespace mistra
