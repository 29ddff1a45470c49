/*
 * Sends and receives datagrams by trying at once and, when the call would block, leaving the wait
 * to the base Socket. Bind comes first, since it opens the descriptor and sets the family in which
 * TrySend writes addresses. RecvFrom and ReceiveEach share TryReceive. ReceiveEach keeps its
 * handler and buffer in a Receiver that is handed from one wait to the next.
 */
#include "platform/net/udp_socket.h"

#include <netinet/in.h>

#include <algorithm>

#include "platform/net/socket_address.h"

namespace platform::net {

struct UdpSocket::Receiver {
  DatagramHandler handler;
  Bytes buffer = Bytes(kMaxDatagramSize);
  EndPoint from;
};

int UdpSocket::Bind(const EndPoint& local) {
  family_ = local.address.family();
  if (const int opened = Open(family_, SOCK_DGRAM); opened != kOk) return opened;
  if (family_ == Family::kV6) SetOption(IPPROTO_IPV6, IPV6_V6ONLY, 0);
  SetReceiveBufferSize(kMinReceiveBufferSize);

  const SocketAddress address(local);
  const int result = ResultOf(bind(descriptor(), address.get(), address.size));
  // A failed Bind leaves no open descriptor behind.
  if (result != kOk) Close();
  return result;
}

int UdpSocket::SetReceiveBufferSize(int bytes) {
  bytes = std::max(bytes, kMinReceiveBufferSize);
  // Only a privileged process may exceed net.core.rmem_max.
  return SetOption(SOL_SOCKET, SO_RCVBUFFORCE, bytes) == kOk ? kOk : Socket::SetReceiveBufferSize(bytes);
}

int UdpSocket::RecvFrom(std::span<uint8_t> buffer, EndPoint* from, Completion done) {
  return ReadFairly([=, this] { return TryReceive(buffer, from); }, std::move(done));
}

void UdpSocket::ReceiveEach(DatagramHandler handler) {
  auto receiver = std::make_shared<Receiver>();
  receiver->handler = std::move(handler);
  AwaitDatagrams(std::move(receiver));
}

void UdpSocket::AwaitDatagrams(std::shared_ptr<Receiver> receiver) {
  // Reports success without reading, so this only waits; the reading is done in the callback.
  WhenReadable([] { return kOk; },
               [this, receiver = std::move(receiver)](int) {
                 // The handler may close or destroy the socket, so this is checked after each call
                 // before any member is used again.
                 const auto open = while_open().Weak(this);
                 for (int reads = 0; open && reads < kMaxReadsInARow; ++reads) {
                   const int size = TryReceive(receiver->buffer, &receiver->from);
                   // Nothing left and a real error both end the run, and waiting starts anew.
                   // kMessageTooBig cannot come up, as the buffer is larger than any UDP datagram.
                   if (size < 0) break;
                   receiver->handler(ByteView(receiver->buffer).first(size), receiver->from);
                 }
                 if (open) AwaitDatagrams(receiver);
               });
}

int UdpSocket::SendTo(ByteView datagram, const EndPoint& to, Completion done) {
  const int result = TrySend(datagram, to);
  if (result != kIoPending) return result;
  // Only one send can wait at a time; a second is dropped even if it has a completion.
  if (!done || is_write_pending()) return kInsufficientResources;
  return WhenWritable([this, copy = ToBytes(datagram), to] { return TrySend(copy, to); }, std::move(done));
}

int UdpSocket::TryReceive(std::span<uint8_t> buffer, EndPoint* from) {
  SocketAddress address;
  // MSG_TRUNC makes recvfrom return the datagram's full length, even beyond the buffer. With 2000
  // bytes for a buffer of 1500, the comparison below yields kMessageTooBig, and the datagram is
  // used up all the same.
  const int size = ResultOf(RetryOnInterrupt(
      [&] { return recvfrom(descriptor(), buffer.data(), buffer.size(), MSG_TRUNC, address.get(), &address.size); }));
  if (size < 0) return size;
  if (from) *from = ToEndPoint(address.get());
  return std::cmp_greater(size, buffer.size()) ? kMessageTooBig : size;
}

int UdpSocket::TrySend(ByteView datagram, const EndPoint& to) {
  if (to.empty()) return kAddressInvalid;
  const SocketAddress address(to, family_);
  return ResultOf(RetryOnInterrupt([&] {
    return sendto(descriptor(), datagram.data(), datagram.size(), MSG_NOSIGNAL, address.get(), address.size);
  }));
}

}  // namespace platform::net
