#pragma once

#include <atomic>
#include <deque>

#include "platform/net/socks5.h"
#include "platform/net/tcp_socket.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/buffer/buffer.h"
#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"
#include "rtc/mistra_base/socket/socks5_proxy_config.h"

namespace mistra {

// A stream connection to a server, direct or through the SOCKS5 proxy that was set when it was made. It lives on one
// runner. The client may disconnect or destroy it in any callback.
class TcpAsyncChannel {
 public:
  enum ErrorType { kConnectError = 0, kSocketError = 1 };

  class Client {
   public:
    // Gets all that is not yet consumed and says how much of it it takes. 0 waits for more.
    virtual void OnDataReceived(const uint8_t* data, int size, size_t* consumed) = 0;
    virtual void OnConnected() = 0;
    // The channel does nothing more by itself.
    virtual void OnError(ErrorType type) = 0;
    virtual ~Client() = default;
  };

  explicit TcpAsyncChannel(Client* client);

  // The addresses are tried in order.
  void Init(net::AddressList addresses);
  // The outcome may arrive before this returns.
  void Connect();
  // Waits for the connection if need be. `done` runs once the last byte is written.
  void Send(CopyOnWriteBuffer data, task::Task done = nullptr);
  // Both keep what is queued.
  void Disconnect();
  void Reset(net::AddressList addresses);

  bool IsConnected() const;
  bool IsConnectedAndIdle() const;
  // These return a net::Error.
  int GetLocalAddress(net::EndPoint* address) const;
  int SetReceiveBufferSize(int bytes);
  int SetSendBufferSize(int bytes);

  // Bytes accepted by Send and not yet written. Any thread.
  int64_t GetSendCacheSize() const { return send_cache_size_; }

 private:
  struct PendingPacket {
    CopyOnWriteBuffer rest;
    task::Task done;
  };

  net::Stream* stream() const;
  void OnSocketConnected(int result);
  void OnSocks5Handshake(int result);
  void OnEstablished();

  // The handlers return whether to go on; if not, the channel may be gone.
  void DoWrite();
  bool HandleWriteResult(int result);
  void DoRead();
  bool HandleReadResult(int result);

  Client* const client_;
  const Socks5ProxyConfig proxy_;
  net::AddressList addresses_;
  size_t next_address_ = 0;  // To ask the proxy for.
  bool established_ = false;
  bool write_pending_ = false;
  Buffer received_;
  std::deque<PendingPacket> send_queue_;
  std::atomic<int64_t> send_cache_size_ = 0;
  std::unique_ptr<net::TcpSocket> socket_;  // Moves into socks5_socket_ for the handshake.
  std::unique_ptr<net::Socks5Stream> socks5_socket_;
  task::Lifetime connection_;  // Ends at a disconnect too.
};

}  // namespace mistra
