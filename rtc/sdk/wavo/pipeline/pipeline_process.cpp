// What concerns the whole process, and how a pipeline comes and goes.
#include "platform/system/settings.h"
#include "platform/task/thread_pool.h"
#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/mistra_base/lite_base.h"
#include "rtc/mistra_base/mistra_version.h"
#include "rtc/sdk/wavo/pipeline/pipeline.h"

namespace mistra::wavo {

void PipelineInterface::Initialize(const GlobalInitParams& params) {
  static std::once_flag once;
  std::call_once(once, [&] {
    const EnvironmentConfig* environment = EnvironmentConfig::GetInstance();
    auto [url, key] = environment->GetCdnConfigEnvInfo();
    if (!environment->EnvHasBeenSetByAPI()) url.clear();
    if (key.empty()) key = platform::JsonString(platform::system::SettingJson("sdk_server_config"), "dec_key");
    VudaDazi::Initialize({params.log_path, url, key});
    ::wavo::Engine::Initialize({});
    audio::AudioEngine::GetInstance()->Initialize();
  });
}

std::string PipelineInterface::GetSDKVersion() { return mistra::GetSDKVersion(); }
void PipelineInterface::SetLogLevel(WavoLogLevel level) { LogSetting::SetLogLevel(TransferWavoLogLevel(level)); }
void PipelineInterface::SetConsoleLogEnabled(bool enabled) { LogSetting::SetConsoleLogEnabled(enabled); }
void PipelineInterface::SetLogCompressEnabled(bool enabled) { LogSetting::SetLogCompressEnabled(enabled); }
void PipelineInterface::SetLogFilePath(const std::string& directory) { LogSetting::SetLogPath(directory); }
void PipelineInterface::SetLogCallback(LogSetting::LogCallback callback) {
  LogSetting::SetLogCallback(std::move(callback));
}

std::unique_ptr<PipelineInterface> PipelineInterface::CreatePipelineInThread(std::weak_ptr<PipelineClient> client,
                                                                             task::Thread* thread) {
  if (!thread) return nullptr;
  return thread->runner()->Call([&] { return std::make_unique<Pipeline>(std::move(client)); });
}

void PipelineInterface::DestroyPipeline(std::unique_ptr<PipelineInterface> pipeline, task::Thread* thread) {
  thread->Post([pipeline = std::move(pipeline)]() mutable { pipeline.reset(); });
}

void PipelineInterface::DestroyPipelineAndThread(std::unique_ptr<PipelineInterface> pipeline,
                                                 std::unique_ptr<task::Thread> thread) {
  // The thread must take posts until the pipeline is gone, as its parts wait for each other while they end.
  const task::RunnerPtr runner = thread->runner();
  runner->Post([pipeline = std::move(pipeline), thread = std::move(thread)]() mutable {
    pipeline.reset();
    task::PostInBackground([thread = std::move(thread)] { thread->Stop(); });
  });
}

}  // namespace mistra::wavo
