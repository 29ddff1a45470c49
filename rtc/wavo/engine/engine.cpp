/*
 * Implements the static entry points of Engine on top of one process-wide object whose mutex
 * guards its state. Initialize() has to come before Create(), which otherwise logs an error and
 * returns null. Each engine gets its own copy of the global parameters but a pointer to the one
 * shared resolver. SetEnv() updates the environment configuration and, when needed, starts the
 * resolver on it.
 */
#include "rtc/wavo/engine.h"

#include "rtc/mistra_base/mistra_version.h"
#include "rtc/mistra_base/system/system_info.h"
#include "rtc/mistra_base/time/ntp_service.h"
#include "rtc/wavo/diagnosis/ping_tool_impl.h"
#include "rtc/wavo/engine/engine_impl.h"

namespace wavo {
namespace {

// What all engines share. It is never destroyed, since an engine may still run as the process ends.
struct Shared {
  static Shared& Get() {
    static Shared& shared = *new Shared;
    return shared;
  }

  std::mutex mutex;
  bool initialized = false;
  Engine::GlobalInitParams params;
  ServerEnv environment = ServerEnv::kOfficial;
  SignalServerResolver resolver;
};

Engine* CreateEngine(Engine::Client* client, TransportDelegate* transport,
                     std::shared_ptr<mistra::OnlineLogger> logger) {
  Shared& shared = Shared::Get();
  std::unique_lock lock(shared.mutex);
  if (!shared.initialized) {
    MISTRA_LOG(kError, "Engine::Initialize() must be called firstly before Engine::Create()");
    return nullptr;
  }
  // The copy is made under the lock, which is then released, because the EngineImpl constructor
  // waits for tasks on its own threads and would hold up the other entry points meanwhile.
  const Engine::GlobalInitParams params = shared.params;
  lock.unlock();
  return new EngineImpl(client, transport, std::move(logger), params, &shared.resolver);
}

}  // namespace

void Engine::Initialize(const GlobalInitParams& params) {
  Shared& shared = Shared::Get();
  const std::lock_guard lock(shared.mutex);
  // A second call while initialized ends here and its params are ignored. After Terminate() the
  // flag is false again, so new params are taken.
  if (std::exchange(shared.initialized, true)) return;
  shared.params = params;
  if (!params.storage) shared.params.storage = mistra::PersistStorageFactory::GetGlobalStorage();
  PingToolImpl::GetInstance()->Init();
  shared.resolver.Initialize();
  mistra::NtpService::GetInstance()->Start();
  GetCompletionReportChannel().Initialize();
  MISTRA_LOG(kInfo, "================ SDK Version: {} Device Name:{} System Version:{} ================",
             mistra::GetSDKVersion(), mistra::SystemInfo::GetPlatformInfo(), mistra::SystemInfo::GetSystemOSVersion());
}

void Engine::Terminate() {
  Shared& shared = Shared::Get();
  const std::lock_guard lock(shared.mutex);
  // Without a preceding Initialize() there is nothing to stop, so an unmatched call returns here.
  if (!std::exchange(shared.initialized, false)) return;
  GetCompletionReportChannel().Terminate();
  shared.resolver.Terminate();
  mistra::NtpService::GetInstance()->Stop();
  PingToolImpl::GetInstance()->Terminate();
}

Engine* Engine::Create(Client* client) { return CreateEngine(client, nullptr, nullptr); }

Engine* Engine::Create(Client* client, std::shared_ptr<mistra::OnlineLogger> logger) {
  return CreateEngine(client, nullptr, std::move(logger));
}

Engine* Engine::Create(Client* client, TransportDelegate* transport) {
  return CreateEngine(client, transport, nullptr);
}

void Engine::Destroy(Engine* engine) { delete engine; }

void Engine::SetEnv(uint32_t sdk_app_id, ServerEnv env) {
  using mistra::EnvironmentConfig;
  MISTRA_LOG(kInfo, "SdkAppId:{}, Environment type:{}", sdk_app_id, EnvToString(env));
  EnvironmentConfig* config = EnvironmentConfig::GetInstance();
  if (env == ServerEnv::kCustom) {
    MISTRA_LOG(kInfo, "Can not set custom environment");
  } else {
    config->SetEnvByAPI(sdk_app_id, EnvironmentConfig::EnvToString(static_cast<EnvironmentConfig::EnvType>(env)));
  }
  Shared& shared = Shared::Get();
  const std::lock_guard lock(shared.mutex);
  // The exchange comes first in the condition, so env is stored in either case. Once initialized,
  // a repeated environment stops here; before that, even kOfficial, the default, goes on to the
  // resolver.
  if (std::exchange(shared.environment, env) == env && shared.initialized) return;
  shared.resolver.StartResolve(config->GetWavoEnvInfo());
}

void Engine::SetLeaveRoomOnTerminateEnable(bool) {}

}  // namespace wavo
