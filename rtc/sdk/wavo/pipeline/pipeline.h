#pragma once

#include <set>

#include "platform/task/timer.h"
#include "rtc/audio/audio_engine.h"
#include "rtc/audio/audio_quality_manager.h"
#include "rtc/mistra_base/frequency_limiter/frequency_limiter.h"
#include "rtc/sdk/common/dashboard/wavo_dashboard_manager.h"
#include "rtc/sdk/common/manager/device_manager.h"
#include "rtc/sdk/wavo/pipeline/message_budget.h"
#include "rtc/sdk/wavo/pipeline/pipeline_interface.h"
#include "rtc/sdk/wavo/pipeline/recording/local_recording_wrapper.h"
#include "rtc/sdk/wavo/pipeline/room_context.h"
#include "rtc/wavo/engine.h"

namespace mistra::video {
class VideoConsumer;
}
namespace mistra {
class PersistStorage;
}

namespace mistra::wavo {

class AudioCustomTrack;
class ExperimentalApiInvoker;
class LocalAudioManager;
class LocalVideoManager;
class RemoteAudioManager;
class RemoteVideoManager;

// Owns the room engine and the media managers of one room API object, and joins them. It is made and destroyed on its
// thread, after Initialize. Each topic has a file in operations/.
class Pipeline final : public PipelineInterface,
                       public ::wavo::Engine::Client,
                       public audio::AudioDevice::StateObserver,
                       public audio::AudioCaptureProcessedDataCallback,
                       public audio::AudioPlayoutDataCallback,
                       public audio::AudioMixedAllDataCallback,
                       public audio::LocalAudioStreamDataCallback,
                       public audio::RemoteAudioStreamDataCallback,
                       public LocalRecordingWrapper::Client,
                       public manager::ManagerProxyInterface,
                       public manager::DeviceManager::Client,
                       public video::CameraDeviceEventObserver {
 public:
  using EnginePtr = std::shared_ptr<::wavo::Engine>;
  using EngineFactory = std::function<EnginePtr(::wavo::Engine::Client*, std::shared_ptr<OnlineLogger>)>;

  static EnginePtr CreateEngine(::wavo::Engine::Client* client, std::shared_ptr<OnlineLogger> logger);

  explicit Pipeline(std::weak_ptr<PipelineClient> client, const EngineFactory& create_engine = CreateEngine);
  ~Pipeline() override;

  std::string ToString() const { return logger_->ToString() + "[API]"; }

  void AttachDispatchThread(platform::task::RunnerPtr runner) override;
  void SetVideoDataClient(std::weak_ptr<VideoDataClient> client) override;
  void SetAudioDataClient(std::weak_ptr<AudioDataClient> client) override;
  void CallExperimentalAPI(const std::string& json) override;
  void ShowDashboard(bool show) override;
  void EnterRoom(const WavoParams& params, WavoAppScene scene) override;
  void ExitRoom(bool stop_capture) override;
  void ExitRoomSync(int max_wait_time) override;
  void SwitchRoom(const WavoSwitchRoomConfig& config) override;
  void SwitchRole(WavoRoleType role) override;
  void SwitchRole(WavoRoleType role, const std::string& private_map_key) override;
  void SetDefaultStreamRecvMode(bool audio, bool video) override;
  void SetRoomType(int type) override;
  void KeepCapturingAfterExiting(bool keep_audio, bool keep_video) override;
  void SetCheckDuplicateEnterRoom(bool check) override;
  void SetQosConfigParams(const WavoNetworkQosParam& params) override;
  void StartLocalPreview(bool front_camera, video::ViewHandle view) override;
  void UpdateLocalView(Type type, video::ViewHandle view) override;
  void SetLocalRenderParams(Type type, const video::RenderParams& params) override;
  void StopLocalPreview() override;
  void SetCaptureParams(Type type, const video::CaptureParams& params) override;
  void SetHomeOrientation(int32_t orientation) override;
  void EnableCustomVideoCapture(Type type, bool enable) override;
  void SendCustomVideoFrame(Type type, std::unique_ptr<video::NativePixelFrame> frame) override;
  void MuteLocalVideo(Type type, bool mute) override;
  void SetMuteImage(Type type, video::ImageHandle image, uint32_t fps) override;
  void EnableBlackStream(Type type, video::CaptureParams params, bool enable) override;
  void GetCaptureInfo(Type type, CaptureInfoCallback callback) override;
  void SetCaptureInfo(Type type, std::optional<video::SourceType> source,
                      std::shared_ptr<video::VideoProducer> producer) override;
  void SetVideoEncodeParams(Type type, const WavoVideoEncParams& params) override;
  void SetEncodeRotation(Type type, video::VideoRotation rotation) override;
  void SetEncodeMirror(Type type, bool mirror) override;
  void SetGSensor(Type type, video::GSensorMode mode) override;
  void EnableSmallStream(bool enable) override;
  void EnableVideoCustomPreprocess(bool enable, Type type, video::PixelFormat format,
                                   video::BufferType buffer_type) override;
  void SetWatermark(Type type, video::ImageHandle image, double x, double y, double width,
                    bool visible_on_local_preview) override;
  void StartScreenCapture(Type type, const video::CaptureParams& params) override;
  void StopScreenCapture(Type type, video::SourceType source) override;
  void PauseScreenCapture(Type type) override;
  void ResumeScreenCapture(Type type) override;
  std::vector<video::VykCScreenSourceInfo> GetScreenSources(video::Size thumbnail_size, video::Size icon_size) override;
  void AddExcludedShareWindow(Type type, int64_t window_id) override;
  void RemoveExcludedShareWindow(Type type, int64_t window_id) override;
  void RemoveAllExcludedShareWindow(Type type) override;
  void AddIncludedShareWindow(Type type, int64_t window_id) override;
  void RemoveIncludedShareWindow(Type type, int64_t window_id) override;
  void RemoveAllIncludedShareWindow(Type type) override;
  void StartRemoteView(const std::string& user_id, Type type, video::ViewHandle view) override;
  void StartRemoteView(const std::string& user_id, video::ViewHandle view) override;
  void UpdateRemoteView(const std::string& user_id, Type type, video::ViewHandle view) override;
  void SetRemoteRenderParams(const std::string& user_id, Type type, const video::RenderParams& params) override;
  void EnableBackgroundDecoding(const std::string& user_id, Type type, bool enable) override;
  void StopRemoteView(const std::string& user_id, Type type) override;
  void StopRemoteView(const std::string& user_id) override;
  void StopAllRemoteView() override;
  void MuteRemoteVideo(const std::string& user_id, Type type, bool mute) override;
  void MuteAllRemoteVideo(bool mute) override;
  void SetPriorRemoteVideoStreamType(Type type) override;
  void SetRemoteVideoStreamType(const std::string& user_id, Type type) override;
  void Snapshot(const std::string& user_id, Type type, video::SnapshotSourceType source,
                SnapshotCallback callback) override;
  void EnableVideoCustomRender(bool enable, const std::string& user_id, Type type, video::PixelFormat format,
                               video::BufferType buffer_type) override;
  void StartLocalAudio(WavoAudioQuality quality) override;
  void StartLocalAudio() override;
  void SetAudioQuality(WavoAudioQuality quality) override;
  void StopLocalAudio() override;
  void MuteLocalAudio(bool mute) override;
  void SetAudioCaptureVolume(int volume) override;
  int GetAudioCaptureVolume() override;
  void SetAudioPlayoutVolume(int volume) override;
  int GetAudioPlayoutVolume() override;
  void SetRemoteAudioVolume(const std::string& user_id, uint32_t volume) override;
  uint32_t GetRemoteAudioVolume(const std::string& user_id) override;
  void MuteRemoteAudio(const std::string& user_id, bool mute) override;
  void MuteAllRemoteAudio(bool mute) override;
  void EnableCustomAudioCapture(bool enable) override;
  int SendCustomAudioData(const audio::AudioFrame& frame) override;
  void EnableAudioVolumeEvaluation(uint32_t interval_ms, bool enable_vad) override;
  void SetRemoteAudioSelectorParams(const ::wavo::RemoteAudioSelectorParams& params) override;
  void Enable3DSpatialAudioEffect(bool enable) override;
  void UpdateSelf3DSpatialPosition(const int* position, const float* axis_forward, const float* axis_right,
                                   const float* axis_up) override;
  void StartSystemLoopback(const std::string& device_id) override;
  void StopSystemLoopback() override;
  void SetSystemLoopbackVolume(uint32_t volume) override;
  void EnableAudioFrameNotification(bool enable) override;
  void SetRemoteAudioStreamDataCallbackFormat(const std::string& user_id,
                                              const audio::DataCallbackFormat& format) override;
  int SetLocalAudioStreamDataCallbackFormat(const audio::DataCallbackFormat& format) override;
  int SetCapturedRawAudioFrameCallbackFormat(const audio::DataCallbackFormat& format) override;
  int SetMixedPlayAudioFrameCallbackFormat(const audio::DataCallbackFormat& format) override;
  void EnableCustomAudioRendering(bool enable) override;
  void GetCustomAudioRenderingFrame(audio::AudioFrame* frame) override;
  void EnableMixExternalAudioFrame(bool enable_publish, bool enable_playout) override;
  int MixExternalAudioFrame(const audio::AudioFrame& frame) override;
  void SetMixExternalAudioVolume(int publish_volume, int playout_volume) override;
  std::shared_ptr<manager::AudioEffectManager> GetAudioEffectManager() override;
  std::shared_ptr<manager::DeviceManager> GetDeviceManager() override;
  std::shared_ptr<manager::BeautyManagerProxy> GetBeautyManager(Type type) override;
  bool SendCustomMessage(uint32_t cmd_id, const std::string& data, bool reliable, bool ordered) override;
  bool SendSEIMessage(const CopyOnWriteBuffer& data, int repeat_count) override;
  void SetSeiPayloadType(int payload_type) override;
  void EnableReceiveSeiMessage(int payload_type, bool enable) override;
  int StartSpeedTest(const ::wavo::SpeedTestParams& params) override;
  void StopSpeedTest() override;
  int StartAudioRecording(const WavoAudioRecordingParams& params) override;
  void StopAudioRecording() override;
  void StartLocalRecording(const WavoLocalRecordingParams& params) override;
  void StopLocalRecording() override;
  void ConnectOtherRoom(const std::string& json) override;
  void DisconnectOtherRoom() override;
  void StartPublishing(const std::string& stream_id, Type type) override;
  void StopPublishing() override;
  void StartPublishCDNStream(const ::wavo::ThirdPartyCdnConfig& config) override;
  void StopPublishCDNStream() override;
  void SetMixTranscodingConfig(std::unique_ptr<::wavo::MixedTranscodingConfig> config) override;
  void StartPublishMediaStream(const ::wavo::PublishTarget& target, std::shared_ptr<::wavo::StreamEncoderParam> encoder,
                               std::shared_ptr<::wavo::StreamMixingConfig> mixing) override;
  void UpdatePublishMediaStream(const std::string& task_id, const ::wavo::PublishTarget& target,
                                std::shared_ptr<::wavo::StreamEncoderParam> encoder,
                                std::shared_ptr<::wavo::StreamMixingConfig> mixing) override;
  void StopPublishMediaStream(const std::string& task_id) override;

 private:
  using Text = const std::string&;
  using Error = ::wavo::Error;
  using AudioEvent = const audio::AudioEventMsg&;
  using AudioDevices = const std::vector<audio::AudioDeviceInfo>&;
  using MediaDeviceState = manager::internal::MediaDeviceState;
  using Where = std::source_location;

  // By these numbers the completion report counts the calls.
  enum class ApiCode {
    kEnterRoom = 200,
    kExitRoom,
    kExitRoomSync,
    kSwitchRoom,
    kSwitchRole,
    kSetDefaultStreamRecvMode,
    kConnectOtherRoom,
    kDisconnectOtherRoom,
    kSwitchRoleWithKey = 210,
    kStartLocalPreview = 300,
    kStopLocalPreview = 303,
    kSetCaptureParams,
    kSetQosConfigParams = 306,
    kMuteLocalVideo = 308,
    kMuteRemoteVideo = 310,
    kStopAllRemoteView = 313,
    kMuteAllRemoteVideo,
    kStartLocalAudio = 400,
    kStopLocalAudio,
    kMuteLocalAudio,
    kMuteRemoteAudio,
    kMuteAllRemoteAudio,
    kStartPublishing = 500,
    kStopPublishing,
    kStartPublishCdnStream,
    kStopPublishCdnStream,
    kSetMixTranscodingConfig,
    kStartPublishMediaStream,
    kUpdatePublishMediaStream,
    kStopPublishMediaStream,
    kStartSystemLoopback = 801,
    kStopSystemLoopback,
    kEnableCustomVideoCapture = 1000,
    kEnableVideoCustomPreprocess = 1008,
    kEnableVideoCustomRender = 1010,
    kSetAudioQuality = 6200,
  };

  struct DeviceLevel {
    uint32_t volume = 0;
    bool muted = false;
  };

  struct KickOut {
    int code = 0;
    std::string message;
  };

  // Engine::Client, on the engine's threads.
  void OnJoinRoom(Error code, std::optional<int> elapsed_ms) override;
  void OnLeftRoom() override;
  void OnKickOut(::wavo::KickOutError code, Text message) override;
  void OnSwitchRoom(Error code, std::optional<int> elapsed_ms) override;
  void OnSwitchRole(Error code, Text message, ::wavo::WavoRole role) override;
  void OnError(Error code, Text message) override;
  void OnConnectionStateChanged(::wavo::ConnectionState from, ::wavo::ConnectionState to) override;
  void OnUserOnline(const std::vector<::wavo::RemoteUserInfo>& users) override;
  void OnUserOffline(const std::vector<::wavo::RemoteUserInfo>& users) override;
  void OnUserEnter(const std::vector<std::string>& user_ids) override;
  void OnUserExit(const std::vector<std::string>& user_ids) override;
  void OnRemoteChannelAdded(std::shared_ptr<::wavo::RemoteChannel> channel) override;
  void OnRemoteChannelRemoved(std::shared_ptr<::wavo::RemoteChannel> channel) override;
  void OnRemoteVideoChannelSwitched(std::shared_ptr<::wavo::RemoteChannel> channel) override;
  void OnRemoteChannelAvailable(Text user_id, StreamType type, bool available) override;
  void OnPlayFirstRemoteAudioFrame(Text user_id) override;
  void OnRemoteVideoOutputStatusUpdate(const ::wavo::VideoOutputStatus& status) override;
  void OnLocalChannelAdded(std::shared_ptr<::wavo::LocalChannel> channel) override;
  void OnLocalChannelRemoved(std::shared_ptr<::wavo::LocalChannel> channel) override;
  void OnSendFirstLocalFrame(StreamType type) override;
  void OnJoinRoomServerConfig(const ::wavo::JoinRoomServerConfig& config) override;
  void OnServerConfig(const ::wavo::WavoServerConfig& config) override;
  void OnCustomMessageReceived(Text user_id, uint32_t cmd_id, uint32_t seq, Text data, uint32_t size) override;
  void OnCustomMessageMissed(Text user_id, uint32_t cmd_id, int error, uint32_t missed) override;
  void OnJoinOtherRoom(Text room_id, Text user_id, Error code, Text message) override;
  void OnLeftOtherRoom(Error code, Text message) override;
  void OnMixedTranscodingStarted(Error code, Text message) override;
  void OnMixedTranscodingStopped(Error code, Text message) override;
  void OnCdnPublishingStarted(StreamType type, Error code, Text message) override;
  void OnCdnPublishingStopped(StreamType type, Error code, Text message) override;
  void OnThirdPartyCdnPublishingStarted(Text url, Error code, Text message) override;
  void OnThirdPartyCdnPublishingStopped(Text url, Error code, Text message) override;
  void OnStartPublishMediaStream(Text task_id, Error code, Text message, Text extra) override;
  void OnUpdatePublishMediaStream(Text task_id, Error code, Text message, Text extra) override;
  void OnStopPublishMediaStream(Text task_id, Error code, Text message, Text extra) override;
  void OnCdnStreamStateChanged(Text url, uint32_t status, Error code, Text message, Text extra) override;
  void OnStatsCollected(const ::wavo::WavoStats& stats) override;
  ::wavo::AudioDeviceStats GetAudioDeviceStats() override;
  void OnNetworkQuality(const std::vector<::wavo::WavoQualityInfo>& qualities) override;
  void OnSpeedTest(const ::wavo::SpeedInfo& result, uint32_t index, uint32_t count) override;
  void OnSpeedTest(const ::wavo::SpeedInfo& result) override;

  // The devices, their manager and the recorders, on the pipeline's thread.
  void OnAudioError(audio::VykMistraError code, AudioEvent event) override;
  void OnAudioWarning(audio::VykMistraWarning code, AudioEvent event) override;
  void OnAudioCaptureStarted(AudioEvent event) override;
  void OnAudioCaptureStopped(AudioEvent event) override;
  void OnAudioPlayoutStarted(AudioEvent event) override;
  void OnAudioPlayoutStopped(AudioEvent event) override;
  void OnAudioCaptureDeviceChanged(AudioEvent event, const audio::AudioDeviceInfo& device) override;
  void OnAudioPlayoutDeviceChanged(AudioEvent event, const audio::AudioDeviceInfo& device) override;
  void OnAudioCaptureDeviceVolumeChanged(AudioEvent event, int volume) override;
  void OnAudioPlayoutDeviceVolumeChanged(AudioEvent event, int volume) override;
  void OnAudioCaptureDeviceMuteStateChanged(AudioEvent event, bool muted) override;
  void OnAudioPlayoutDeviceMuteStateChanged(AudioEvent event, bool muted) override;
  void OnAudioDevicesAdded(AudioEvent event, AudioDevices devices) override;
  void OnAudioDevicesRemoved(AudioEvent event, AudioDevices devices) override;
  void OnAudioSystemLoopbackStarted(audio::VykMistraError result, AudioEvent event) override;
  void OnAudioSystemLoopbackStopped(AudioEvent event) override;
  void OnCameraDeviceAdd(const video::VideoDeviceInfo& device) override;
  void OnCameraDeviceRemove(const video::VideoDeviceInfo& device) override;
  void OnFirstVideoFrame(Text user_id, int width, int height) override;
  void OnError(video::VykMistraError code, Text message) override;
  void OnWarning(video::VykMistraWarning code, Text message) override;
  void OnTestSpeakerVolume(unsigned level) override;
  void OnTestMicVolume(unsigned level) override;
  void OnTestCameraDidReady() override;
  void SetCaptureParams(const video::CaptureParams& params) override;
  void SetCameraFocusPosition(int x, int y) override;
  void OnLocalRecordingStart(int code, Text path) override;
  void OnLocalRecordingProgress(int64_t duration_ms, Text path) override;
  void OnLocalRecordingComplete(int code, Text path) override;
  void OnAudioRecordingFailed(recording::Error error) override;

  // Raw audio, on the audio threads.
  void OnCaptureProcessedData(audio::AudioFrame* frame) override;
  void OnPlayoutData(audio::AudioFrame* frame) override;
  void OnMixedAllData(audio::AudioFrame* frame) override;
  void OnLocalAudioStreamData(audio::AudioFrame* frame) override;
  void OnRemoteAudioStreamData(audio::AudioFrame* frame, Text user_id) override;

  // The pieces of which every operation is made. Any thread.
  static const char* Flag(bool value) { return value ? "True" : "False"; }
  static std::string ViewToString(const video::ViewHandle& view);
  static std::string RenderParamsToString(const video::RenderParams& params);
  static std::string TypeArgument(Type type) { return "stream_type:" + VideoStreamTypeToString(type); }
  // The lines read "wavo_api(id): name [arguments]".
  std::string ApiLine(std::string_view name, std::string_view arguments) const;
  void LogApi(std::string_view name, std::string_view arguments, Where where = Where::current()) const;
  void LogOnlineApi(std::string_view name, std::string_view arguments, LogMessageLevel level = LogMessageLevel::kInfo,
                    Where where = Where::current()) const;
  // Counts the call and logs it online.
  void TrackApi(ApiCode code, std::string_view name, std::string_view arguments = {}, std::string detail = {},
                Where where = Where::current()) const;
  bool CheckStreamType(Type type) const;
  void ReportInvalidParam(const char* operation, std::string_view parameter) const;
  void Report(EventID id, uint32_t value, Text user_id = {}) const;
  void AppendLocalDashboardLog(StreamType type, Text text) const;
  // On the pipeline's thread, unless the pipeline has gone by then.
  void Run(task::Task work);
  // Likewise, if the type is valid.
  void RunWithProducer(Type type, platform::UniqueFunction<void(video::VideoProducer&)> work);
  template <class Method, class... Args>
  void Tell(Method method, Args... args) const {
    context_.client.Post(std::move(method), std::move(args)...);
  }

  // Life.
  void CreateManagers();
  void Uninit();

  // The room.
  void DoJoinRoom(::wavo::WavoInitParams params);
  void AddCodecAbilities(const ServerVideoConfig& config, ::wavo::WavoInitParams& params);
  void DoLeaveRoom();
  void DoClearRunningModuleWhenExit();
  void DoExitRoomByRunningModule();
  void ClearRoomStatus();
  bool IsHiddenFromClient(Error code) const;
  void AddQosConfigParamsChangeEvent();

  // The stored configuration.
  std::string GetPersistStorageDomain() const;
  // Returns the video part, which only the pipeline uses.
  ServerVideoConfig ApplyPersistentStorageConfig();
  void DoApplyPersistentStorageAudioConfig(const std::shared_ptr<PersistStorage>& storage);
  void DoServerConfigPersistence(const ::wavo::WavoServerConfig& config) const;

  // Video.
  void DoStartLocalCapture(bool front_camera, const video::ViewHandle& view);
  void DoStartCapture(Type type, const video::CaptureParams& params);
  // Logs when the stream captures something other than `sources`.
  bool IsFreeFor(Type type, std::initializer_list<video::SourceType> sources) const;
  void EnableUnlimitedGop(Type type);
  void DoSetEncodeParams(Type type, const WavoVideoEncParams& params);
  bool CheckUserId(const char* operation, Text user_id) const;
  video::VideoConsumer& ConsumerOf(Text user_id, Type type);
  void DoStartRemoteView(Text user_id, Type type, const video::ViewHandle& view, bool set_preferred);
  void DoStopRemoteView(Text user_id, Type type);
  void DoMuteRemoteVideo(Text user_id, Type type, bool mute);

  // Audio.
  void DoStartLocalAudio(std::optional<WavoAudioQuality> quality);
  void DoStopLocalAudio();
  void DoSetAudioCaptureVolume(int volume);
  void DoSetAudioPlayoutVolume(int volume);
  void DoSetRemoteAudioVolume(Text user_id, uint32_t volume);
  void DoEnableAudioVolumeEvaluation(uint32_t interval_ms, bool enable_vad);
  void StopAudioVolumeEvaluation();
  void DoPerformAudioVolumeEvaluation();
  void DoEnableAudioFrameNotification(bool enable);
  void DoSetRemoteAudioStreamDataCallback(Text user_id);
  int SetCallbackFormat(std::string_view what, const audio::DataCallbackFormat& format, task::Task apply);
  std::shared_ptr<AudioDataClient> LockAudioDataClient() const;
  void TraceAudioEvent(const char* name, Text text, LogMessageLevel level = LogMessageLevel::kInfo) const;
  void DispatchDeviceChangeEvent(const audio::AudioDeviceInfo& device, MediaDeviceState state) const;

  // Messages and publishing.
  bool CheckCanSendMsg(uint64_t bytes);
  void DoCustomDataCommand(int command, const CopyOnWriteBuffer& data);
  void TracePublishing(Text text) const;

  // Fixed for the pipeline's life.
  const task::RunnerPtr runner_ = task::CurrentRunner();
  const std::shared_ptr<OnlineLogger> logger_;
  const std::shared_ptr<PlatformDispatcher> dispatcher_ = PlatformDispatcher::Create();
  const std::shared_ptr<WavoDashboardManager> dashboard_ = std::make_shared<WavoDashboardManager>();
  audio::AudioEngine* const audio_engine_ = audio::AudioEngine::GetInstance();
  task::Lifetime lifetime_;
  EnginePtr engine_;
  const RoomContext context_;
  std::shared_ptr<Pipeline> self_;  // Owns nothing: the managers' weak pointers come from it.
  audio::AudioQualityManager audio_quality_;
  std::shared_ptr<manager::AudioEffectManager> audio_effects_;
  std::shared_ptr<manager::DeviceManager> devices_;
  std::unique_ptr<LocalVideoManager> local_video_;
  std::unique_ptr<RemoteVideoManager> remote_video_;
  std::unique_ptr<LocalAudioManager> local_audio_;
  std::unique_ptr<RemoteAudioManager> remote_audio_;
  std::unique_ptr<AudioCustomTrack> custom_track_;
  std::unique_ptr<ExperimentalApiInvoker> experimental_api_;
  std::shared_ptr<LocalRecordingWrapper> recordings_;

  // Any thread.
  std::atomic<uint32_t> sdk_app_id_ = 0;
  std::atomic<WavoRoleType> role_ = WavoRoleType::kAnchor;
  std::atomic<bool> check_duplicate_entry_ = false;
  std::atomic<int> capture_volume_ = 100;
  std::atomic<int> playout_volume_ = 100;
  FrequencyLimiter<int> capture_volume_limiter_;
  FrequencyLimiter<int> playout_volume_limiter_;
  MessageBudget message_budget_;
  mutable std::mutex audio_data_client_mutex_;
  std::weak_ptr<AudioDataClient> audio_data_client_;

  // The pipeline's thread.
  bool in_room_ = false;  // From the request to enter on.
  bool exit_pending_ = false;
  KickOut kick_out_;
  WavoAppScene scene_ = WavoAppScene::kVideoCall;
  int room_type_ = 0;
  ::wavo::StreamRecvMode recv_mode_ = ::wavo::StreamRecvMode::kAuto;
  ::wavo::QosConfigParams qos_;
  uint32_t unlimited_gop_ = 0;  // A bit for each stream type.
  std::set<std::string> remote_users_;
  bool keep_video_after_exit_ = false;
  bool local_audio_running_ = false;
  bool custom_audio_capture_running_ = false;
  bool audio_frame_notification_ = false;
  DeviceLevel speaker_;
  DeviceLevel microphone_;
  uint32_t volume_evaluation_interval_ms_ = 0;
  task::Timer volume_evaluation_timer_;
};

}  // namespace mistra::wavo
