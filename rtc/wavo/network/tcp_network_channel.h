#pragma once

#include "rtc/mistra_base/socket/tcp_async_channel.h"
#include "rtc/wavo/network/network_channel.h"

namespace wavo {

// Carries packets back to back over one connection, and cuts the stream by their own length fields. It never
// reconnects.
class TcpNetworkChannel final : public NetworkChannel, private mistra::TcpAsyncChannel::Client {
 public:
  static constexpr int kNeedMore = 0;
  static constexpr int kBrokenStream = -1;

  TcpNetworkChannel(uint32_t id, const net::EndPoint& server, NetworkChannel::Client* client)
      : id_(id), client_(client), server_(server) {}

  // The length of the whole packet that the bytes start with, or one of the two constants.
  static int OnPacketDelimit(ByteSpan bytes);
  static std::string ToString() { return "TcpChannel:"; }

  void Init() override;
  void Close() override { connection_.Disconnect(); }
  void Send(CopyOnWriteBuffer packet, const net::EndPoint&) override { connection_.Send(std::move(packet)); }
  int64_t GetSendCacheSize() const override { return connection_.GetSendCacheSize(); }

 private:
  void OnDataReceived(const uint8_t* data, int size, size_t* consumed) override;
  void OnConnected() override;
  void OnError(mistra::TcpAsyncChannel::ErrorType type) override;

  const uint32_t id_;
  NetworkChannel::Client* const client_;
  const net::EndPoint server_;
  mistra::TcpAsyncChannel connection_{this};
};

}  // namespace wavo
