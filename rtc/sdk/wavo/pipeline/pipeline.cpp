// The pipeline's life, and the pieces of which its operations are made.
#include "rtc/sdk/wavo/pipeline/pipeline.h"

#include "rtc/sdk/wavo/experimental/experimental_api_invoker.h"
#include "rtc/sdk/wavo/pipeline/audio/audio_custom_track.h"
#include "rtc/sdk/wavo/pipeline/audio/local_audio_manager.h"
#include "rtc/sdk/wavo/pipeline/audio/remote_audio_manager.h"
#include "rtc/sdk/wavo/pipeline/video/local_video_manager.h"
#include "rtc/sdk/wavo/pipeline/video/remote_video_manager.h"

namespace mistra::wavo {
namespace {

constexpr int64_t kVolumeSettingPeriodMs = 200;
// What the log shows of a pipeline's address.
constexpr uintptr_t kIdentityMask = 0xfff8;

std::shared_ptr<OnlineLogger> CreateLogger() {
  auto logger = OnlineLogger::CreateOnlineLogger(OnlineLogger::ProductType::kRoom);
  logger->SetModuleApiLogEnabled(false);
  return logger;
}

}  // namespace

Pipeline::EnginePtr Pipeline::CreateEngine(::wavo::Engine::Client* client, std::shared_ptr<OnlineLogger> logger) {
  return ::wavo::EnginePtr(::wavo::Engine::Create(client, std::move(logger)));
}

// An engine says nothing before it is asked for something, so it may be made before the rest.
Pipeline::Pipeline(std::weak_ptr<PipelineClient> client, const EngineFactory& create_engine)
    : logger_(CreateLogger()),
      engine_(create_engine(this, logger_)),
      context_{runner_, lifetime_.Weak(engine_.get()), {std::move(client), dispatcher_}, logger_, dashboard_},
      self_(this, [](Pipeline*) {}),
      capture_volume_limiter_(kVolumeSettingPeriodMs, [this](int volume) { DoSetAudioCaptureVolume(volume); }),
      playout_volume_limiter_(kVolumeSettingPeriodMs, [this](int volume) { DoSetAudioPlayoutVolume(volume); }) {
  audio_engine_->GetDevice()->AddObserver(this);
  video::CameraDeviceManager::GetInstance()->AddObserver(this);
  CreateManagers();
  unlimited_gop_ = ApplyPersistentStorageConfig().unlimited_gop;

  const auto level_of = [this](manager::internal::MediaDeviceType type) {
    return DeviceLevel{static_cast<uint32_t>(devices_->GetCurrentDeviceVolume(type)),
                       devices_->GetCurrentDeviceMute(type)};
  };
  speaker_ = level_of(manager::internal::MediaDeviceType::kSpeaker);
  microphone_ = level_of(manager::internal::MediaDeviceType::kMicrophone);
}

Pipeline::~Pipeline() { Uninit(); }

void Pipeline::CreateManagers() {
  devices_ = std::make_shared<manager::DeviceManager>(audio_engine_->GetDevice(), logger_, runner_, self_, self_,
                                                      dispatcher_, &audio_quality_);
  local_video_ = std::make_unique<LocalVideoManager>(context_);
  remote_video_ = std::make_unique<RemoteVideoManager>(context_);
  audio_effects_ = std::make_shared<manager::AudioEffectManager>(logger_, dispatcher_, self_);
  local_audio_ = std::make_unique<LocalAudioManager>(audio_engine_, engine_.get(), &audio_quality_, audio_effects_,
                                                     context_.client);
  custom_track_ = std::make_unique<AudioCustomTrack>(local_audio_.get(), audio_engine_);
  remote_audio_ = std::make_unique<RemoteAudioManager>(audio_engine_);
  experimental_api_ = std::make_unique<ExperimentalApiInvoker>(audio_engine_, local_audio_.get(), local_video_.get(),
                                                               remote_video_.get(), this, engine_.get(), logger_);
  recordings_ = LocalRecordingWrapper::Create(this, local_video_.get(), local_audio_.get(), runner_);
}

void Pipeline::Uninit() {
  dispatcher_->Quit();
  MISTRA_LOG(kInfo, "WavoPipeline-main:run sync uninit task");
  recordings_->Destroy();
  DoClearRunningModuleWhenExit();
  StopAudioVolumeEvaluation();
  DoEnableAudioFrameNotification(false);
  capture_volume_limiter_.Stop();
  playout_volume_limiter_.Stop();
  audio_engine_->GetDevice()->RemoveObserver(this);
  video::CameraDeviceManager::GetInstance()->RemoveObserver(this);
  self_.reset();
  audio_effects_->Destroy();

  experimental_api_.reset();
  local_video_.reset();
  remote_video_.reset();
  custom_track_.reset();
  local_audio_.reset();
  remote_audio_.reset();
  audio_effects_.reset();
  devices_.reset();
  // Until this returns the engine's threads may call, which is why their handlers use none of the above.
  engine_.reset();
  dashboard_->RemoveAllDashboard();
  MISTRA_LOG(kInfo, "WavoPipeline-main:sync uninit task done");
}

void Pipeline::AttachDispatchThread(task::RunnerPtr runner) { dispatcher_->AttachThread(std::move(runner)); }

void Pipeline::SetVideoDataClient(std::weak_ptr<VideoDataClient> client) {
  Run([this, client] {
    remote_video_->SetVideoDataClient(client);
    local_video_->SetVideoDataClient(client);
  });
}

void Pipeline::CallExperimentalAPI(const std::string& json) {
  ExperimentalApiInvoker::AddLog(logger_, json);
  if (ExperimentalApiInvoker::NeedExecuteWithoutThreadSwitch(json)) return experimental_api_->CallAPI(json);
  Run([this, json] { experimental_api_->CallAPI(json); });
}

void Pipeline::ShowDashboard(bool show) { dashboard_->ShowDashboard(show); }

std::shared_ptr<manager::AudioEffectManager> Pipeline::GetAudioEffectManager() { return audio_effects_; }
std::shared_ptr<manager::DeviceManager> Pipeline::GetDeviceManager() { return devices_; }

std::shared_ptr<manager::BeautyManagerProxy> Pipeline::GetBeautyManager(Type type) {
  return CheckStreamType(type) ? local_video_->GetBeautyManager(type) : nullptr;
}

std::string Pipeline::ViewToString(const video::ViewHandle& view) { return Format("0x{:08x}", video::WindowOf(view)); }

std::string Pipeline::ApiLine(std::string_view name, std::string_view arguments) const {
  const std::string head = Format("wavo_api({:x}): {} ", reinterpret_cast<uintptr_t>(this) & kIdentityMask, name);
  return arguments.empty() ? head : Format("{}[{}]", head, arguments);
}

void Pipeline::LogApi(std::string_view name, std::string_view arguments, Where where) const {
  if (!ShouldLog(LogSeverity::kInfo)) return;
  WriteLogLine(LogSeverity::kInfo, where.file_name(), static_cast<int>(where.line()), ApiLine(name, arguments));
}

void Pipeline::LogOnlineApi(std::string_view name, std::string_view arguments, LogMessageLevel level,
                            Where where) const {
  LogMessage(where.file_name(), static_cast<int>(where.line()), level, logger_, nullptr, true)
      .Write(ApiLine(name, arguments));
}

void Pipeline::TrackApi(ApiCode code, std::string_view name, std::string_view arguments, std::string detail,
                        Where where) const {
  ::wavo::KeyPathPoint point = CreateKeyPathPoint(KeyPathEvent::kFunctionUsed, static_cast<int>(code));
  point.text = std::move(detail);
  context_.NotifyKeyPathPoint(std::move(point));
  LogOnlineApi(name, arguments, LogMessageLevel::kInfo, where);
}

bool Pipeline::CheckStreamType(Type type) const {
  if (IsValidStreamType(type)) return true;
  MISTRA_LOG(kWarning, "{} stream_type = {} is illegal value ", *this, type);
  return false;
}

void Pipeline::ReportInvalidParam(const char* operation, std::string_view parameter) const {
  LogMessage(__FILE__, __LINE__, LogMessageLevel::kError, logger_, operation, true)
      .Write(Format("{} param invalid", parameter));
  Tell(&PipelineClient::OnError, ::wavo::ERR_INVALID_PARAMETER,
       Format("[API][{}]:invalid param {}", operation, parameter));
}

void Pipeline::Report(EventID id, uint32_t value, Text user_id) const {
  context_.NotifyMonitorEvent(CreateEventReport(id, user_id, value));
}

void Pipeline::AppendLocalDashboardLog(StreamType type, Text text) const {
  dashboard_->AppendDashboardLog(dashboard_->GetDashboardLocalUser(), type, text);
}

void Pipeline::Run(task::Task work) { runner_->RunOrPost(lifetime_.Guard(std::move(work))); }

void Pipeline::RunWithProducer(Type type, platform::UniqueFunction<void(video::VideoProducer&)> work) {
  if (!CheckStreamType(type)) return;
  Run([this, type, work = std::move(work)]() mutable { work(*local_video_->GetVideoProducer(type)); });
}

}  // namespace mistra::wavo
