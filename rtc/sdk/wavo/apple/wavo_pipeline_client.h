/*
 * Receives a pipeline's room, media, device, recording and publishing events and forwards them to
 * the application. The short overrides give a delegate method and its arguments to Tell, which
 * calls it on the main delegate; audio frames go through Lend to a delegate of their own. The
 * delegates and the speed test block share one mutex, taken just long enough to read or replace a
 * field. Event parameters that the application's callback has no place for are dropped, and
 * callback parameters that the event cannot supply get a constant.
 */
#pragma once

#include <mutex>

#include "rtc/sdk/common/manager/public/vyk_device_manager.h"
#include "rtc/sdk/wavo/apple/wavo_delegates.h"

namespace mistra::wavo {

// Hands a pipeline's events and frames to the delegates of one cloud of the object API, on the thread that they come
// on. The setters are for any thread.
class WavoPipelineClient final : public PipelineClient, public VideoDataClient, public AudioDataClient {
 public:
  using Delegate = WavoCloudDelegate;
  using Type = WavoVideoStreamType;
  using SpeedTestBlock = std::function<void(const WavoSpeedTestResult&, int finished, int total)>;

  // The client holds this weakly, so the application must keep the delegate alive. An empty
  // pointer stops the events.
  void SetWavoCloudDelegate(std::weak_ptr<Delegate> delegate) { Store(delegate_, std::move(delegate)); }
  // Null if no delegate was set or it has died; otherwise the result keeps it alive for as long as
  // the caller holds it.
  std::shared_ptr<Delegate> GetWavoCloudDelegate() { return Load(delegate_); }
  // Without this delegate OnPreprocessVideoFrame returns 0 and leaves the destination frame as it
  // was.
  void SetVideoPreprocessDelegate(std::weak_ptr<WavoVideoFrameDelegate> delegate) {
    Store(process_delegate_, std::move(delegate));
  }
  void SetAudioFrameDelegate(std::weak_ptr<WavoAudioFrameDelegate> delegate) {
    Store(audio_delegate_, std::move(delegate));
  }
  // The two test volume events go here and not to the main delegate.
  void SetDeviceTestDelegate(std::weak_ptr<::VykDeviceManager> delegate) {
    Store(device_test_delegate_, std::move(delegate));
  }
  // For all of the user's streams; the local user's id is empty.
  void SetVideoRenderDelegate(Text user_id, const std::shared_ptr<WavoVideoRenderDelegate>& delegate);
  // Unlike the delegates, the block is owned: what it captures lives until another block replaces
  // it. An empty block stops the calls.
  void SetLegacySpeedTestCallback(SpeedTestBlock block) { Store(speed_test_block_, std::move(block)); }

  static WavoAudioFrame ToWavoAudioFrame(const audio::AudioFrame& frame);

  // The second text is dropped, here and in OnExitRoom, since the delegate's callbacks take just
  // the number.
  void OnEnterRoom(int result, Text) override { Tell(&Delegate::onEnterRoom, result); }
  void OnExitRoom(int reason, Text) override { Tell(&Delegate::onExitRoom, reason); }
  void OnSwitchRoom(int code, Text message) override { Tell(&Delegate::onSwitchRoom, code, message); }
  void OnSwitchRole(int code, Text message) override { Tell(&Delegate::onSwitchRole, code, message); }
  // Errors bring no extra values, so the info is empty; OnWarning is the event that can fill it.
  void OnError(int code, Text message) override { Tell(&Delegate::onError, code, message, Info{}); }
  void OnWarning(int code, Text message, const Json::Value& extra) override;
  void OnConnectionLost() override { Tell(&Delegate::onConnectionLost); }
  void OnTryToReconnect() override { Tell(&Delegate::onTryToReconnect); }
  void OnConnectionRecovery() override { Tell(&Delegate::onConnectionRecovery); }

  // Online and enter are separate events with separate callbacks, as are offline and exit. Neither
  // pair is derived from the other.
  void OnUserOnline(Text user_id) override { Tell(&Delegate::onRemoteUserEnterRoom, user_id); }
  void OnUserOffline(Text user_id, int reason) override { Tell(&Delegate::onRemoteUserLeaveRoom, user_id, reason); }
  void OnUserEnter(Text user_id) override { Tell(&Delegate::onUserEnter, user_id); }
  // This event gives no reason, unlike OnUserOffline, so the callback's last argument is a fixed
  // 0.
  void OnUserExit(Text user_id) override { Tell(&Delegate::onUserExit, user_id, 0); }
  void OnUserVideoAvailable(Text user_id, Type type, bool available) override;
  void OnUserAudioAvailable(Text user_id, bool available) override {
    Tell(&Delegate::onUserAudioAvailable, user_id, available);
  }
  void OnFirstAudioFrame(Text user_id) override { Tell(&Delegate::onFirstAudioFrame, user_id); }
  void OnSendFirstLocalAudioFrame() override { Tell(&Delegate::onSendFirstLocalAudioFrame); }
  // The object API takes stream types as plain numbers, so the enum's own value goes out.
  void OnFirstVideoFrame(Text user_id, Type type, uint32_t width, uint32_t height) override {
    Tell(&Delegate::onFirstVideoFrame, user_id, int(type), width, height);
  }
  void OnSendFirstLocalVideoFrame(Type type) override { Tell(&Delegate::onSendFirstLocalVideoFrame, int(type)); }
  void OnRemoteVideoStatusUpdate(Text user_id, Type type, WavoAVStatusType status) override {
    // The 0 and the empty info fill callback parameters for which this event has no value.
    Tell(&Delegate::onRemoteVideoStatusUpdated, user_id, int(type), int(status), 0, Info{});
  }
  void OnUserVideoSizeChanged(Text user_id, Type type, uint32_t width, uint32_t height) override {
    Tell(&Delegate::onUserVideoSizeChanged, user_id, int(type), width, height);
  }

  void OnScreenCaptureStarted() override { Tell(&Delegate::onScreenCaptureStarted); }
  void OnScreenCaptureStopped(int reason) override { Tell(&Delegate::onScreenCaptureStoped, reason); }
  void OnScreenCapturePaused(int reason) override { Tell(&Delegate::onScreenCapturePaused, reason); }
  void OnScreenCaptureResumed(int reason) override { Tell(&Delegate::onScreenCaptureResumed, reason); }

  void OnCameraDidReady() override { Tell(&Delegate::onCameraDidReady); }
  void OnMicDidReady() override { Tell(&Delegate::onMicDidReady); }
  void OnCameraDeviceStateChanged(Text device_id, int connected) override;
  void OnDeviceChanged(Text device_id, MediaDeviceType type, MediaDeviceState state) override;
  void OnAudioSystemLoopbackError(int code) override { Tell(&Delegate::onSystemAudioLoopbackError, code); }
  void OnTestMicVolume(uint32_t volume) override;
  void OnTestSpeakerVolume(uint32_t volume) override;

  void OnUserVoiceVolume(const std::vector<WavoVolumeInfo>& volumes, uint16_t total) override;
  void OnStatsCollected(const WavoStatistics& figures) override {
    // The figures are converted before Tell looks for the delegate, so this work is done even when
    // nobody listens.
    Tell(&Delegate::onStatistics, ::WavoStatistics::initWithCppParams(figures));
  }
  void OnNetworkQuality(const WavoQualityInfo& local, const std::vector<WavoQualityInfo>& remote) override;
  void OnSpeedTest(const ::wavo::SpeedInfo& info, uint32_t finished, uint32_t total) override;
  // The final result alone goes to the main delegate. The overload with `finished` and `total`
  // goes to the block from SetLegacySpeedTestCallback, so neither listener hears the other's
  // event.
  void OnSpeedTest(const ::wavo::SpeedInfo& info) override {
    Tell(&Delegate::onSpeedTestResult, WavoSpeedTestResult::initWithCppParams(info));
  }

  void OnCustomMessageReceived(Text user_id, uint32_t cmd_id, uint32_t seq, Text data, uint32_t) override {
    // The payload is wrapped as WavoData for the application, and the event's last number is
    // dropped.
    Tell(&Delegate::onRecvCustomCmdMsgUserId, user_id, cmd_id, seq, WavoData(data));
  }
  void OnCustomMessageMissed(Text user_id, uint32_t cmd_id, int code, uint32_t missed) override {
    Tell(&Delegate::onMissCustomCmdMsgUserId, user_id, cmd_id, code, missed);
  }
  // The stream type is not passed on, so the application cannot tell from this callback which
  // stream carried the message.
  void OnSEIMessageReceived(Text user_id, Type, const CopyOnWriteBuffer& data, uint8_t) override {
    Tell(&Delegate::onRecvSEIMsg, user_id, data);
  }

  void OnLocalRecordBegin(int code, Text path) override { Tell(&Delegate::onLocalRecordBegin, code, path); }
  void OnLocalRecording(int64_t duration_ms, Text path) override {
    Tell(&Delegate::onLocalRecording, duration_ms, path);
  }
  void OnLocalRecordComplete(int code, Text path) override { Tell(&Delegate::onLocalRecordComplete, code, path); }

  // The first text is dropped; the application gets the user id, the code and the message.
  void OnConnectOtherRoom(Text, Text user_id, int code, Text message) override {
    Tell(&Delegate::onConnectOtherRoom, user_id, code, message);
  }
  void OnDisconnectOtherRoom(int code, Text message) override { Tell(&Delegate::onDisconnectOtherRoom, code, message); }
  void OnStartPublishing(int code, Text message) override { Tell(&Delegate::onStartPublishing, code, message); }
  void OnStopPublishing(int code, Text message) override { Tell(&Delegate::onStopPublishing, code, message); }
  void OnStartPublishCDNStream(int code, Text message) override {
    Tell(&Delegate::onStartPublishCDNStream, code, message);
  }
  void OnStopPublishCDNStream(int code, Text message) override {
    Tell(&Delegate::onStopPublishCDNStream, code, message);
  }
  void OnSetMixTranscodingConfig(int code, Text message) override {
    Tell(&Delegate::onSetMixTranscodingConfig, code, message);
  }
  // The last text is not parsed or forwarded. The callback gets an empty info instead, as in the
  // update, stop and CDN state events below.
  void OnStartPublishMediaStream(Text task_id, int code, Text message, Text) override {
    Tell(&Delegate::onStartPublishMediaStream, task_id, code, message, Info{});
  }
  void OnUpdatePublishMediaStream(Text task_id, int code, Text message, Text) override {
    Tell(&Delegate::onUpdatePublishMediaStream, task_id, code, message, Info{});
  }
  void OnStopPublishMediaStream(Text task_id, int code, Text message, Text) override {
    Tell(&Delegate::onStopPublishMediaStream, task_id, code, message, Info{});
  }
  void OnCdnStreamStateChanged(Text url, uint32_t status, int code, Text message, Text) override {
    Tell(&Delegate::onCdnStreamStateChanged, url, status, code, message, Info{});
  }

  int OnPreprocessVideoFrame(Type, const video::NativePixelFrame* source,
                             const video::NativePixelFrame* destination) override;
  // Takes ownership of the frame, which is freed on return whether or not a delegate was found.
  void OnRenderVideoFrame(Text user_id, Type type, std::unique_ptr<video::NativePixelFrame> frame) override;

  void OnCaptureProcessedData(audio::AudioFrame* frame) override {
    // Lend's std::function accepts a pointer to member and calls it on the delegate with the
    // frame. Extra data that the delegate sets is not read back on this path, nor on the next two.
    Lend(frame, &WavoAudioFrameDelegate::onCapturedRawAudioFrame);
  }
  void OnPlayoutData(audio::AudioFrame* frame) override { Lend(frame, &WavoAudioFrameDelegate::onMixedPlayAudioFrame); }
  void OnMixedAllData(audio::AudioFrame* frame) override { Lend(frame, &WavoAudioFrameDelegate::onMixedAllAudioFrame); }
  void OnLocalAudioStreamData(audio::AudioFrame* frame) override;
  void OnRemoteAudioStreamData(audio::AudioFrame* frame, Text user_id) override;

 private:
  using Info = std::map<std::string, int>;

  template <class T>
  void Store(T& field, T value) {
    const std::lock_guard lock(lock_);
    // Swapping moves the old value into the parameter, which is destroyed after the lock guard.
    // Destroying an old block may run application code through its captures, and that must not
    // happen under the mutex.
    std::swap(field, value);
  }
  // A weak pointer must not be read while another thread writes it, so it is locked under the
  // mutex. The shared pointer returned keeps the delegate alive after the mutex is released.
  template <class T>
  std::shared_ptr<T> Load(const std::weak_ptr<T>& field) {
    const std::lock_guard lock(lock_);
    return field.lock();
  }
  template <class Method, class... Args>
  void Tell(Method method, const Args&... args) {
    if (const auto delegate = Load(delegate_)) std::invoke(method, delegate, args...);
  }
  // Lets the audio delegate see the samples, and change them.
  void Lend(audio::AudioFrame* frame, const std::function<void(WavoAudioFrameDelegate&, WavoAudioFrame&)>& call);

  std::mutex lock_;  // Never held during a call to the application.
  std::weak_ptr<Delegate> delegate_;
  std::weak_ptr<WavoAudioFrameDelegate> audio_delegate_;
  std::weak_ptr<::VykDeviceManager> device_test_delegate_;
  std::weak_ptr<WavoVideoFrameDelegate> process_delegate_;
  // Keyed by user id, with one delegate per user whatever the stream type; OnRenderVideoFrame
  // passes the type along so the delegate can tell streams apart.
  std::map<std::string, std::weak_ptr<WavoVideoRenderDelegate>> render_delegates_;
  SpeedTestBlock speed_test_block_;
};

}  // namespace mistra::wavo
