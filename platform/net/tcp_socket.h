#pragma once

#include "platform/net/socket.h"
#include "platform/net/stream.h"
#include "platform/task/timer.h"

namespace platform::net {

// Sends without delay and raises no SIGPIPE.
class TcpSocket final : public Socket, public Stream {
 public:
  TcpSocket() = default;
  explicit TcpSocket(UniqueFd connected);

  // Tries the addresses in order; the result is the last one's. Each but the last gets a few seconds.
  int Connect(AddressList addresses, Completion done);

  // After a long run of results at once, Read returns kIoPending although more is waiting, so that a flood cannot keep
  // the runner from its other work.
  int Read(std::span<uint8_t> buffer, Completion done) override;
  int Write(ByteView bytes, Completion done) override;

  // Asks the kernel, so it knows of a peer that has closed once all its bytes have been read.
  bool IsConnected() const override;
  // Connected, with nothing waiting to be read.
  bool IsConnectedAndIdle() const;
  void Disconnect() override;
  // Disconnects so that the peer sees a reset.
  void Abort();

  TcpSocket& tcp() override { return *this; }
  EndPoint peer_address() const;
  // Written, but not yet acknowledged by the peer.
  size_t UnacknowledgedBytes() const;

 private:
  int ConnectToNext(int last_result);
  int StartConnecting(const EndPoint& address);
  void OnAttemptEnded(int result);
  int Peek() const;
  int PendingError() const;

  bool connected_ = false;
  AddressList untried_;
  Completion on_connected_;
  task::Timer attempt_timer_;
};

class TcpListener : public Socket {
 public:
  using AcceptHandler = UniqueFunction<void(std::unique_ptr<TcpSocket>)>;

  // Port 0 picks a free one. Hands over every connection until it is closed.
  int Listen(const EndPoint& local, AcceptHandler on_accepted);

 private:
  void AcceptEach(std::shared_ptr<AcceptHandler> on_accepted);

  task::Timer retry_timer_;
};

}  // namespace platform::net
