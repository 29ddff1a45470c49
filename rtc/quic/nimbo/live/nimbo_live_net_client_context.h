#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rtc/mistra_base/log/log_setting.h"
#include "rtc/quic/nimbo/live/nimbo_live_async_net_client.h"
#include "rtc/quic/nimbo/live/nimbo_live_sync_net_client.h"
#include "rtc/quic/nimbo/quic/quic_tag.h"

namespace nimbo {

inline constexpr char kNetworkThreadName[] = "quic_network";

// The entry of the QUIC client layer: one network thread and one session factory, from which it hands out clients
// that share the factory's sessions. One thread owns it and makes all its calls.
class NimboLiveNetClientContext {
 public:
  struct Params {
    bool require_confirmation = true;
    bool force_hol_blocking = false;
    int cert_verify_flags = 0;
    QuicTagVector connection_options;
    bool migrate_sessions = false;
    bool do_not_fragment = false;
    int idle_connection_timeout_seconds = 240;
    int max_idle_time_before_crypto_handshake_seconds = 4;
    int max_time_before_crypto_handshake_seconds = 8;
    int max_packet_length = 1350;
    int socket_send_buffer_size = 29040;
    int write_buffer_size = 4096;
    int read_buffer_size = 16384;
    bool store_server_configs_on_disk = false;
    std::string server_config_cache_dir;
    bool keep_alive_connections = false;
    int ping_timeout_ms = 60000;
  };

  explicit NimboLiveNetClientContext(const Params& params);
  virtual ~NimboLiveNetClientContext();

  bool Initialize();
  NimboLiveSyncNetClient* CreateSyncNetClient(bool bbr);
  // The client is deleted on the network thread; the caller gives it up at once.
  void ReleaseSyncNetClient(NimboLiveSyncNetClient* client);
  // Null without a callback. The callback must outlive the client or its OnNetClosed.
  NimboLiveAsyncNetClient* CreateAsyncNetClient(AsyncNetClientCallBack* callback, bool bbr);
  void ReleaseAsyncNetClient(NimboLiveAsyncNetClient* client);
  void CloseAlivingConnnection(const std::string& ip, uint16_t port);
  bool __TearDown();

  // Every log line of the process goes to the handler too.
  static void SetLogMessageHandler(mistra::LogSetting::LogCallback handler);

  class ContextImpl;

 private:
  std::unique_ptr<ContextImpl> impl_;
};

}  // namespace nimbo
