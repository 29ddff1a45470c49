#include <cstdint>
#include <cstdio>
#include <cstring>

#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"

namespace {

using mistra::SyncSocket;

// A tunnel reply is read once this much has arrived; the server pads shorter ones.
constexpr int kMinTunnelReply = 144;
constexpr std::string_view kReplyStart = "HTTP/1.1 200 ";
constexpr std::string_view kContentLength = "Content-Length:";
constexpr std::string_view kHeadEnd = "\r\n\r\n";

bool IsTunnelled(const RTMP* rtmp) { return (rtmp->link.protocol & RTMP_FEATURE_HTTP) != 0; }

void FailRead(RTMP* rtmp, int result) {
  char message[64];
  std::snprintf(message, sizeof message, "rtmp read fail, ret %d", result);
  RTMP_SetLastError(rtmp, RTMP_ERROR_READ, message);
  VykC_RTMPSockBuf_Close(&rtmp->sock_buf);
}

// One receive, repeated while a signal interrupts it.
int Fill(RTMP* rtmp) {
  for (;;) {
    const int filled = VykC_RTMPSockBuf_Fill(&rtmp->sock_buf);
    if (filled != SyncSocket::kInterrupted || VykC_RTMP_ctrlC) return filled;
  }
}

// Over the tunnel: waits until a reply body is pending. False when the connection ended.
bool AwaitTunnelData(RTMP* rtmp) {
  bool need_bytes = rtmp->sock_buf.size < kMinTunnelReply;
  while (rtmp->resp_len == 0) {
    if (need_bytes) {
      if (rtmp->unacked == 0 && !HTTP_Post(rtmp, "idle", "", 1)) return false;
      const int filled = Fill(rtmp);
      if (filled < 1) {
        if (!rtmp->sock_buf.timed_out) {
          MISTRA_LOG(kError, "RTMP RTMPSockBuf_Fill failed: read {} bytes", filled);
          VykC_RTMPSockBuf_Close(&rtmp->sock_buf);
        }
        return false;
      }
    }
    const int result = HTTP_read(rtmp, false);
    if (result == -1) {
      MISTRA_LOG(kError, "RTMP tunnel sent a reply that is not a 200 with a length");
      FailRead(rtmp, 0);
      return false;
    }
    need_bytes = result == -2;
  }
  return true;
}

}  // namespace

int VykC_RTMPSockBuf_Fill(RTMPSockBuf* sock_buf) {
  if (!sock_buf->socket) return 0;
  if (sock_buf->size == 0) {
    sock_buf->start = sock_buf->buf;
  } else if (sock_buf->start != sock_buf->buf) {
    std::memmove(sock_buf->buf, sock_buf->start, static_cast<size_t>(sock_buf->size));
    sock_buf->start = sock_buf->buf;
  }
  const int room = static_cast<int>(sizeof sock_buf->buf) - sock_buf->size;
  if (room <= 0) return 0;
  const int result = sock_buf->socket->Read(sock_buf->start + sock_buf->size, room);
  if (result > 0) {
    sock_buf->size += result;
    return result;
  }
  if (result == SyncSocket::kWouldBlock) {
    sock_buf->timed_out = 1;
    return 0;
  }
  return result;
}

int VykC_RTMPSockBuf_Send(RTMPSockBuf* sock_buf, const char* bytes, int size) {
  return sock_buf->socket ? sock_buf->socket->Write(bytes, size) : SyncSocket::kError;
}

bool VykC_RTMPSockBuf_Close(RTMPSockBuf* sock_buf) {
  if (sock_buf->socket) sock_buf->socket->Close();
  return true;
}

int ReadN(RTMP* rtmp, char* buffer, int n) {
  RTMPSockBuf& sock_buf = rtmp->sock_buf;
  sock_buf.timed_out = 0;
  int delivered = 0;
  while (delivered < n) {
    if (IsTunnelled(rtmp) && !AwaitTunnelData(rtmp)) return delivered;
    if (sock_buf.size == 0) {
      const int filled = Fill(rtmp);
      if (filled <= 0 && IsTunnelled(rtmp)) {
        if (!sock_buf.timed_out) {
          MISTRA_LOG(kError, "RTMP RTMPSockBuf_Fill failed: read {} bytes", filled);
          VykC_RTMPSockBuf_Close(&sock_buf);
        }
        return 0;
      }
      if (filled <= 0) {
        FailRead(rtmp, sock_buf.timed_out ? 0 : filled);
        return 0;
      }
    }
    int available = std::min(n - delivered, sock_buf.size);
    if (IsTunnelled(rtmp)) available = std::min(available, rtmp->resp_len);
    if (available <= 0) {
      MISTRA_LOG(kError, "RTMP socket closed by peer");
      VykC_RTMPSockBuf_Close(&sock_buf);
      return delivered;
    }
    std::memcpy(buffer + delivered, sock_buf.start, static_cast<size_t>(available));
    sock_buf.start += available;
    sock_buf.size -= available;
    delivered += available;
    if (IsTunnelled(rtmp)) rtmp->resp_len -= available;
    rtmp->bytes_in += static_cast<uint32_t>(available);
    if (rtmp->send_counter &&
        static_cast<int64_t>(rtmp->bytes_in - rtmp->bytes_in_sent) > static_cast<int64_t>(rtmp->client_bw) / 2) {
      RTMP_SendBytesRead(rtmp);
    }
  }
  return delivered;
}

bool WriteN(RTMP* rtmp, const char* bytes, int n) {
  while (n > 0) {
    const int sent = IsTunnelled(rtmp) ? (HTTP_Post(rtmp, "send", bytes, n) ? n : SyncSocket::kError)
                                       : VykC_RTMPSockBuf_Send(&rtmp->sock_buf, bytes, n);
    if (sent > 0) {
      bytes += sent;
      n -= sent;
      continue;
    }
    if (sent == 0) return false;
    if (sent == SyncSocket::kInterrupted && !VykC_RTMP_ctrlC) continue;
    if (sent == SyncSocket::kConnectionReset) {
      RTMP_SetLastError(rtmp, RTMP_ERROR_REFUSED, "rtmp server refuse");
    } else {
      RTMP_SetLastError(rtmp, RTMP_ERROR_WRITE, "rtmp write failure");
    }
    VykC_RTMPSockBuf_Close(&rtmp->sock_buf);
    return false;
  }
  return true;
}

bool HTTP_Post(RTMP* rtmp, const char* command, const char* body, int size) {
  char head[512];
  const int head_size = std::snprintf(
      head, sizeof head,
      "POST /%s%s/%d HTTP/1.1\r\nHost: %.*s:%d\r\nAccept: */*\r\nUser-Agent: Shockwave Flash\nConnection: "
      "Keep-Alive\nCache-Control: no-cache\r\nContent-type: application/x-fcs\r\nContent-length: %d\r\n\r\n",
      command, rtmp->client_id.c_str(), rtmp->msg_counter, rtmp->link.hostname.length,
      rtmp->link.hostname.data ? rtmp->link.hostname.data : "", rtmp->link.port, size);
  if (head_size <= 0 || head_size >= static_cast<int>(sizeof head)) return false;
  ++rtmp->msg_counter;
  ++rtmp->unacked;
  // Head and body go out as two writes, each whole.
  for (auto [bytes, left] : {std::pair{static_cast<const char*>(head), head_size}, std::pair{body, size}}) {
    while (left > 0) {
      const int sent = VykC_RTMPSockBuf_Send(&rtmp->sock_buf, bytes, left);
      if (sent == SyncSocket::kInterrupted && !VykC_RTMP_ctrlC) continue;
      if (sent <= 0) return false;
      bytes += sent;
      left -= sent;
    }
  }
  return true;
}

int HTTP_read(RTMP* rtmp, bool fill) {
  RTMPSockBuf& sock_buf = rtmp->sock_buf;
  if (fill) Fill(rtmp);
  if (sock_buf.size < kMinTunnelReply) return -2;
  const std::string_view buffered(sock_buf.start, static_cast<size_t>(sock_buf.size));
  if (buffered.substr(0, kReplyStart.size()) != kReplyStart) return -1;
  const size_t head_end = buffered.find(kHeadEnd);
  if (head_end == std::string_view::npos) {
    return sock_buf.size >= static_cast<int>(sizeof sock_buf.buf) ? -1 : -2;
  }
  const std::string_view head = buffered.substr(0, head_end);
  const size_t length_at = head.find(kContentLength);
  if (length_at == std::string_view::npos) return -1;
  const std::string length_text(head.substr(length_at + kContentLength.size(), 12));
  char* parsed_end = nullptr;
  const long length = std::strtol(length_text.c_str(), &parsed_end, 10);
  if (parsed_end == length_text.c_str() || length < 1 || length > INT32_MAX) return -1;

  const int body_at = static_cast<int>(head_end + kHeadEnd.size());
  const bool opening = rtmp->client_id.empty();
  // The id is read whole, so it must fit the buffer; a later body is read as it arrives.
  if (opening && length > static_cast<long>(sizeof sock_buf.buf) - body_at) return -1;
  // The id must have arrived whole; of a later reply only its polling byte.
  const int needed = body_at + (opening ? static_cast<int>(length) : 1);
  if (sock_buf.size < needed) return sock_buf.size >= static_cast<int>(sizeof sock_buf.buf) ? -1 : -2;

  --rtmp->unacked;
  if (opening) {
    rtmp->client_id = "/" + std::string(sock_buf.start + body_at, static_cast<size_t>(length - 1));
    sock_buf.size = 0;
    sock_buf.start = sock_buf.buf;
    return 0;
  }
  rtmp->polling = static_cast<uint8_t>(sock_buf.start[body_at]);
  rtmp->resp_len = static_cast<int32_t>(length - 1);
  sock_buf.start += needed;
  sock_buf.size -= needed;
  return 0;
}

int getFromeCache(RTMP* rtmp, char* out, int n) {
  if (!rtmp || !out || n <= 0 || rtmp->read_cache_count == 0) return 0;
  const int taken = std::min(n, rtmp->read_cache_count);
  for (int i = 0; i < taken; ++i) out[i] = rtmp->read_cache[(rtmp->read_cache_pos + i) % RTMP_READ_CACHE_SIZE];
  rtmp->read_cache_pos = (rtmp->read_cache_pos + taken) % RTMP_READ_CACHE_SIZE;
  rtmp->read_cache_count -= taken;
  return taken;
}

int insert2Cache(RTMP* rtmp, const char* bytes, int n) {
  if (!rtmp || !bytes || n <= 0) return rtmp ? rtmp->read_cache_count : 0;
  n = std::min(n, RTMP_READ_CACHE_SIZE);
  rtmp->read_cache_pos = (rtmp->read_cache_pos - n + RTMP_READ_CACHE_SIZE) % RTMP_READ_CACHE_SIZE;
  for (int i = 0; i < n; ++i) rtmp->read_cache[(rtmp->read_cache_pos + i) % RTMP_READ_CACHE_SIZE] = bytes[i];
  rtmp->read_cache_count = std::min(rtmp->read_cache_count + n, RTMP_READ_CACHE_SIZE);
  return rtmp->read_cache_count;
}
