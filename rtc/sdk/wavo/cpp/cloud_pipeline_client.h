/*
 * Joins the pipeline's client interfaces to the application's callbacks. Nearly every event is a
 * short override that drops what the public API has no place for, converts enumerations and calls
 * Fire. Fire works on a copy of the callback list and checks each entry again before calling it,
 * so callbacks may change the list during an event. Three locks divide the state: one for the
 * event and render callbacks, one for the audio callback and one for the video frame callback. The
 * callbacks are borrowed pointers, so the application must keep them alive while they are
 * registered.
 */
#pragma once

#include "rtc/sdk/wavo/cpp/wavo_cloud_impl.h"

namespace mistra {

// Hands the pipeline's events to every registered callback, and its frames to the frame callbacks.
class WavoCloud::WavoCloudPipelineClient final : public wavo::PipelineClient,
                                                 public wavo::VideoDataClient,
                                                 public wavo::AudioDataClient {
 public:
  using StreamType = wavo::WavoVideoStreamType;
  using Callback = IWavoCloudCallback;

  // Any thread. A callback may add and remove callbacks; one that is removed is skipped from then on.
  void AddCallback(Callback* callback);
  // Stops later calls, including those still due in an event under way, but does not wait for a
  // call already running on another thread.
  void RemoveCallback(Callback* callback);
  // The local user's id is empty. Null removes the callback.
  void SetUserCustomRenderCallback(const std::string& user_id, IWavoVideoRenderCallback* callback);
  // These two wait for a running call.
  void setVideoFrameCallback(IWavoVideoFrameCallback* callback);
  // Null stops the frames. Neither this nor the video setter may be called from inside the
  // callback it replaces, because the lock is already held there.
  void setAudioFrameCallback(IWavoAudioFrameCallback* callback);
  void SetPopupTipsEnabled(bool enabled) { popup_tips_enabled_ = enabled; }

  // Not an override, unlike the events below: the finished image is passed in directly, and the
  // pixels go out as BGRA.
  void OnSnapshot(Text user_id, StreamType type, const video::ImageHandle& image);

  // The public callback carries a single number, so the text that comes with it is dropped here
  // and in the next event.
  void OnEnterRoom(int result, Text) override { Fire(&Callback::onEnterRoom, result); }
  void OnExitRoom(int reason, Text) override { Fire(&Callback::onExitRoom, reason); }
  void OnSwitchRoom(int code, Text message) override { Fire(&Callback::onSwitchRoom, code, message); }
  void OnSwitchRole(int code, Text message) override { Fire(&Callback::onSwitchRole, code, message); }
  void OnError(int code, Text message) override { Fire(&Callback::onError, code, message, nullptr); }
  // The structured details are not passed on, and the callback's last argument is null, as it is
  // for errors.
  void OnWarning(int code, Text message, const Json::Value&) override {
    Fire(&Callback::onWarning, code, message, nullptr);
  }
  void OnConnectionLost() override { Fire(&Callback::onConnectionLost); }
  void OnTryToReconnect() override { Fire(&Callback::onTryToReconnect); }
  void OnConnectionRecovery() override { Fire(&Callback::onConnectionRecovery); }

  void OnUserOnline(Text user_id) override { Fire(&Callback::onRemoteUserEnterRoom, user_id); }
  void OnUserOffline(Text user_id, int reason) override { Fire(&Callback::onRemoteUserLeaveRoom, user_id, reason); }
  void OnUserVideoAvailable(Text user_id, StreamType type, bool available) override;
  void OnUserAudioAvailable(Text user_id, bool available) override {
    Fire(&Callback::onUserAudioAvailable, user_id, available);
  }
  void OnFirstAudioFrame(Text user_id) override { Fire(&Callback::onFirstAudioFrame, user_id); }
  void OnSendFirstLocalAudioFrame() override { Fire(&Callback::onSendFirstLocalAudioFrame); }
  void OnFirstVideoFrame(Text user_id, StreamType type, uint32_t width, uint32_t height) override {
    Fire(&Callback::onFirstVideoFrame, user_id, WavoVideoStreamType(type), width, height);
  }
  void OnSendFirstLocalVideoFrame(StreamType type) override {
    Fire(&Callback::onSendFirstLocalVideoFrame, WavoVideoStreamType(type));
  }
  // The pipeline gives no reason for the change, so the public event names the internal one and
  // passes null for its last argument.
  void OnRemoteVideoStatusUpdate(Text user_id, StreamType type, wavo::WavoAVStatusType status) override {
    Fire(&Callback::onRemoteVideoStatusUpdated, user_id, ToExternalWavoVideoStreamType(type), WavoAVStatusType(status),
         WavoAVStatusChangeReasonInternal, nullptr);
  }
  void OnUserVideoSizeChanged(Text user_id, StreamType type, uint32_t width, uint32_t height) override {
    Fire(&Callback::onUserVideoSizeChanged, user_id, ToExternalWavoVideoStreamType(type), width, height);
  }

  void OnScreenCaptureStarted() override { Fire(&Callback::onScreenCaptureStarted); }
  void OnScreenCaptureStopped(int reason) override { Fire(&Callback::onScreenCaptureStoped, reason); }
  void OnScreenCapturePaused(int reason) override { Fire(&Callback::onScreenCapturePaused, reason); }
  void OnScreenCaptureResumed(int reason) override { Fire(&Callback::onScreenCaptureResumed, reason); }

  void OnCameraDidReady() override { Fire(&Callback::onCameraDidReady); }
  void OnMicDidReady() override { Fire(&Callback::onMicDidReady); }
  // Cameras come with a number instead of a state: 1 is reported as added, anything else as
  // removed.
  void OnCameraDeviceStateChanged(Text device_id, int connected) override {
    Fire(&Callback::onDeviceChange, device_id, VykMediaDeviceTypeCamera, ToExternalVykMediaDeviceState(connected));
  }
  // A device type outside the public range arrives as unknown, while the state keeps its number.
  void OnDeviceChanged(Text device_id, MediaDeviceType type, MediaDeviceState state) override {
    Fire(&Callback::onDeviceChange, device_id, ToExternalMediaDeviceType(type), ToExternalMediaDeviceState(state));
  }
  void OnAudioDevicePlayoutVolumeChanged(uint32_t volume, bool muted) override {
    Fire(&Callback::onAudioDevicePlayoutVolumeChanged, volume, muted);
  }
  void OnAudioDeviceCaptureVolumeChanged(uint32_t volume, bool muted) override {
    Fire(&Callback::onAudioDeviceCaptureVolumeChanged, volume, muted);
  }
  void OnAudioSystemLoopbackError(int code) override { Fire(&Callback::onSystemAudioLoopbackError, code); }
  void OnTestMicVolume(uint32_t volume) override { Fire(&Callback::onTestMicVolume, volume); }
  void OnTestSpeakerVolume(uint32_t volume) override { Fire(&Callback::onTestSpeakerVolume, volume); }

  void OnUserVoiceVolume(const std::vector<wavo::WavoVolumeInfo>& volumes, uint16_t total) override;
  void OnStatsCollected(const wavo::WavoStatistics& figures) override;
  void OnNetworkQuality(const wavo::WavoQualityInfo& local, const std::vector<wavo::WavoQualityInfo>& remote) override;
  // The progress form of the test, with counts of finished and total servers, reaches onSpeedTest
  // with several fields blanked. The form below, with a single argument, passes on the full
  // result.
  void OnSpeedTest(const ::wavo::SpeedInfo& info, uint32_t finished, uint32_t total) override;
  void OnSpeedTest(const ::wavo::SpeedInfo& info) override {
    // The temporary result borrows its strings from info, and both live until Fire has returned.
    Fire(&Callback::onSpeedTestResult, ToExternalSpeedTestResult(info));
  }

  // The message is passed as bytes with a length, because it may contain zeros and must not be
  // read as a C string.
  void OnCustomMessageReceived(Text user_id, uint32_t cmd_id, uint32_t seq, Text data, uint32_t) override {
    Fire(&Callback::onRecvCustomCmdMsg, user_id, cmd_id, seq, reinterpret_cast<const uint8_t*>(data.data()),
         data.size());
  }
  void OnCustomMessageMissed(Text user_id, uint32_t cmd_id, int code, uint32_t missed) override {
    Fire(&Callback::onMissCustomCmdMsg, user_id, cmd_id, code, missed);
  }
  // The stream the message came with and the final byte have no counterpart in the public event.
  void OnSEIMessageReceived(Text user_id, StreamType, const CopyOnWriteBuffer& data, uint8_t) override {
    Fire(&Callback::onRecvSEIMsg, user_id, data.data(), data.size());
  }

  void OnLocalRecordBegin(int code, Text path) override { Fire(&Callback::onLocalRecordBegin, code, path); }
  void OnLocalRecording(int64_t duration_ms, Text path) override {
    Fire(&Callback::onLocalRecording, duration_ms, path);
  }
  void OnLocalRecordComplete(int code, Text path) override { Fire(&Callback::onLocalRecordComplete, code, path); }

  // The first text is dropped, and the application identifies the other side by the user id alone.
  void OnConnectOtherRoom(Text, Text user_id, int code, Text message) override {
    Fire(&Callback::onConnectOtherRoom, user_id, code, message);
  }
  void OnDisconnectOtherRoom(int code, Text message) override { Fire(&Callback::onDisconnectOtherRoom, code, message); }
  void OnStartPublishing(int code, Text message) override { Fire(&Callback::onStartPublishing, code, message); }
  void OnStopPublishing(int code, Text message) override { Fire(&Callback::onStopPublishing, code, message); }
  void OnStartPublishCDNStream(int code, Text message) override {
    Fire(&Callback::onStartPublishCDNStream, code, message);
  }
  void OnStopPublishCDNStream(int code, Text message) override {
    Fire(&Callback::onStopPublishCDNStream, code, message);
  }
  void OnSetMixTranscodingConfig(int code, Text message) override {
    Fire(&Callback::onSetMixTranscodingConfig, code, message);
  }
  // The three events of a publishing task share a pattern: the task id tells the application which
  // request is meant, and the trailing text is replaced by null.
  void OnStartPublishMediaStream(Text task_id, int code, Text message, Text) override {
    Fire(&Callback::onStartPublishMediaStream, task_id, code, message, nullptr);
  }
  void OnUpdatePublishMediaStream(Text task_id, int code, Text message, Text) override {
    Fire(&Callback::onUpdatePublishMediaStream, task_id, code, message, nullptr);
  }
  void OnStopPublishMediaStream(Text task_id, int code, Text message, Text) override {
    Fire(&Callback::onStopPublishMediaStream, task_id, code, message, nullptr);
  }
  void OnCdnStreamStateChanged(Text url, uint32_t status, int code, Text message, Text) override {
    Fire(&Callback::onCdnStreamStateChanged, url, status, code, message, nullptr);
  }

  // Answers 1 if the application processed the frame and 0 otherwise, the reverse of the
  // application's own convention, where 0 is success.
  int OnPreprocessVideoFrame(StreamType, const video::NativePixelFrame* source,
                             const video::NativePixelFrame* destination) override;
  // Takes over the frame and frees it after the callback. A user without a render callback has the
  // frame dropped.
  void OnRenderVideoFrame(Text user_id, StreamType type, std::unique_ptr<video::NativePixelFrame> frame) override;

  void OnCaptureProcessedData(audio::AudioFrame* frame) override;
  void OnPlayoutData(audio::AudioFrame* frame) override;
  // Besides passing the sound on, this one takes back the extra data that the application
  // attaches. The remote event below shows it to the receiver.
  void OnLocalAudioStreamData(audio::AudioFrame* frame) override;
  void OnRemoteAudioStreamData(audio::AudioFrame* frame, Text user_id) override;

 private:
  // Lets Fire take std::string arguments for callbacks that expect C strings. The pointer is good
  // as long as the argument, which outlives the loop in Fire.
  static const char* Borrowed(const std::string& text) { return text.c_str(); }
  // Numbers, structures and null pass through unchanged. A std::string prefers the overload above,
  // because an exact match that is no template wins.
  static const auto& Borrowed(const auto& value) { return value; }

  // In the order of registration, without the lock.
  template <class Method, class... Args>
  void Fire(Method method, const Args&... args) {
    // Walks a copy, so adding or removing entries during a call cannot upset the loop.
    for (Callback* callback : Callbacks()) {
      // An earlier callback may have removed this one. With A, B and C registered, if A removes B,
      // then B is skipped and C is still called.
      if (IsRegistered(callback)) (callback->*method)(Borrowed(args)...);
    }
  }
  // This and the two lookups below take callbacks_lock_ themselves, so calling them with it held
  // would block the thread for good.
  std::vector<Callback*> Callbacks();
  bool IsRegistered(Callback* callback);
  IWavoVideoRenderCallback* RenderCallbackOf(Text user_id);
  // Defined in the source file, and therefore usable just there.
  template <class Call>
  void WithAudioCallback(audio::AudioFrame* frame, const Call& call);

  // Guards the list and the map below. It is released before an application is called, which is
  // what lets callbacks register and unregister.
  std::mutex callbacks_lock_;
  // In order of registration, without duplicates and not owned.
  std::vector<Callback*> callbacks_;
  // By user id. The values are never null, since setting null erases the entry.
  std::map<std::string, IWavoVideoRenderCallback*> render_callbacks_;
  // These two are held while their callback runs.
  std::mutex audio_callback_lock_;
  // Null while nobody listens, in which case audio frames pass without being converted.
  IWavoAudioFrameCallback* audio_frame_callback_ = nullptr;
  // Separate from the audio lock, so a slow video callback does not hold up the sound.
  std::mutex video_callback_lock_;
  IWavoVideoFrameCallback* video_frame_callback_ = nullptr;
  // Atomic, so the setter needs none of the locks above.
  std::atomic<bool> popup_tips_enabled_ = false;
};

}  // namespace mistra
