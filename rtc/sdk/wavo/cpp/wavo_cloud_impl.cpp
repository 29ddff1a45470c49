/*
 * Builds and tears down the shared main cloud and its sub clouds, and passes their calls on rooms,
 * publishing, messages and logging to the pipeline. The main cloud starts the API thread, and each
 * sub cloud runs a pipeline of its own on that same thread, so sub clouds must go before the
 * thread does. The log callback is one for the whole process: it sits in a hook outside the
 * clouds, and the cloud that set it clears it on destruction.
 */
#include "rtc/sdk/wavo/cpp/wavo_cloud_impl.h"

#include <algorithm>

#include "platform/task/thread.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/time/presentation_timestamp.h"
#include "rtc/mistra_base/util/strict_json.h"
#include "rtc/sdk/common/manager/device_manager.h"
#include "rtc/sdk/wavo/cpp/cloud_pipeline_client.h"

namespace mistra {
namespace {

using Pipeline = wavo::PipelineInterface;

// Neither of the two is destroyed at exit, when the SDK's threads may still be running.
struct SharedInstance {
  // Held while the main cloud is built or destroyed, so another caller waits for the end of
  // either.
  std::mutex mutex;
  std::unique_ptr<WavoCloud> cloud;
};

SharedInstance& Shared() {
  static auto* const shared = new SharedInstance;
  return *shared;
}

struct LogHook {
  // Recursive, so that `onLog` may change the callback on its own thread.
  std::recursive_mutex log_callback_lock_;  // Held while the callback runs.
  // Compared by address only, to tell whether a dying cloud is the one that set the callback.
  const WavoCloud* owner = nullptr;
  IWavoLogCallback* log_callback_ = nullptr;
};

LogHook& Hook() {
  static auto* const hook = new LogHook;
  return *hook;
}

// Holding the lock across `onLog` makes a setLogCallback on another thread wait until the running
// call returns. The null check covers lines that arrive after the hook is emptied but before the
// pipeline is told.
void LogCallback(const std::string& line, LogSetting::LogLevel level) {
  const std::lock_guard lock(Hook().log_callback_lock_);
  if (Hook().log_callback_) Hook().log_callback_->onLog(line.c_str(), ToExternalWavoLogLevel(level), "VykMistraSDK");
}

}  // namespace

IWavoCloud* IWavoCloud::getWavoShareInstance() {
  const std::lock_guard lock(Shared().mutex);
  if (!Shared().cloud) Shared().cloud = std::make_unique<WavoCloud>();
  return Shared().cloud.get();
}

// The sub clouds go too, so pointers to them end here as well; the next getWavoShareInstance
// builds a new main cloud.
void IWavoCloud::destroyWavoShareInstance() {
  const std::lock_guard lock(Shared().mutex);
  Shared().cloud.reset();
}

WavoCloud::WavoCloud() : main_cloud_(nullptr) {
  Pipeline::Initialize({});
  // The thread has to exist before Initialize, which creates the pipeline on it.
  work_thread_ = std::make_unique<task::Thread>("APIThread");
  Initialize(work_thread_.get());
  MISTRA_LOG(kInfo, "construct wavo cloud pipeline_: {}", static_cast<void*>(pipeline_.get()));
}

WavoCloud::WavoCloud(WavoCloud& main_cloud) : main_cloud_(&main_cloud) {
  Initialize(main_cloud.GetWorkThread());
  MISTRA_LOG(kInfo, "construct sub wavo cloud pipeline_: {}", static_cast<void*>(pipeline_.get()));
}

// The client comes first because the pipeline is created with it, and the two managers come last
// because they wrap parts that the pipeline hands out.
void WavoCloud::Initialize(task::Thread* thread) {
  client_ = std::make_shared<WavoCloudPipelineClient>();
  pipeline_ = Pipeline::CreatePipelineInThread(client_, thread);
  const auto devices = pipeline_->GetDeviceManager();
  device_manager_ = std::make_shared<VykDeviceManager>(devices);
  devices->SetDeviceManagerClient(device_manager_);
  audio_effect_manager_ = std::make_shared<VykAudioEffectManager>(pipeline_->GetAudioEffectManager());
}

WavoCloud::~WavoCloud() {
  ReleaseLogHook();
  // A media thread may hold the client for a moment longer.
  client_->setAudioFrameCallback(nullptr);
  client_->setVideoFrameCallback(nullptr);
  // Gives up this cloud's share only; the callbacks were cleared first because another holder can
  // keep the client alive.
  client_.reset();
  if (main_cloud_) {
    MISTRA_LOG(kInfo, "destruct sub wavo cloud.");
    Pipeline::DestroyPipeline(std::move(pipeline_), main_cloud_->GetWorkThread());
    return;
  }
  MISTRA_LOG(kInfo, "destruct main wavo cloud.");
  // Each sub cloud's destructor asks this cloud for the work thread, so the list is emptied before
  // the next line moves the thread out. Left to the members' own destruction, the sub clouds would
  // get null.
  subclouds_.clear();
  Pipeline::DestroyPipelineAndThread(std::move(pipeline_), std::move(work_thread_));
}

IWavoCloud* WavoCloud::createSubCloud() {
  if (main_cloud_) {
    MISTRA_LOG(kError, "Sub cloud cannot be created from sub cloud.");
    return nullptr;
  }
  // Built before the lock is taken, since construction waits for the API thread, and a task there
  // that wanted the lock would block it for good.
  auto sub_cloud = std::make_unique<WavoCloud>(*this);
  const std::lock_guard lock(subclouds_lock_);
  return subclouds_.emplace_back(std::move(sub_cloud)).get();
}

void WavoCloud::destroySubCloud(IWavoCloud* subCloud) {
  (main_cloud_ ? main_cloud_ : this)->DestroySubCloudFromMainCloud(subCloud);
}

void WavoCloud::DestroySubCloudFromMainCloud(IWavoCloud* sub_cloud) {
  const std::lock_guard lock(subclouds_lock_);
  // The pointer is only compared, so null, the main cloud or a sub cloud already destroyed matches
  // nothing.
  std::erase_if(subclouds_, [=](const auto& owned) { return owned.get() == sub_cloud; });
}

void WavoCloud::addCallback(IWavoCloudCallback* callback) {
  if (callback) client_->AddCallback(callback);
}

void WavoCloud::removeCallback(IWavoCloudCallback* callback) { client_->RemoveCallback(callback); }

void WavoCloud::enterRoom(const WavoParams& params, WavoAppScene scene) {
  pipeline_->EnterRoom(ToInternalWavoParams(params), wavo::WavoAppScene(scene));
}

void WavoCloud::exitRoom() { pipeline_->ExitRoom(true); }

// Cast by number: the internal role must carry the same 20 and 21.
void WavoCloud::switchRole(WavoRoleType role) { pipeline_->SwitchRole(wavo::WavoRoleType(role)); }

void WavoCloud::switchRole(WavoRoleType role, const char* privateMapKey) {
  pipeline_->SwitchRole(wavo::WavoRoleType(role), ToText(privateMapKey));
}

void WavoCloud::switchRoom(const WavoSwitchRoomConfig& config) {
  pipeline_->SwitchRoom(ToInternalWavoSwitchRoomConfig(config));
}

void WavoCloud::connectOtherRoom(const char* json) { pipeline_->ConnectOtherRoom(ToText(json)); }

void WavoCloud::disconnectOtherRoom() { pipeline_->DisconnectOtherRoom(); }

void WavoCloud::setDefaultStreamRecvMode(bool autoRecvAudio, bool autoRecvVideo) {
  pipeline_->SetDefaultStreamRecvMode(autoRecvAudio, autoRecvVideo);
}

void WavoCloud::setNetworkQosParam(const WavoNetworkQosParam& param) {
  pipeline_->SetQosConfigParams(ToInternalWavoNetworkQosParam(param));
}

void WavoCloud::startPublishing(const char* streamId, WavoVideoStreamType type) {
  pipeline_->StartPublishing(ToText(streamId), ToInternalWavoStreamType(type));
}

void WavoCloud::stopPublishing() { pipeline_->StopPublishing(); }

void WavoCloud::startPublishCDNStream(const WavoPublishCDNParam& param) {
  // The ids travel as signed 32-bit numbers, so they keep their value up to 2147483647.
  pipeline_->StartPublishCDNStream({.app_id = int32_t(param.appId),
                                    .biz_id = int32_t(param.bizId),
                                    .url = ToText(param.url),
                                    .stream_id = ToText(param.streamId)});
}

void WavoCloud::stopPublishCDNStream() { pipeline_->StopPublishCDNStream(); }

void WavoCloud::setMixTranscodingConfig(const WavoTranscodingConfig* config) {
  pipeline_->SetMixTranscodingConfig(ToMixedTranscodingConfig(config));
}

void WavoCloud::startPublishMediaStream(const WavoPublishTarget* target, const WavoStreamEncoderParam* encoder,
                                        const WavoStreamMixingConfig* mixing) {
  pipeline_->StartPublishMediaStream(ToWavoPublishTarget(target), ToWavoStreamEncoderParams(encoder),
                                     ToWavoStreamMixingConfig(mixing));
}

void WavoCloud::updatePublishMediaStream(const char* taskId, const WavoPublishTarget* target,
                                         const WavoStreamEncoderParam* encoder, const WavoStreamMixingConfig* mixing) {
  pipeline_->UpdatePublishMediaStream(ToText(taskId), ToWavoPublishTarget(target), ToWavoStreamEncoderParams(encoder),
                                      ToWavoStreamMixingConfig(mixing));
}

void WavoCloud::stopPublishMediaStream(const char* taskId) { pipeline_->StopPublishMediaStream(ToText(taskId)); }

IVykDeviceManager* WavoCloud::getDeviceManager() { return device_manager_.get(); }

IVykAudioEffectManager* WavoCloud::getAudioEffectManager() { return audio_effect_manager_.get(); }

uint64_t WavoCloud::generateCustomPTS() { return PTS::NowMs(); }

bool WavoCloud::sendCustomCmdMsg(uint32_t cmdId, const uint8_t* data, uint32_t size, bool reliable, bool ordered) {
  // The string is built from pointer and size, so zero bytes inside the message survive.
  return data && size > 0 && pipeline_->SendCustomMessage(cmdId, std::string(data, data + size), reliable, ordered);
}

// A negative count is a command, on which the pipeline gives no verdict.
bool WavoCloud::sendSEIMsg(const uint8_t* data, uint32_t size, int32_t repeatCount) {
  if (!data || size == 0) return false;
  // The send stands first in the condition, so it runs for a negative count too. If it gives
  // false, a count of -1 still returns true and a count of 3 returns false.
  return pipeline_->SendSEIMessage(CopyOnWriteBuffer(data, size), repeatCount) || repeatCount < 0;
}

int WavoCloud::startSpeedTest(const WavoSpeedTestParams& params) {
  return pipeline_->StartSpeedTest({.sdk_app_id = params.sdkAppId,
                                    .user_id = ToText(params.userId),
                                    .user_sig = ToText(params.userSig),
                                    .bandwidth_mode = true,
                                    .expected_up_kbps = int32_t(params.expectedUpBandwidth),
                                    .expected_down_kbps = int32_t(params.expectedDownBandwidth)});
}

void WavoCloud::stopSpeedTest() { pipeline_->StopSpeedTest(); }

const char* WavoCloud::getSDKVersion() {
  // Static, because the returned pointer must outlive the call.
  static const std::string version = Pipeline::GetSDKVersion();
  return version.c_str();
}

void WavoCloud::setLogLevel(WavoLogLevel level) { Pipeline::SetLogLevel(wavo::WavoLogLevel(level)); }

void WavoCloud::setConsoleEnabled(bool enable) { Pipeline::SetConsoleLogEnabled(enable); }

void WavoCloud::setLogCompressEnabled(bool enable) { Pipeline::SetLogCompressEnabled(enable); }

void WavoCloud::setLogDirPath(const char* path) { Pipeline::SetLogFilePath(ToText(path)); }

void WavoCloud::setLogCallback(IWavoLogCallback* callback) {
  {
    // The hook is filled before the pipeline is told to call it, and emptied before the pipeline
    // is told to stop.
    const std::lock_guard lock(Hook().log_callback_lock_);
    // The last caller owns the hook: if cloud A and then cloud B set a callback, the end of A
    // leaves B's in place.
    Hook().owner = callback ? this : nullptr;
    Hook().log_callback_ = callback;
  }
  // Outside the lock, which a thread that is logging takes after the log's own.
  Pipeline::SetLogCallback(callback ? LogSetting::LogCallback(LogCallback) : nullptr);
}

void WavoCloud::ReleaseLogHook() {
  std::unique_lock lock(Hook().log_callback_lock_);
  if (Hook().owner != this) return;
  // The mutex is recursive, so setLogCallback would not block, but it would then reach the
  // pipeline with this lock still held.
  lock.unlock();
  setLogCallback(nullptr);
}

void WavoCloud::showDebugView(int mode) {
  // Mode 0 hides the view, 1 and 2 both show it, and others, such as 3, change nothing.
  if (mode >= 0 && mode <= 2) pipeline_->ShowDashboard(mode != 0);
}

void WavoCloud::callExperimentalAPI(const char* json) { pipeline_->CallExperimentalAPI(ToText(json)); }

void WavoCloud::SetPopupTipsEnabled(const Json::Value& params) {
  const auto enable = JsonInteger<int>(params, "enable");
  if (!enable) return MISTRA_LOG(kError, "SetPopupTipsEnabled[lack parameter or illegal type]: env.");
  client_->SetPopupTipsEnabled(*enable != 0);
}

}  // namespace mistra

// Works on the same instance as the static member, so either may destroy what the other created.
mistra::IWavoCloud* getWavoShareInstance() { return mistra::IWavoCloud::getWavoShareInstance(); }

void destroyWavoShareInstance() { mistra::IWavoCloud::destroyWavoShareInstance(); }
