#include "rtc/mistra_base/socket/socks5_tunnel.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra {

std::optional<net::EndPoint> ProxyEndPoint(const Socks5ProxyConfig& proxy) {
  const auto address = net::IpAddress::Parse(proxy.host);
  if (!address) return std::nullopt;
  return net::EndPoint{*address, proxy.port};
}

std::unique_ptr<net::Socks5Stream> CreateSocks5Stream(std::unique_ptr<net::TcpSocket> to_proxy,
                                                      const Socks5ProxyConfig& proxy,
                                                      const net::EndPoint& destination) {
  auto stream =
      std::make_unique<net::Socks5Stream>(std::move(to_proxy), destination.address.ToString(), destination.port);
  if (stream->SetCredentials(proxy.username, proxy.password)) return stream;
  MISTRA_LOG(kWarning, "Error from socks5_socket_ or sockes5 config");
  return nullptr;
}

void LogConnectFailure(int result, bool through_proxy) {
  MISTRA_LOG(kWarning, "Error from connecting socket, result = {}, enable_socks5_ = {}", net::ErrorText(result),
             through_proxy);
}

void LogHandshakeFailure() { MISTRA_LOG(kWarning, "try to reconncet, enable_socks5 = 1"); }

void LogTcpReadFailure(int result) {
  if (result == 0) return MISTRA_LOG(kError, "Server has shutdown TCP socket or you are behind a proxy.");
  MISTRA_LOG(kError, "Error when reading from TCP socket: {}", net::ErrorText(result));
}

}  // namespace mistra
