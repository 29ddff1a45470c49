#include "rtc/wavo/diagnosis/icmp_packet_socket.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"

namespace wavo {
namespace {

constexpr std::chrono::seconds kResetInterval{4};

bool IsTransient(int error) {
  constexpr int kTransient[] = {net::kAddressUnreachable, net::kAddressInvalid, net::kInternetDisconnected,
                                net::kConnectionReset,    net::kAccessDenied,   net::kOutOfMemory};
  return std::ranges::count(kTransient, error) > 0;
}

}  // namespace

bool IcmpPacketSocket::Init() {
  if (!ResetSocket()) return false;
  Read();
  return true;
}

void IcmpPacketSocket::SendTo(ByteSpan packet, const net::IpAddress& destination) {
  if (!socket_.is_open()) return;
  int result = socket_.SendTo(packet, destination);
  if (IsTransient(result)) result = socket_.SendTo(packet, destination);
  if (result >= 0) return;

  const bool was_reset = ResetSocketIfSuitable(result);
  if (was_reset) Read();
  if (!was_reset && !IsTransient(result)) {
    MISTRA_LOG(kError, "Error when sending data in UDP socket: {}", result);
  } else if (drop_log_throttle_.ShouldGo()) {
    MISTRA_LOG(kVerbose, "sendto() has failed twice returning a error {}. Dropping the packet.",
               net::ErrorText(result));
  }
}

bool IcmpPacketSocket::ResetSocket() {
  reset_time_ = task::Now();
  socket_.Close();
  if (const int result = socket_.Open(); result != net::kOk) {
    MISTRA_LOG(kError, "socket listen failed {}", net::ErrorText(result));
    return false;
  }
  if (socket_.SetReceiveBufferSize(kBufferSize) != net::kOk) {
    MISTRA_LOG(kWarning, "Failed to set socket receive buffer size to {}", kBufferSize);
  }
  if (socket_.SetSendBufferSize(kBufferSize) != net::kOk) {
    MISTRA_LOG(kWarning, "Failed to set socket send buffer size to {}", kBufferSize);
  }
  return true;
}

bool IcmpPacketSocket::ResetSocketIfSuitable(int error) {
  if (task::Now() - reset_time_ <= kResetInterval) return false;
  MISTRA_LOG(kInfo, "socket error:{},reset socket now!", net::ErrorText(error));
  return ResetSocket();
}

void IcmpPacketSocket::Read() {
  int result;
  do {
    result = socket_.RecvFrom(buffer_, &sender_, [this](int later) {
      if (HandleReadResult(later)) Read();
    });
  } while (result != net::kIoPending && HandleReadResult(result));
}

bool IcmpPacketSocket::HandleReadResult(int result) {
  if (result > 0) client_->OnPacketReceived(ByteSpan(buffer_).first(result), sender_);
  if (result >= 0 || ResetSocketIfSuitable(result) || (IsTransient(result) && socket_.is_open())) return true;
  MISTRA_LOG(kError, "Error when reading from ICMP socket: {}", net::ErrorText(result));
  return false;
}

}  // namespace wavo
