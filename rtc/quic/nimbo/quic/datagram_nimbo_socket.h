#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/bytes.h"
#include "platform/net/address.h"
#include "platform/net/error.h"

namespace nimbo {

// A reference-counted buffer, so that a pending operation keeps its bytes alive.
using IOBuffer = std::shared_ptr<platform::Bytes>;

// Not part of the network kit's codes: an operation this platform does not offer.
inline constexpr int kErrNotImplemented = -11;

// The QUIC layer's datagram socket. Results are the network kit's: a count, kIoPending with the completion called
// later, or another negative code. Network thread.
class DatagramNimboSocket {
 public:
  virtual ~DatagramNimboSocket() = default;
  virtual void Close() = 0;
  virtual int GetPeerAddress(platform::net::EndPoint* address) const = 0;
  virtual int GetLocalAddress(platform::net::EndPoint* address) const = 0;
  virtual void UseNonBlockingIO() = 0;
  virtual int SetDoNotFragment() = 0;
  virtual void SetMsgConfirm(bool confirm) = 0;
  virtual int Connect(const platform::net::EndPoint& address) = 0;
  virtual int Read(const IOBuffer& buffer, int length, platform::net::Completion done) = 0;
  virtual int Write(const IOBuffer& buffer, int length, platform::net::Completion done) = 0;
  virtual int SetReceiveBufferSize(int size) = 0;
  virtual int SetSendBufferSize(int size) = 0;
};

}  // namespace nimbo
