#pragma once

#include "platform/net/socket.h"

namespace platform::net {

class UdpSocket : public Socket {
 public:
  using DatagramHandler = UniqueFunction<void(ByteView datagram, const EndPoint& from)>;

  static constexpr int kMinReceiveBufferSize = 1 << 20;
  static constexpr size_t kMaxDatagramSize = 65536;

  // Opens the socket. Port 0 picks a free one; the IPv6 any-address serves IPv4 peers too.
  int Bind(const EndPoint& local);

  // Never asks for less than kMinReceiveBufferSize, since the packets of a key frame arrive in one burst.
  int SetReceiveBufferSize(int bytes);

  // `buffer` and `from` must last until the completion. After a long run of results at once it returns kIoPending
  // although more is waiting, so that a flood cannot keep the runner from its other work.
  int RecvFrom(std::span<uint8_t> buffer, EndPoint* from, Completion done);
  // In place of RecvFrom: hands over every datagram, from a later task on, until the socket is closed.
  void ReceiveEach(DatagramHandler handler);

  // When it has to wait, the bytes are copied; without a completion they are dropped, with kInsufficientResources.
  int SendTo(ByteView datagram, const EndPoint& to, Completion done = nullptr);

 private:
  struct Receiver;

  void AwaitDatagrams(std::shared_ptr<Receiver> receiver);
  int TryReceive(std::span<uint8_t> buffer, EndPoint* from);
  int TrySend(ByteView datagram, const EndPoint& to);

  Family family_ = Family::kUnspecified;
};

}  // namespace platform::net
