#include "rtc/wavo/pacing/paced_sender.h"

#include "rtc/wavo/pacing/tcp_paced_sender.h"
#include "rtc/wavo/pacing/udp_paced_sender.h"

namespace wavo {

std::unique_ptr<PacedSender> PacedSenderFactory::Create(const PacingInitParams& params) {
  switch (params.protocol) {
    case TransportProtocol::kUdp:
      return std::make_unique<UdpPacedSender>(params.pacing_type, params.delegate, params.name);
    case TransportProtocol::kTcp:
      return std::make_unique<TcpPacedSender>(params.delegate, params.name);
  }
  return nullptr;
}

}  // namespace wavo
