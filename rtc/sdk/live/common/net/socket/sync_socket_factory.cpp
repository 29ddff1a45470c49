/*
 * Maps a transport number to a new socket that the caller owns. QUIC and SRT are first asked
 * through a static IsDummy; a dummy gives a logged warning and null, while an unknown number gives
 * null without a log line.
 */
#include "rtc/sdk/live/common/net/socket/sync_socket_factory.h"

#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/socket/tcp_sync_socket.h"
#include "rtc/sdk/live/common/net/socket/quic_sync_socket.h"
#include "rtc/sdk/live/common/net/socket/srt_sync_socket.h"

namespace mistra {

std::unique_ptr<SyncSocket> SyncSocketFactory::CreateSyncSocket(int type) {
  switch (type) {
    case kTcp:
      return std::make_unique<TcpSyncSocket>();
    case kQuic:
      if (QuicSyncSocket::IsDummy()) {
        MISTRA_LOG(kWarning, "quic not Packed");
        return nullptr;
      }
      return std::make_unique<QuicSyncSocket>();
    case kSrt:
      if (SrtSyncSocket::IsDummy()) {
        MISTRA_LOG(kWarning, "srt not Packed");
        return nullptr;
      }
      return std::make_unique<SrtSyncSocket>();
    default:
      return nullptr;
  }
}

}  // namespace mistra
