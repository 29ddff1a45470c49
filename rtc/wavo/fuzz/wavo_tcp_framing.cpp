/*
 * Cuts the input into packets as if from a TCP stream, trapping when a length exceeds what is
 * left.
 */
#include "rtc/wavo/network/tcp_network_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wavo::ByteSpan stream(data, size);
  for (int length; (length = wavo::TcpNetworkChannel::OnPacketDelimit(stream)) > 0; stream = stream.subspan(length)) {
    if (static_cast<size_t>(length) > stream.size()) __builtin_trap();
  }
  return 0;
}
