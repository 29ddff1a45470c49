#include "rtc/mistra_base/socket/tcp_async_channel.h"

#include <cstring>

#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/socket/socks5_tunnel.h"

namespace mistra {
namespace {

constexpr size_t kMinReadRoom = 16 * 1024;

}  // namespace

TcpAsyncChannel::TcpAsyncChannel(Client* client) : client_(client), proxy_(GetSocks5ProxyConfigHolder()->GetConfig()) {}

void TcpAsyncChannel::Init(net::AddressList addresses) {
  addresses_ = std::move(addresses);
  next_address_ = 0;
  if (!proxy_.IsConfigured() || ProxyEndPoint(proxy_)) socket_ = std::make_unique<net::TcpSocket>();
}

void TcpAsyncChannel::Reset(net::AddressList addresses) {
  Disconnect();
  socket_.reset();
  socks5_socket_.reset();
  Init(std::move(addresses));
}

void TcpAsyncChannel::Connect() {
  Disconnect();
  const std::optional<net::EndPoint> proxy = proxy_.IsConfigured() ? ProxyEndPoint(proxy_) : std::nullopt;
  if (proxy && !socket_) socket_ = std::make_unique<net::TcpSocket>();
  if (!socket_) {
    MISTRA_LOG(kError, "socket_ is null, enable_socks5 = {}", proxy_.IsConfigured());
    return client_->OnError(kSocketError);
  }
  const int result =
      socket_->Connect(proxy ? net::AddressList{*proxy} : addresses_, [this](int later) { OnSocketConnected(later); });
  if (result != net::kIoPending) OnSocketConnected(result);
}

void TcpAsyncChannel::OnSocketConnected(int result) {
  if (result != net::kOk) {
    LogConnectFailure(result, proxy_.IsConfigured());
    return client_->OnError(kConnectError);
  }
  if (!proxy_.IsConfigured()) return OnEstablished();
  if (next_address_ >= addresses_.size()) {
    MISTRA_LOG(kWarning, "Error from connecting socket with socks5");
    return client_->OnError(kSocketError);
  }
  socks5_socket_ = CreateSocks5Stream(std::move(socket_), proxy_, addresses_[next_address_++]);
  if (!socks5_socket_) return client_->OnError(kSocketError);
  result = socks5_socket_->Handshake([this](int later) { OnSocks5Handshake(later); });
  if (result != net::kIoPending) OnSocks5Handshake(result);
}

void TcpAsyncChannel::OnSocks5Handshake(int result) {
  if (result == net::kOk) return OnEstablished();
  LogHandshakeFailure();
  Connect();
}

void TcpAsyncChannel::OnEstablished() {
  established_ = true;
  const auto alive = connection_.Weak(this);
  client_->OnConnected();
  if (alive) DoWrite();
  if (alive) DoRead();
}

void TcpAsyncChannel::Disconnect() {
  if (stream()) stream()->Disconnect();
  established_ = false;
  write_pending_ = false;
  received_.Clear();
  connection_.Invalidate();
}

void TcpAsyncChannel::Send(CopyOnWriteBuffer data, task::Task done) {
  send_cache_size_ += data.size();
  send_queue_.push_back({std::move(data), std::move(done)});
  if (established_) DoWrite();
}

void TcpAsyncChannel::DoWrite() {
  while (!write_pending_ && !send_queue_.empty()) {
    const int result = stream()->Write(ByteSpan(send_queue_.front().rest), [this](int later) {
      write_pending_ = false;
      if (HandleWriteResult(later)) DoWrite();
    });
    write_pending_ = result == net::kIoPending;
    if (write_pending_ || !HandleWriteResult(result)) return;
  }
}

bool TcpAsyncChannel::HandleWriteResult(int result) {
  if (result < 0) {
    MISTRA_LOG(kError, "Error when sending data in TCP socket: {}", net::ErrorText(result));
    established_ = false;
    client_->OnError(kSocketError);
    return false;
  }
  send_cache_size_ -= result;
  PendingPacket& packet = send_queue_.front();
  packet.rest = packet.rest.SubBuffer(result);
  if (!packet.rest.empty()) return true;

  const task::Task done = std::move(packet.done);
  send_queue_.pop_front();
  const auto alive = connection_.Weak(this);
  if (done) done();
  return alive && established_;
}

void TcpAsyncChannel::DoRead() {
  int result;
  do {
    received_.EnsureCapacity(received_.size() + kMinReadRoom);
    result = stream()->Read({received_.end(), received_.capacity() - received_.size()}, [this](int later) {
      if (HandleReadResult(later)) DoRead();
    });
  } while (result != net::kIoPending && HandleReadResult(result));
}

bool TcpAsyncChannel::HandleReadResult(int result) {
  if (result <= 0) {
    LogTcpReadFailure(result);
    client_->OnError(kSocketError);
    return false;
  }
  received_.SetSize(received_.size() + result);
  const auto alive = connection_.Weak(this);
  ByteSpan rest = received_;
  while (!rest.empty()) {
    size_t consumed = 0;
    client_->OnDataReceived(rest.data(), static_cast<int>(rest.size()), &consumed);
    if (!alive) return false;
    if (consumed == 0) break;
    rest = rest.subspan(std::min(consumed, rest.size()));
  }
  std::memmove(received_.data(), rest.data(), rest.size());
  received_.SetSize(rest.size());
  return true;
}

net::Stream* TcpAsyncChannel::stream() const {
  if (socket_) return socket_.get();
  return socks5_socket_.get();
}

bool TcpAsyncChannel::IsConnected() const { return established_ && stream()->IsConnected(); }

bool TcpAsyncChannel::IsConnectedAndIdle() const { return established_ && stream()->tcp().IsConnectedAndIdle(); }

int TcpAsyncChannel::GetLocalAddress(net::EndPoint* address) const {
  if (!stream() || !stream()->tcp().is_open()) return net::kSocketNotConnected;
  *address = stream()->tcp().local_address();
  return net::kOk;
}

int TcpAsyncChannel::SetReceiveBufferSize(int bytes) {
  return stream() ? stream()->tcp().SetReceiveBufferSize(bytes) : net::kFailed;
}

int TcpAsyncChannel::SetSendBufferSize(int bytes) {
  return stream() ? stream()->tcp().SetSendBufferSize(bytes) : net::kFailed;
}

}  // namespace mistra
