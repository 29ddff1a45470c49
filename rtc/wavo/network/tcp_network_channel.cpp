/*
 * Cuts the byte stream of one TCP connection into packets for the client. OnPacketDelimit judges
 * the start of the buffered bytes, and OnDataReceived turns its answer into a packet, a wait for
 * more bytes or a channel error.
 */
#include "rtc/wavo/network/tcp_network_channel.h"

#include "platform/base/byte_io.h"
#include "rtc/wavo/loggable.h"
#include "rtc/wavo/protocol/packet.h"

namespace wavo {
namespace {

constexpr size_t kMinBytesToJudge = 4;
constexpr size_t kMaxMediaPacketSize = 1500;
constexpr uint8_t kOtherSignalStart = '(';  // A frame with the layout of a signalling frame.
constexpr int kSocketBufferSize = 512 << 10;

}  // namespace

// The first byte selects the layout. A media packet's 16-bit field is its whole length, while a
// signalling frame has two 32-bit lengths that exclude the fixed overhead: 10 and 100 give the
// overhead plus 110.
int TcpNetworkChannel::OnPacketDelimit(ByteSpan bytes) {
  if (bytes.size() < kMinBytesToJudge) return kNeedMore;
  platform::ByteReader reader(bytes);
  const uint8_t start = reader.U8();
  size_t length = 0;
  size_t limit = 0;
  if (start == kUdtStart || start == kUdtV3Start) {
    length = reader.U16();
    limit = kMaxMediaPacketSize;
  } else if (start == kSignalStart || start == kOtherSignalStart) {
    if (bytes.size() < kSignalFrameOverhead) return kNeedMore;
    length = kSignalFrameOverhead + reader.U32();
    length += reader.U32();
    limit = kMaxSignalFrameSize;
  } else {
    WAVO_LOG(kError, "receive an undefined packet, stx:{}", int{static_cast<int8_t>(start)});
    return kBrokenStream;
  }
  // A zero length would otherwise be returned as kNeedMore and stall the stream. The limit is
  // checked before waiting, so an oversized packet is refused without its body.
  if (length == 0 || length > limit) {
    WAVO_LOG(kError, "OnPacketDelimit total_len exception, len:{}", length);
    return kBrokenStream;
  }
  return bytes.size() >= length ? static_cast<int>(length) : kNeedMore;
}

void TcpNetworkChannel::Init() {
  connection_.Init({server_});
  connection_.Connect();
}

void TcpNetworkChannel::OnDataReceived(const uint8_t* data, int size, size_t* consumed) {
  // Takes at most one packet a call. Both constants leave consumed at 0.
  const int length = OnPacketDelimit({data, static_cast<size_t>(size)});
  *consumed = std::max(length, 0);
  // Without a valid length the start of the next packet is unknown, so the stream can't be
  // resumed.
  if (length == kBrokenStream) return client_->OnChannelError(id_, TransportProtocol::kTcp);
  if (length > 0) client_->OnPacketReceived(CopyOnWriteBuffer(data, *consumed), server_, task::Now());
}

void TcpNetworkChannel::OnConnected() {
  // A refused buffer size is only logged; the connection goes on with the size it has.
  if (connection_.SetReceiveBufferSize(kSocketBufferSize) != 0) {
    WAVO_LOG(kWarning, "Failed to set socket receive buffer size to {}", kSocketBufferSize);
  }
  if (connection_.SetSendBufferSize(kSocketBufferSize) != 0) {
    WAVO_LOG(kWarning, "Failed to set socket send buffer size to {}", kSocketBufferSize);
  }
}

void TcpNetworkChannel::OnError(mistra::TcpAsyncChannel::ErrorType) {
  client_->OnChannelError(id_, TransportProtocol::kTcp);
}

}  // namespace wavo
