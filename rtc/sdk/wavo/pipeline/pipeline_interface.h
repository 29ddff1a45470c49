#pragma once

#include <functional>

#include "platform/task/thread.h"
#include "rtc/audio/common_audio/data_callback/data_callback_format.h"
#include "rtc/mistra_base/log/log_setting.h"
#include "rtc/sdk/wavo/pipeline/pipeline_client.h"
#include "rtc/video/screen/source_info.h"
#include "rtc/video/types/params.h"
#include "rtc/wavo/records/publishing.h"
#include "rtc/wavo/records/room_params.h"

namespace mistra::manager {
class AudioEffectManager;
class BeautyManagerProxy;
class DeviceManager;
}  // namespace mistra::manager
namespace mistra::video {
class VideoProducer;
}

namespace mistra::wavo {

// Everything that a room API object can ask of its room. Any thread may call it. The work is done on the pipeline's
// thread, at once when the caller is there and else later, in the order of the calls; what returns a value does so
// without waiting for that thread. An invalid stream type is logged and ends the call.
class PipelineInterface {
 public:
  struct GlobalInitParams {
    std::string log_path;  // Empty leaves the log directory as it is.
  };
  using Type = WavoVideoStreamType;
  using SnapshotCallback = std::function<void(video::ImageHandle)>;
  using CaptureInfoCallback = std::function<void(std::shared_ptr<video::VideoProducer>, video::SourceType)>;

  // Brings the SDK up for the life of the process. Only the first call does anything.
  static void Initialize(const GlobalInitParams& params);
  static std::string GetSDKVersion();
  static void SetLogLevel(WavoLogLevel level);
  static void SetConsoleLogEnabled(bool enabled);
  static void SetLogCompressEnabled(bool enabled);
  static void SetLogFilePath(const std::string& directory);
  static void SetLogCallback(LogSetting::LogCallback callback);

  // Returns once the pipeline exists; null without a thread.
  static std::unique_ptr<PipelineInterface> CreatePipelineInThread(std::weak_ptr<PipelineClient> client,
                                                                   platform::task::Thread* thread);
  // A pipeline must end on its thread, so these two are the ways to let go of one. Neither waits.
  static void DestroyPipeline(std::unique_ptr<PipelineInterface> pipeline, platform::task::Thread* thread);
  static void DestroyPipelineAndThread(std::unique_ptr<PipelineInterface> pipeline,
                                       std::unique_ptr<platform::task::Thread> thread);

  virtual ~PipelineInterface() = default;

  // Later client events go there instead of to the main runner.
  virtual void AttachDispatchThread(platform::task::RunnerPtr runner) = 0;
  virtual void SetVideoDataClient(std::weak_ptr<VideoDataClient> client) = 0;
  virtual void SetAudioDataClient(std::weak_ptr<AudioDataClient> client) = 0;
  virtual void CallExperimentalAPI(const std::string& json) = 0;
  virtual void ShowDashboard(bool show) = 0;

  // The room.
  virtual void EnterRoom(const WavoParams& params, WavoAppScene scene) = 0;
  // The flag is only logged: see KeepCapturingAfterExiting.
  virtual void ExitRoom(bool stop_capture) = 0;
  // Waits that many seconds at most; without limit when negative.
  virtual void ExitRoomSync(int max_wait_time) = 0;
  virtual void SwitchRoom(const WavoSwitchRoomConfig& config) = 0;
  virtual void SwitchRole(WavoRoleType role) = 0;
  virtual void SwitchRole(WavoRoleType role, const std::string& private_map_key) = 0;
  // These two hold from the next entry on.
  virtual void SetDefaultStreamRecvMode(bool audio, bool video) = 0;
  virtual void SetRoomType(int type) = 0;
  virtual void KeepCapturingAfterExiting(bool keep_audio, bool keep_video) = 0;
  // Whether the client hears that a repeated entry was refused.
  virtual void SetCheckDuplicateEnterRoom(bool check) = 0;
  virtual void SetQosConfigParams(const WavoNetworkQosParam& params) = 0;

  // Local video. The big and the small type name one stream.
  virtual void StartLocalPreview(bool front_camera, video::ViewHandle view) = 0;
  virtual void UpdateLocalView(Type type, video::ViewHandle view) = 0;
  virtual void SetLocalRenderParams(Type type, const video::RenderParams& params) = 0;
  virtual void StopLocalPreview() = 0;
  virtual void SetCaptureParams(Type type, const video::CaptureParams& params) = 0;
  virtual void SetHomeOrientation(int32_t orientation) = 0;
  virtual void EnableCustomVideoCapture(Type type, bool enable) = 0;
  virtual void SendCustomVideoFrame(Type type, std::unique_ptr<video::NativePixelFrame> frame) = 0;
  virtual void MuteLocalVideo(Type type, bool mute) = 0;
  virtual void SetMuteImage(Type type, video::ImageHandle image, uint32_t fps) = 0;
  // Always for the big stream, which sends the frames while it captures nothing.
  virtual void EnableBlackStream(Type type, video::CaptureParams params, bool enable) = 0;
  // The callback runs on the pipeline's thread.
  virtual void GetCaptureInfo(Type type, CaptureInfoCallback callback) = 0;
  virtual void SetCaptureInfo(Type type, std::optional<video::SourceType> source,
                              std::shared_ptr<video::VideoProducer> producer) = 0;

  // Encoding.
  virtual void SetVideoEncodeParams(Type type, const WavoVideoEncParams& params) = 0;
  virtual void SetEncodeRotation(Type type, video::VideoRotation rotation) = 0;
  virtual void SetEncodeMirror(Type type, bool mirror) = 0;
  virtual void SetGSensor(Type type, video::GSensorMode mode) = 0;
  virtual void EnableSmallStream(bool enable) = 0;
  virtual void EnableVideoCustomPreprocess(bool enable, Type type, video::PixelFormat format,
                                           video::BufferType buffer_type) = 0;
  virtual void SetWatermark(Type type, video::ImageHandle image, double x, double y, double width,
                            bool visible_on_local_preview) = 0;

  // Screen sharing.
  virtual void StartScreenCapture(Type type, const video::CaptureParams& params) = 0;
  virtual void StopScreenCapture(Type type, video::SourceType source) = 0;
  virtual void PauseScreenCapture(Type type) = 0;
  virtual void ResumeScreenCapture(Type type) = 0;
  virtual std::vector<video::VykCScreenSourceInfo> GetScreenSources(video::Size thumbnail_size,
                                                                    video::Size icon_size) = 0;
  virtual void AddExcludedShareWindow(Type type, int64_t window_id) = 0;
  virtual void RemoveExcludedShareWindow(Type type, int64_t window_id) = 0;
  virtual void RemoveAllExcludedShareWindow(Type type) = 0;
  virtual void AddIncludedShareWindow(Type type, int64_t window_id) = 0;
  virtual void RemoveIncludedShareWindow(Type type, int64_t window_id) = 0;
  virtual void RemoveAllIncludedShareWindow(Type type) = 0;

  // Remote video. A view may be started before its user is there.
  virtual void StartRemoteView(const std::string& user_id, Type type, video::ViewHandle view) = 0;
  // Leaves the choice between big and small as it is.
  virtual void StartRemoteView(const std::string& user_id, video::ViewHandle view) = 0;
  virtual void UpdateRemoteView(const std::string& user_id, Type type, video::ViewHandle view) = 0;
  virtual void SetRemoteRenderParams(const std::string& user_id, Type type, const video::RenderParams& params) = 0;
  virtual void EnableBackgroundDecoding(const std::string& user_id, Type type, bool enable) = 0;
  virtual void StopRemoteView(const std::string& user_id, Type type) = 0;
  virtual void StopRemoteView(const std::string& user_id) = 0;
  virtual void StopAllRemoteView() = 0;
  virtual void MuteRemoteVideo(const std::string& user_id, Type type, bool mute) = 0;
  virtual void MuteAllRemoteVideo(bool mute) = 0;
  virtual void SetPriorRemoteVideoStreamType(Type type) = 0;
  virtual void SetRemoteVideoStreamType(const std::string& user_id, Type type) = 0;
  // In these two, an empty user id names the local user.
  virtual void Snapshot(const std::string& user_id, Type type, video::SnapshotSourceType source,
                        SnapshotCallback callback) = 0;
  virtual void EnableVideoCustomRender(bool enable, const std::string& user_id, Type type, video::PixelFormat format,
                                       video::BufferType buffer_type) = 0;

  // Audio.
  virtual void StartLocalAudio(WavoAudioQuality quality) = 0;
  virtual void StartLocalAudio() = 0;
  virtual void SetAudioQuality(WavoAudioQuality quality) = 0;
  virtual void StopLocalAudio() = 0;
  virtual void MuteLocalAudio(bool mute) = 0;
  // Percent. The latest value is applied 200 ms after the first of a burst; the getters know it at once.
  virtual void SetAudioCaptureVolume(int volume) = 0;
  virtual int GetAudioCaptureVolume() = 0;
  virtual void SetAudioPlayoutVolume(int volume) = 0;
  virtual int GetAudioPlayoutVolume() = 0;
  virtual void SetRemoteAudioVolume(const std::string& user_id, uint32_t volume) = 0;
  virtual uint32_t GetRemoteAudioVolume(const std::string& user_id) = 0;
  virtual void MuteRemoteAudio(const std::string& user_id, bool mute) = 0;
  virtual void MuteAllRemoteAudio(bool mute) = 0;
  virtual void EnableCustomAudioCapture(bool enable) = 0;
  // 0, or -1 for a frame without samples or format.
  virtual int SendCustomAudioData(const audio::AudioFrame& frame) = 0;
  // An interval of 0 ends it, as leaving the room does.
  virtual void EnableAudioVolumeEvaluation(uint32_t interval_ms, bool enable_vad) = 0;
  virtual void SetRemoteAudioSelectorParams(const ::wavo::RemoteAudioSelectorParams& params) = 0;
  virtual void Enable3DSpatialAudioEffect(bool enable) = 0;
  // Three values each.
  virtual void UpdateSelf3DSpatialPosition(const int* position, const float* axis_forward, const float* axis_right,
                                           const float* axis_up) = 0;
  virtual void StartSystemLoopback(const std::string& device_id) = 0;
  virtual void StopSystemLoopback() = 0;
  virtual void SetSystemLoopbackVolume(uint32_t volume) = 0;

  // Raw audio. The format setters answer 0, or -1 for a format that is not supported.
  virtual void EnableAudioFrameNotification(bool enable) = 0;
  virtual void SetRemoteAudioStreamDataCallbackFormat(const std::string& user_id,
                                                      const audio::DataCallbackFormat& format) = 0;
  virtual int SetLocalAudioStreamDataCallbackFormat(const audio::DataCallbackFormat& format) = 0;
  virtual int SetCapturedRawAudioFrameCallbackFormat(const audio::DataCallbackFormat& format) = 0;
  virtual int SetMixedPlayAudioFrameCallbackFormat(const audio::DataCallbackFormat& format) = 0;
  virtual void EnableCustomAudioRendering(bool enable) = 0;
  // Fills the frame at its present size and format.
  virtual void GetCustomAudioRenderingFrame(audio::AudioFrame* frame) = 0;
  virtual void EnableMixExternalAudioFrame(bool enable_publish, bool enable_playout) = 0;
  // The milliseconds now buffered, or -1 while mixing is off.
  virtual int MixExternalAudioFrame(const audio::AudioFrame& frame) = 0;
  virtual void SetMixExternalAudioVolume(int publish_volume, int playout_volume) = 0;

  // The managers.
  virtual std::shared_ptr<manager::AudioEffectManager> GetAudioEffectManager() = 0;
  virtual std::shared_ptr<manager::DeviceManager> GetDeviceManager() = 0;
  virtual std::shared_ptr<manager::BeautyManagerProxy> GetBeautyManager(Type type) = 0;

  // Messages. Both kinds share a budget of 40 messages and 8 KiB a second, and an audience may send none.
  virtual bool SendCustomMessage(uint32_t cmd_id, const std::string& data, bool reliable, bool ordered) = 0;
  // A negative repeat count is a command for the custom data streams, and always answers false.
  virtual bool SendSEIMessage(const CopyOnWriteBuffer& data, int repeat_count) = 0;
  virtual void SetSeiPayloadType(int payload_type) = 0;
  virtual void EnableReceiveSeiMessage(int payload_type, bool enable) = 0;
  // 0, or -1 without a user id or signature.
  virtual int StartSpeedTest(const ::wavo::SpeedTestParams& params) = 0;
  virtual void StopSpeedTest() = 0;

  // Recording. The audio recording's start waits for the pipeline's thread; its codes are LocalRecordingWrapper's.
  virtual int StartAudioRecording(const WavoAudioRecordingParams& params) = 0;
  virtual void StopAudioRecording() = 0;
  virtual void StartLocalRecording(const WavoLocalRecordingParams& params) = 0;
  virtual void StopLocalRecording() = 0;

  // Beyond the room.
  virtual void ConnectOtherRoom(const std::string& json) = 0;
  virtual void DisconnectOtherRoom() = 0;
  virtual void StartPublishing(const std::string& stream_id, Type type) = 0;
  virtual void StopPublishing() = 0;
  virtual void StartPublishCDNStream(const ::wavo::ThirdPartyCdnConfig& config) = 0;
  virtual void StopPublishCDNStream() = 0;
  // Null stops the mixing.
  virtual void SetMixTranscodingConfig(std::unique_ptr<::wavo::MixedTranscodingConfig> config) = 0;
  virtual void StartPublishMediaStream(const ::wavo::PublishTarget& target,
                                       std::shared_ptr<::wavo::StreamEncoderParam> encoder,
                                       std::shared_ptr<::wavo::StreamMixingConfig> mixing) = 0;
  virtual void UpdatePublishMediaStream(const std::string& task_id, const ::wavo::PublishTarget& target,
                                        std::shared_ptr<::wavo::StreamEncoderParam> encoder,
                                        std::shared_ptr<::wavo::StreamMixingConfig> mixing) = 0;
  virtual void StopPublishMediaStream(const std::string& task_id) = 0;
};

}  // namespace mistra::wavo
