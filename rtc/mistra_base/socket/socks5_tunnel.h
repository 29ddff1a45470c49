#pragma once

#include <memory>

#include "platform/net/socks5.h"
#include "platform/net/tcp_socket.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/socket/socks5_proxy_config.h"

namespace mistra {

// What the TCP and the UDP channel share of their way through a proxy.

// Empty unless the proxy's host is an address literal.
std::optional<net::EndPoint> ProxyEndPoint(const Socks5ProxyConfig& proxy);

// Ready for its handshake. Null, after a warning, when the credentials are too long.
std::unique_ptr<net::Socks5Stream> CreateSocks5Stream(std::unique_ptr<net::TcpSocket> to_proxy,
                                                      const Socks5ProxyConfig& proxy, const net::EndPoint& destination);

void LogConnectFailure(int result, bool through_proxy);
void LogHandshakeFailure();
// For a result of 0, the end of the stream, or less.
void LogTcpReadFailure(int result);

}  // namespace mistra
