#pragma once

#include <functional>
#include <memory>

#include "rtc/quic/nimbo/quic/udp_nimbo_client_socket.h"

namespace nimbo {

class NimboClientSocketFactory {
 public:
  using RandIntCallback = std::function<int(int, int)>;
  virtual ~NimboClientSocketFactory() = default;
  virtual std::unique_ptr<DatagramNimboSocket> CreateDatagramNimboSocket(UDPNimboClientSocket::BindType bind_type,
                                                                         const RandIntCallback& rand_int) = 0;
  // The process's factory, never destroyed.
  static NimboClientSocketFactory* GetDefaultFactory();
};

class DefaultClientSocketFactory final : public NimboClientSocketFactory {
 public:
  std::unique_ptr<DatagramNimboSocket> CreateDatagramNimboSocket(UDPNimboClientSocket::BindType bind_type,
                                                                 const RandIntCallback&) override {
    return std::make_unique<UDPNimboClientSocket>(bind_type);
  }
};

}  // namespace nimbo
