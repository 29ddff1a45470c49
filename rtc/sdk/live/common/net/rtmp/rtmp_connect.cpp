#include <cstdio>
#include <cstring>
#include <random>

#include "platform/net/resolver.h"
#include "platform/task/clock.h"
#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"

namespace {

using platform::task::WallNowMs;

constexpr int kConnectTimeoutMs = 10000;
constexpr uint8_t kSocksVersion = 4;
constexpr uint8_t kSocksConnect = 1;
constexpr uint8_t kSocksGranted = 90;

bool IsPublishing(const RTMP* rtmp) { return (rtmp->link.protocol & RTMP_FEATURE_WRITE) != 0; }

void Fail(RTMP* rtmp, const char* log) {
  MISTRA_LOG(kError, "{}", log);
  VykC_RTMPSockBuf_Close(&rtmp->sock_buf);
}

// Exact reads and writes on the socket itself, for what comes before RTMP.
bool SendRaw(mistra::SyncSocket& socket, const uint8_t* bytes, int size) {
  while (size > 0) {
    const int sent = socket.Write(bytes, size);
    if (sent == mistra::SyncSocket::kInterrupted && !VykC_RTMP_ctrlC) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= sent;
  }
  return true;
}

bool ReceiveRaw(mistra::SyncSocket& socket, uint8_t* bytes, int size) {
  while (size > 0) {
    const int received = socket.Read(bytes, size);
    if (received == mistra::SyncSocket::kInterrupted && !VykC_RTMP_ctrlC) continue;
    if (received <= 0) return false;
    bytes += received;
    size -= received;
  }
  return true;
}

// A SOCKS4 CONNECT to the link's host through the proxy the socket reached.
bool NegotiateSocks(RTMP* rtmp) {
  platform::net::IpAddress target;
  if (!add_addr_info(&target, &rtmp->link.hostname, rtmp->link.port) || !target.is_v4()) return false;
  const auto address = target.bytes();
  const uint8_t request[9] = {kSocksVersion,
                              kSocksConnect,
                              static_cast<uint8_t>(rtmp->link.port >> 8),
                              static_cast<uint8_t>(rtmp->link.port),
                              address[0],
                              address[1],
                              address[2],
                              address[3],
                              0};
  uint8_t reply[8] = {};
  mistra::SyncSocket& socket = *rtmp->sock_buf.socket;
  if (!SendRaw(socket, request, sizeof request) || !ReceiveRaw(socket, reply, sizeof reply)) return false;
  if (reply[0] == 0 && reply[1] == kSocksGranted) return true;
  MISTRA_LOG(kError, "SOCKS returned error code {}", reply[1]);
  return false;
}

bool OpenTunnel(RTMP* rtmp) {
  rtmp->msg_counter = 1;
  rtmp->client_id.clear();
  const char opening = 0;
  if (!HTTP_Post(rtmp, "open", &opening, 1)) return false;
  for (;;) {
    const int result = HTTP_read(rtmp, true);
    if (result == 0) break;
    if (result == -1 || rtmp->sock_buf.timed_out || !VykC_RTMP_IsConnected(rtmp)) return false;
  }
  rtmp->msg_counter = 0;
  return true;
}

bool Handshake(RTMP* rtmp) {
  char c0c1[1 + RTMP_HANDSHAKE_SIZE];
  c0c1[0] = static_cast<char>(RTMP_VERSION);
  char* const c1 = c0c1 + 1;
  VykC_AMF_EncodeInt32(c1, c1 + 4, VykC_RTMP_GetTime());
  std::memset(c1 + 4, 0, 4);
  std::minstd_rand random(std::random_device{}());
  for (int i = 8; i < RTMP_HANDSHAKE_SIZE; ++i) c1[i] = static_cast<char>(random() & 0xFF);
  if (!WriteN(rtmp, c0c1, sizeof c0c1)) return false;

  char s0 = 0;
  if (ReadN(rtmp, &s0, 1) != 1) return false;
  if (static_cast<uint8_t>(s0) != RTMP_VERSION) {
    MISTRA_LOG(kWarning, "Type mismatch: client sent {}, server answered {}", RTMP_VERSION, static_cast<uint8_t>(s0));
  }
  char s1[RTMP_HANDSHAKE_SIZE];
  if (ReadN(rtmp, s1, sizeof s1) != RTMP_HANDSHAKE_SIZE) return false;
  if (!WriteN(rtmp, s1, sizeof s1)) return false;
  char s2[RTMP_HANDSHAKE_SIZE];
  if (ReadN(rtmp, s2, sizeof s2) != RTMP_HANDSHAKE_SIZE) return false;
  if (std::memcmp(s2, c1, RTMP_HANDSHAKE_SIZE) != 0) MISTRA_LOG(kWarning, "client signature does not match!");
  return true;
}

bool SendConnectPacket(RTMP* rtmp) {
  const RtmpLink& link = rtmp->link;
  const bool publishing = IsPublishing(rtmp);
  OutgoingMessage message(RTMP_COMMAND_CHANNEL, RTMP_PACKET_SIZE_LARGE, RTMP_PACKET_TYPE_INVOKE);
  char* const end = message.end();
  const AVal connect = AVC("connect");
  char* cursor = VykC_AMF_EncodeString(message.packet.body, end, &connect);
  rtmp->num_invokes += 1;
  cursor = VykC_AMF_EncodeNumber(cursor, end, rtmp->num_invokes);
  if (!cursor || cursor >= end) return false;
  *cursor++ = AMF_OBJECT;

  const auto text = [&](std::string_view name, const AVal& value, bool present) {
    if (!present || !cursor) return;
    const AVal key = AVC(name);
    cursor = VykC_AMF_EncodeNamedString(cursor, end, &key, &value);
  };
  const auto number = [&](std::string_view name, double value, bool present) {
    if (!present || !cursor) return;
    const AVal key = AVC(name);
    cursor = VykC_AMF_EncodeNamedNumber(cursor, end, &key, value);
  };
  text("app", link.app, true);
  text("type", AVC("nonprivate"), publishing);
  text("flashVer", link.flash_ver, link.flash_ver.length > 0);
  text("swfUrl", link.swf_url, link.swf_url.length > 0);
  text("tcUrl", link.server_url, link.server_url.length > 0);
  if (!publishing && cursor) {
    const AVal fpad = AVC("fpad");
    cursor = VykC_AMF_EncodeNamedBoolean(cursor, end, &fpad, 0);
  }
  number("capabilities", 15.0, !publishing);
  number("audioCodecs", rtmp->audio_codecs, !publishing);
  number("videoCodecs", rtmp->video_codecs, !publishing);
  number("videoFunction", 1.0, !publishing);
  text("pageUrl", link.page_url, !publishing && link.page_url.length > 0);
  number("objectEncoding", rtmp->encoding, rtmp->encoding != 0 || rtmp->send_encoding);
  cursor = VykC_AMF_EncodeInt24(cursor, end, AMF_OBJECT_END);

  if (link.auth.length > 0 && cursor) {
    cursor = VykC_AMF_EncodeBoolean(cursor, end, (link.flags & RTMP_LF_AUTH) != 0);
    if (cursor) cursor = VykC_AMF_EncodeString(cursor, end, &link.auth);
  }
  for (const AMFObjectProperty& extra : link.extras.props) {
    if (!cursor) break;
    cursor = VykC_AMFProp_Encode(&extra, cursor, end);
  }
  return message.Finish(cursor) && VykC_RTMP_SendPacket(rtmp, &message.packet, true);
}

}  // namespace

bool add_addr_info(platform::net::IpAddress* address, const AVal* host, int port) {
  std::string name(host->view());
  if (name.size() >= 2 && name.front() == '[') name = name.substr(1, name.size() - 2);
  MISTRA_LOG(kInfo, "<2> Start DNS Parse");
  const auto found = platform::net::LookUpHost(name).addresses;
  if (found.empty()) return false;
  *address = found.front();
  const std::string ip = address->ToString();
  MISTRA_LOG(kInfo, "DNS Parse Successed: ip[{}] hostname[{}]", ip, name);
  char event[1100];
  std::snprintf(event, sizeof event, "IP %s:%d", ip.c_str(), port);
  RTMP_LogEvent(event);
  return true;
}

bool VykC_RTMP_Connect(RTMP* rtmp, RTMPPacket* connect_packet) {
  RtmpLink& link = rtmp->link;
  if (link.hostname.length == 0) return false;
  const int64_t start = WallNowMs();
  const bool via_socks = link.socks_port != 0;
  platform::net::IpAddress address;
  if (!add_addr_info(&address, via_socks ? &link.sockshost : &link.hostname, via_socks ? link.socks_port : link.port)) {
    rtmp->dns_done_ms = -1;
    RTMP_SetLastError(rtmp, RTMP_ERROR_DNS, "DNS parse failed");
    return false;
  }
  rtmp->dns_done_ms = WallNowMs();
  rtmp->dns_cost_ms = rtmp->dns_done_ms - start;
  const std::string ip = address.ToString();
  std::snprintf(rtmp->server_ip, sizeof rtmp->server_ip, "%s", ip.c_str());

  const int64_t connect_start = WallNowMs();
  if (!VykC_RTMP_Connect0(rtmp, address)) {
    rtmp->connect_done_ms = -1;
    return false;
  }
  rtmp->connect_done_ms = WallNowMs();
  rtmp->connect_cost_ms = rtmp->connect_done_ms - connect_start;
  rtmp->send_counter = 1;
  return VykC_RTMP_Connect1(rtmp, connect_packet);
}

bool VykC_RTMP_Connect0(RTMP* rtmp, const platform::net::IpAddress& address) {
  MISTRA_LOG(kInfo, "<3> Start RTMP_Connect0: socket connect");
  rtmp->sock_buf.timed_out = 0;
  rtmp->pausing = 0;
  rtmp->duration = 0;
  mistra::SyncSocket* const socket = rtmp->sock_buf.socket.get();
  const bool via_socks = rtmp->link.socks_port != 0;
  const uint16_t port = via_socks ? rtmp->link.socks_port : rtmp->link.port;
  const std::string text = address.ToString();
  if (socket) socket->SetTimeout(kConnectTimeoutMs, mistra::SyncSocket::kKeepTimeout, mistra::SyncSocket::kKeepTimeout);
  if (!socket || !socket->Connect(text.c_str(), port)) {
    RTMP_SetLastError(rtmp, RTMP_ERROR_CONNECT, "rtmp server connect fail");
    Fail(rtmp, "rtmp connect fail.");
    return false;
  }
  if (via_socks) {
    MISTRA_LOG(kInfo, "... SOCKS negotiation");
    if (!NegotiateSocks(rtmp)) {
      Fail(rtmp, "SOCKS negotiation failed.");
      return false;
    }
  }
  const int timeout_ms = rtmp->link.timeout * 1000;
  socket->SetTimeout(mistra::SyncSocket::kKeepTimeout, timeout_ms, timeout_ms);
  MISTRA_LOG(kInfo, "RTMP_Connect0 OK: socket connect success");
  return true;
}

bool VykC_RTMP_Connect1(RTMP* rtmp, RTMPPacket* connect_packet) {
  MISTRA_LOG(kInfo, "<4> Start RTMP_Connect1: handshake");
  if (rtmp->link.protocol & RTMP_FEATURE_SSL) {
    Fail(rtmp, "no SSL/TLS support");
    return false;
  }
  RTMP_LogEvent("RTMP connect1 OK");
  const int64_t start = WallNowMs();
  const bool tunnel_open = (rtmp->link.protocol & RTMP_FEATURE_HTTP) == 0 || OpenTunnel(rtmp);
  if (!tunnel_open || !Handshake(rtmp)) {
    RTMP_SetLastError(rtmp, RTMP_ERROR_HANDSHAKE, "");
    Fail(rtmp, "handshake failed.");
    return false;
  }
  rtmp->handshake_cost_ms = WallNowMs() - start;
  uint64_t connection_id = 0;
  uint32_t stream_id = 0;
  int system_error = 0;
  if (rtmp->sock_buf.socket) rtmp->sock_buf.socket->GetLastErrorInfo(&connection_id, &stream_id, &system_error);
  rtmp->socket_error_info = connection_id;
  RTMP_LogEvent("RTMP handShake OK");
  MISTRA_LOG(kInfo, "RTMP_Connect1 OK: handshake success");

  const bool sent = connect_packet ? VykC_RTMP_SendPacket(rtmp, connect_packet, true) : SendConnectPacket(rtmp);
  if (!sent) {
    Fail(rtmp, "RTMP connect failed.");
    return false;
  }
  RTMP_LogEvent("RTMP connect packet send OK");
  return true;
}

bool VykC_RTMP_Serve(RTMP* rtmp) {
  char c0 = 0;
  if (ReadN(rtmp, &c0, 1) != 1) return false;
  if (static_cast<uint8_t>(c0) != RTMP_VERSION) {
    MISTRA_LOG(kError, "SHandShake: Type unknown: client sent {:02X}", static_cast<uint8_t>(c0));
    return false;
  }
  char s0s1[1 + RTMP_HANDSHAKE_SIZE];
  s0s1[0] = static_cast<char>(RTMP_VERSION);
  char* const s1 = s0s1 + 1;
  VykC_AMF_EncodeInt32(s1, s1 + 4, VykC_RTMP_GetTime());
  std::memset(s1 + 4, 0, 4);
  std::minstd_rand random(std::random_device{}());
  for (int i = 8; i < RTMP_HANDSHAKE_SIZE; ++i) s1[i] = static_cast<char>(random() & 0xFF);
  if (!WriteN(rtmp, s0s1, sizeof s0s1)) return false;
  char c1[RTMP_HANDSHAKE_SIZE];
  if (ReadN(rtmp, c1, sizeof c1) != RTMP_HANDSHAKE_SIZE || !WriteN(rtmp, c1, sizeof c1)) return false;
  char c2[RTMP_HANDSHAKE_SIZE];
  if (ReadN(rtmp, c2, sizeof c2) != RTMP_HANDSHAKE_SIZE) return false;
  if (std::memcmp(c2, s1, RTMP_HANDSHAKE_SIZE) != 0) MISTRA_LOG(kWarning, "client signature does not match!");
  return true;
}
