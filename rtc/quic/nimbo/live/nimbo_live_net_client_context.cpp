#include "rtc/quic/nimbo/live/nimbo_live_net_client_context.h"

#include "platform/task/thread.h"
#include "platform/task/weak.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/quic/nimbo/live/nimbo_live_async_quic_client_impl.h"
#include "rtc/quic/nimbo/live/nimbo_live_sync_quic_client_impl.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_session_factory.h"

namespace nimbo {

constexpr char kVersion[] = "1.0.0";

class NimboLiveNetClientContext::ContextImpl {
 public:
  explicit ContextImpl(const Params& params) : params_(params) {}
  ~ContextImpl() { TearDown(); }

  bool Init() {
    if (thread_) return false;
    QuicNimboSessionFactory::Params factory;
    factory.require_confirmation = params_.require_confirmation;
    factory.socket_factory = NimboClientSocketFactory::GetDefaultFactory();
    factory.crypto_stream_factory = QuicNimboCryptoClientStreamFactory::GetDefaultFactory();
    factory.force_hol_blocking = params_.force_hol_blocking;
    factory.cert_verify_flags = params_.cert_verify_flags;
    factory.connection_options = params_.connection_options;
    factory.idle_connection_timeout_seconds = params_.idle_connection_timeout_seconds;
    factory.max_idle_time_before_crypto_handshake_seconds = params_.max_idle_time_before_crypto_handshake_seconds;
    factory.max_time_before_crypto_handshake_seconds = params_.max_time_before_crypto_handshake_seconds;
    factory.max_packet_length = params_.max_packet_length;
    factory.socket_send_buffer_size = params_.socket_send_buffer_size;
    factory.migrate_sessions = params_.migrate_sessions;
    factory.do_not_fragment = params_.do_not_fragment;
    factory.store_server_configs_on_disk = params_.store_server_configs_on_disk;
    factory.server_config_cache_dir = params_.server_config_cache_dir;
    factory.ping_timeout_ms = params_.ping_timeout_ms;
    factory_ = std::make_unique<QuicNimboSessionFactory>(std::move(factory));
    thread_ = std::make_unique<platform::task::Thread>(kNetworkThreadName);
    factory_->set_task_runner(thread_->runner());
    return true;
  }

  bool TearDown() {
    MISTRA_LOG(kInfo, "teardown, stop quic_network thread.");
    if (!thread_) return false;
    if (factory_) {
      // Runs even while the context goes: the factory must end on its own thread.
      thread_->Post([factory = factory_.release()] { delete factory; });
    }
    thread_->Stop();
    thread_.reset();
    return true;
  }

  NimboLiveSyncNetClient* CreateSyncQuicClient(bool bbr) {
    auto* client =
        new NimboLiveSyncQuicClientImpl(thread_->runner(), factory_.get(), bbr, params_.keep_alive_connections,
                                        params_.write_buffer_size, params_.read_buffer_size);
    MISTRA_LOG(kInfo, "Create NimboLiveSyncQuicClientImpl {}", static_cast<const void*>(client));
    return client;
  }

  void ReleaseSyncNetClient(NimboLiveSyncNetClient* client) {
    MISTRA_LOG(kInfo, "Release NimboLiveSyncNetClientImpl {}", static_cast<const void*>(client));
    if (!thread_) {
      delete client;
      return;
    }
    // Deleted there even when the context is gone by then: the client must not outlive the factory.
    thread_->Post([client] { delete client; });
  }

  NimboLiveAsyncNetClient* CreateAysncQuicClient(AsyncNetClientCallBack* callback, bool bbr) {
    auto* client = new NimboLiveAsyncQuicClientImpl(thread_->runner(), factory_.get(), callback,
                                                    params_.read_buffer_size, bbr, params_.keep_alive_connections);
    MISTRA_LOG(kInfo, "Create NimboLiveAsyncQuicClientImpl {}", static_cast<const void*>(client));
    return client;
  }

  void ReleaseAsyncNetClient(NimboLiveAsyncNetClient* client) {
    MISTRA_LOG(kInfo, "Release NimboLiveAsyncNetClientImpl {}", static_cast<const void*>(client));
    if (!thread_) {
      delete client;
      return;
    }
    thread_->Post([client] { delete client; });
  }

  void CloseAlivingConnnection(const std::string& ip, uint16_t port) {
    if (!thread_) return;
    thread_->Post(lifetime_.Guard([this, pair = HostPortPair{ip, port}] {
      if (factory_) factory_->CloseSession(pair);
    }));
  }

 private:
  const Params params_;
  std::unique_ptr<QuicNimboSessionFactory> factory_;
  std::unique_ptr<platform::task::Thread> thread_;
  platform::task::Lifetime lifetime_;
};

NimboLiveNetClientContext::NimboLiveNetClientContext(const Params& params)
    : impl_(std::make_unique<ContextImpl>(params)) {
  MISTRA_LOG(kInfo, "NimboLiveNetClientContext Create Version {}", kVersion);
}

NimboLiveNetClientContext::~NimboLiveNetClientContext() {
  MISTRA_LOG(kInfo, "NimboLiveNetClientContext Release");
  impl_->TearDown();
}

bool NimboLiveNetClientContext::Initialize() { return impl_->Init(); }

NimboLiveSyncNetClient* NimboLiveNetClientContext::CreateSyncNetClient(bool bbr) {
  return impl_->CreateSyncQuicClient(bbr);
}

void NimboLiveNetClientContext::ReleaseSyncNetClient(NimboLiveSyncNetClient* client) {
  impl_->ReleaseSyncNetClient(client);
}

void NimboLiveNetClientContext::CloseAlivingConnnection(const std::string& ip, uint16_t port) {
  impl_->CloseAlivingConnnection(ip, port);
}

NimboLiveAsyncNetClient* NimboLiveNetClientContext::CreateAsyncNetClient(AsyncNetClientCallBack* callback, bool bbr) {
  if (!callback) {
    MISTRA_LOG(kError, "async net client need callback not null.");
    return nullptr;
  }
  return impl_->CreateAysncQuicClient(callback, bbr);
}

void NimboLiveNetClientContext::ReleaseAsyncNetClient(NimboLiveAsyncNetClient* client) {
  impl_->ReleaseAsyncNetClient(client);
}

bool NimboLiveNetClientContext::__TearDown() { return impl_->TearDown(); }

void NimboLiveNetClientContext::SetLogMessageHandler(mistra::LogSetting::LogCallback handler) {
  mistra::LogSetting::SetLogCallback(std::move(handler));
}

}  // namespace nimbo
