/*
 * Opens UDP and TCP ports on the loopback address and passes packets to handlers through simulated
 * links. Both kinds of socket lead to Receive, which picks the user's link and lets Shape delay or
 * drop the packet before the handler sees it; answers sent through the peer take the downward
 * shaper in the same way. TCP bytes first collect per connection until Read can cut out whole
 * packets.
 */
#include "tests/service/rooms/ports.h"

#include "platform/net/error.h"
#include "tests/service/rooms/wire.h"

namespace service::rooms {

struct Ports::Connection {
  void Write(const std::string& bytes, size_t piece_size) {
    // Ten bytes with a piece size of 4 become pieces of 4, 4 and 2, each written by itself. The
    // size must be above 0 for the loop to advance.
    for (size_t at = 0; at < bytes.size(); at += std::min(piece_size, bytes.size()))
      outgoing.push_back(bytes.substr(at, piece_size));
    if (!writing) Flush(0);
  }

  // Called with 0 to start and with the socket's result to go on. A negative result, pending or
  // failed, ends the loop and leaves writing set, so Write then only adds to the queue.
  void Flush(int written) {
    while (written >= 0 && !outgoing.empty()) {
      if (outgoing.front().erase(0, written).empty()) outgoing.pop_front();
      if (!outgoing.empty()) written = socket->Write(outgoing.front(), [this](int result) { Flush(result); });
    }
    writing = written < 0;
  }

  std::array<uint8_t, 16384> buffer;
  std::string incoming;
  std::list<std::string> outgoing;
  bool writing = false;
  std::unique_ptr<net::TcpSocket> socket;
};

Ports::Numbers Ports::Open(const Handler& handler) {
  const net::EndPoint any_port{net::IpAddress::Loopback(), 0};
  net::UdpSocket& udp = udp_sockets_.emplace_back();
  udp.Bind(any_port);
  udp.ReceiveEach([this, &udp, handler](platform::ByteView datagram, const net::EndPoint& from) {
    Receive(platform::ToString(datagram), handler, {from},
            [&udp, from](const std::string& bytes, const Link&) { udp.SendTo(bytes, from); });
  });

  net::TcpListener& listener = listeners_.emplace_back();
  listener.Listen(any_port, [this, handler](std::unique_ptr<net::TcpSocket> socket) {
    const auto connection = connections_.emplace_back(std::make_shared<Connection>());
    connection->socket = std::move(socket);
    Read(connection, handler);
  });
  // Small enough that a sender feels a slow reader within a second, as it would on a slow link.
  constexpr int kReceiveBuffer = 16 * 1024;
  listener.SetReceiveBufferSize(kReceiveBuffer);
  return {udp.local_address().port, listener.local_address().port};
}

void Ports::Read(const std::shared_ptr<Connection>& connection, const Handler& handler) {
  const auto on_read = [this, weak = std::weak_ptr(connection), handler](int size) {
    const auto connection = weak.lock();
    if (!connection || size <= 0) return void(connections_.remove(connection));
    std::string& stream = connection->incoming;
    stream.append(connection->buffer.begin(), connection->buffer.begin() + size);
    uint64_t bits_per_second = 0;
    // With packets of 10 and 20 bytes, 25 received bytes give one packet and leave 15 in the
    // stream for the next read.
    for (size_t length; (length = PacketLength(stream)) > 0 && length <= stream.size(); stream.erase(0, length)) {
      const Link& way = Receive(stream.substr(0, length), handler, {connection->socket->peer_address(), true},
                                [weak](const std::string& bytes, const Link& link) {
                                  if (const auto open = weak.lock()) open->Write(bytes, link.tcp_write_size);
                                });
      bits_per_second = way.tcp_up.conditions().bits_per_second;
    }
    // Zero means that no whole packet came or that its link sets no rate. Otherwise 16384 bytes at
    // 1000000 bits per second pause for 131072 microseconds.
    if (bits_per_second == 0) return Read(connection, handler);
    // Reading no faster than the link carries makes the sender feel it.
    const task::Duration pause(8'000'000ull * size / bits_per_second);
    runner_->PostDelayed(pause, lifetime_.Guard([this, weak, handler] {
      if (const auto open = weak.lock()) Read(open, handler);
    }));
  };
  const int result = connection->socket->Read(connection->buffer, on_read);
  // A result that is ready at once is posted, so a run of such reads does not nest ever deeper.
  if (result != net::kIoPending) runner_->Post(lifetime_.Guard([on_read, result] { on_read(result); }));
}

void Ports::ResetConnections() {
  runner_->Post([this] {
    // The list is emptied before the first Abort, so nothing that follows from it can change the
    // list being walked.
    for (const auto& connection : std::exchange(connections_, {})) connection->socket->Abort();
  });
}

Link& Ports::Receive(const std::string& packet, const Handler& handler, Peer peer, Write write) {
  const auto lock = service_.Lock();
  if (on_captured) on_captured(packet);
  Link& way = link(handler.identify(packet));
  // The reference to the link stays valid until the delayed send, as map entries don't move.
  peer.send = [this, &way, is_tcp = peer.is_tcp, write](const std::string& bytes) {
    Shape(is_tcp ? way.tcp_down : way.udp_down, is_tcp, bytes.size(), [&way, write, bytes] { write(bytes, way); });
  };
  Shape(peer.is_tcp ? way.tcp_up : way.udp_up, peer.is_tcp, packet.size(),
        [handle = handler.handle, packet, peer] { handle(packet, peer); });
  return way;
}

void Ports::Shape(LinkShaper& shaper, bool is_tcp, size_t size, std::function<void()> deliver) {
  if (shaper.conditions().black_out) return;
  const task::TimePoint now = task::Now();
  const LinkShaper::Time time = now.time_since_epoch();
  // One delivery for each delay, so an empty result loses the datagram and two delays duplicate
  // it.
  for (const auto delay : is_tcp ? std::vector{shaper.StreamBytes(size, time)} : shaper.Datagram(size, time)) {
    runner_->PostAt(now + delay, lifetime_.Guard([this, deliver] {
      const auto lock = service_.Lock();
      deliver();
    }));
  }
}

}  // namespace service::rooms
