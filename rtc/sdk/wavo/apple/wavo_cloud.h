/*
 * Passes an application's calls on to a pipeline, turning plain numbers and value classes into the
 * pipeline's own enums and structs on the way. What happens later comes back through the weakly
 * held delegate that the pipeline client keeps. Devices, beauty and sound effects go through
 * managers, which are created when first asked for. A main cloud owns its sub clouds and they
 * point back weakly, so neither keeps the other alive in a cycle. The constructor is private and
 * the object cannot be copied, so instances come from the factory methods. The older methods at
 * the end are thin forms that share this same state.
 */
#pragma once

// The object API: the room API with shared objects, value classes and weak delegates.

#include <atomic>

#include "rtc/sdk/common/manager/public/vyk_audio_effect_manager.h"
#include "rtc/sdk/common/manager/public/vyk_beauty_manager.h"
#include "rtc/sdk/wavo/apple/enum_conversions.h"
#include "rtc/sdk/wavo/apple/wavo_pipeline_client.h"
#include "rtc/sdk/wavo/apple/wavo_publishing_values.h"

// One room. Any thread; most of the work is done later, on the API thread, and answered through the delegate.
class WavoCloud : public std::enable_shared_from_this<WavoCloud> {
 public:
  using Ptr = std::shared_ptr<WavoCloud>;
  using Text = const std::string&;
  using View = platform::desktop::WindowId;
  using Image = mistra::video::ImageRef;
  using Pipeline = mistra::wavo::PipelineInterface;
  using SnapshotBlock = std::function<void(Image)>;
  // A reference to an optional. A literal std::nullopt, or a plain value converted at the call,
  // lives in a temporary that ends with the full call expression, so an implementation that defers
  // its work has to copy the value and not keep the reference.
  template <class T>
  using Maybe = const std::optional<T>&;

  // The main cloud, made on first use.
  static Ptr sharedInstance();
  // A caller that still holds a Ptr to the shared cloud keeps that object alive after this, as
  // with any shared pointer.
  static void destroySharedIntance();
  // Another main cloud, with an API thread of its own.
  static Ptr init();
  // For a second room. Null on a sub cloud. It keeps the main cloud's pipeline and thread running while it exists.
  Ptr createSubCloud();
  void destroySubCloud(const Ptr& subCloud);
  // Locks the weak pointer, so the result is null once no one owns the main cloud. The caller
  // holds a share in it for as long as it keeps the result, so it should be tested before use and
  // not stored for long.
  Ptr mainCloud() const { return main_cloud_.lock(); }
  std::vector<Ptr> wavoSubClouds() const;
  // A borrowed pointer: it does not keep the pipeline alive by itself. The inline methods of this
  // class dereference it at once, without a test, so it has to be non-null for as long as the
  // cloud can be called.
  Pipeline* pipeline() const;

  // The result is an owning pointer, so the delegate cannot go away in the middle of a call made
  // through it. Release it soon, or the cloud's user can no longer end the delegate's life by
  // dropping its own pointer.
  std::shared_ptr<WavoCloudDelegate> delegate() const { return pipelineClient->GetWavoCloudDelegate(); }
  // The application must keep its own shared pointer to the delegate. Passing a freshly made
  // shared pointer straight in leaves only an expired weak pointer once the call is over, and no
  // event would find its receiver.
  void setDelegate(std::weak_ptr<WavoCloudDelegate> delegate) {
    pipelineClient->SetWavoCloudDelegate(std::move(delegate));
  }
  // Only kept: events always come on the main thread.
  platform::task::RunnerPtr delegateQueue() const { return delegate_queue_; }
  void setDelegateQueue(platform::task::RunnerPtr queue) { delegate_queue_ = std::move(queue); }

  // For the whole process.
  static void setNetEnv(int environment);
  static std::string getSDKVersion() { return Pipeline::GetSDKVersion(); }
  static uint64_t generateCustomPTS();
  // The level is cast as it is, without a range check, so callers have to pass a number that
  // WavoLogLevel defines.
  static void setLogLevel(int level) { Pipeline::SetLogLevel(mistra::wavo::WavoLogLevel(level)); }
  static void setConsoleEnabled(bool enabled) { Pipeline::SetConsoleLogEnabled(enabled); }
  static void setLogCompressEnabled(bool enabled) { Pipeline::SetLogCompressEnabled(enabled); }
  static void setLogDirPath(Text path) { Pipeline::SetLogFilePath(path); }
  static void setLogDelegate(std::weak_ptr<WavoLogDelegate> logDelegate);

  // The room.
  void enterRoom(const WavoParams& params, int appScene) {
    pipeline()->EnterRoom(params.convertToCppParams(), mistra::wavo::WavoAppScene(appScene));
  }
  void exitRoom() { pipeline()->ExitRoom(true); }
  void switchRole(int role) { pipeline()->SwitchRole(mistra::wavo::WavoRoleType(role)); }
  // The pipeline has an overload of its own for the key. The shorter form above therefore makes a
  // different call, not this one with an empty key.
  void switchRole(int role, Text privateMapKey) {
    pipeline()->SwitchRole(mistra::wavo::WavoRoleType(role), privateMapKey);
  }
  void switchRoom(const WavoSwitchRoomConfig& config) { pipeline()->SwitchRoom(config.convertToCppParams()); }
  void connectOtherRoom(Text json) { pipeline()->ConnectOtherRoom(json); }
  void disconnectOtherRoom() { pipeline()->DisconnectOtherRoom(); }
  void setDefaultStreamRecvMode(bool audio, bool video) { pipeline()->SetDefaultStreamRecvMode(audio, video); }
  void setNetworkQosParam(const WavoNetworkQosParam& param) {
    pipeline()->SetQosConfigParams(param.convertToCppParams());
  }

  // Publishing beyond the room.
  void startPublishing(Text streamId, int type) { pipeline()->StartPublishing(streamId, Stream(type)); }
  void stopPublishing() { pipeline()->StopPublishing(); }
  void startPublishCDNStream(const WavoPublishCDNParam& param) {
    pipeline()->StartPublishCDNStream(param.convertToCppParams());
  }
  void stopPublishCDNStream() { pipeline()->StopPublishCDNStream(); }
  // None stops the mixing.
  void setMixTranscodingConfig(Maybe<WavoTranscodingConfig> config);
  // Nothing is returned, so the task id that the update and the stop ask for has to be taken from
  // the delegate's onStartPublishMediaStream. An application that wants to change or end the task
  // must keep it from there.
  void startPublishMediaStream(const WavoPublishTarget& target, Maybe<WavoStreamEncoderParam> encoderParam,
                               Maybe<WavoStreamMixingConfig> mixingConfig);
  void updatePublishMediaStream(Text taskId, const WavoPublishTarget& target,
                                Maybe<WavoStreamEncoderParam> encoderParam, Maybe<WavoStreamMixingConfig> mixingConfig);
  void stopPublishMediaStream(Text taskId) { pipeline()->StopPublishMediaStream(taskId); }

  // Local video.
  void startLocalPreview(View view) { pipeline()->StartLocalPreview(true, mistra::video::WrapView(view)); }
  void updateLocalView(View view) { pipeline()->UpdateLocalView(Stream::kBig, mistra::video::WrapView(view)); }
  void stopLocalPreview() { pipeline()->StopLocalPreview(); }
  // Stream numbers in the public methods are 0 for big, 1 for small and 2 for sub. They are cast
  // straight to the pipeline's enum, so a number outside it is not turned away here.
  void muteLocalVideo(int type, bool mute) { pipeline()->MuteLocalVideo(Stream(type), mute); }
  void setVideoMuteImage(Image image, int fps) {
    pipeline()->SetMuteImage(Stream::kBig, mistra::video::WrapImage(std::move(image)), fps);
  }
  // There is no stream parameter: this, the mirror of the encoder and the mute image act on the
  // big stream alone.
  void setLocalRenderParams(const WavoRenderParams& params) {
    pipeline()->SetLocalRenderParams(Stream::kBig, params.convertToCppParams());
  }
  // Shorthand for the method below with stream 0, so both forms change the same setting and the
  // later call wins.
  void setVideoEncoderParam(Maybe<WavoVideoEncParam> param) { setVideoEncodeParams(param, kBigStream); }
  void setVideoEncodeParams(Maybe<WavoVideoEncParam> param, int forStream);
  void setVideoEncoderRotation(int rotation);
  void setVideoEncoderMirror(bool mirror) { pipeline()->SetEncodeMirror(Stream::kBig, mirror); }
  void setGSensorMode(int mode);
  int enableEncSmallVideoStream(bool enable, Maybe<WavoVideoEncParam> withQuality);
  // Always for the big stream. The place is in fractions of the picture; its height follows from the image.
  void setWatermark(Image image, int streamType, const mistra::video::Rect& rect);
  // An empty user id is the local user. The block runs on the main thread, with null if there was no picture.
  void snapshotVideo(Text userId, int type, int sourceType, SnapshotBlock completionBlock);

  // Remote video.
  void startRemoteView(Text userId, int type, View view) {
    pipeline()->StartRemoteView(userId, Stream(type), mistra::video::WrapView(view));
  }
  // The view comes first and the user last, the other way round from startRemoteView. The
  // arguments are put back into the pipeline's order here.
  void updateRemoteView(View view, int type, Text forUser) {
    pipeline()->UpdateRemoteView(forUser, Stream(type), mistra::video::WrapView(view));
  }
  void stopRemoteView(Text userId, int type) { pipeline()->StopRemoteView(userId, Stream(type)); }
  void stopAllRemoteView() { pipeline()->StopAllRemoteView(); }
  void muteRemoteVideoStream(Text userId, int type, bool mute) {
    pipeline()->MuteRemoteVideo(userId, Stream(type), mute);
  }
  void muteAllRemoteVideoStreams(bool mute) { pipeline()->MuteAllRemoteVideo(mute); }
  void setRemoteRenderParams(Text userId, int type, const WavoRenderParams& params) {
    pipeline()->SetRemoteRenderParams(userId, Stream(type), params.convertToCppParams());
  }
  void setRemoteVideoStreamType(Text userId, int type) { pipeline()->SetRemoteVideoStreamType(userId, Stream(type)); }

  // Screen sharing, which runs on one stream at a time.
  void startScreenCapture(View view, int streamType, Maybe<WavoVideoEncParam> encParam);
  // This and the next two have no parameter to name a stream. The class itself remembers which one
  // the sharing belongs to, in screen_stream_type_.
  int stopScreenCapture();
  int pauseScreenCapture();
  int resumeScreenCapture();
  int screenStreamType() const { return screen_stream_type_; }
  // Stores the number and does nothing more: no pipeline call is made here to move a capture that
  // is already running.
  void setScreenStreamType(int type) { screen_stream_type_ = type; }
  std::vector<WavoScreenCaptureSourceInfo> getScreenCaptureSourcesWithThumbnailSize(mistra::video::Size thumbnailSize,
                                                                                    mistra::video::Size iconSize);
  void selectScreenCaptureTarget(const WavoScreenCaptureSourceInfo& source, const mistra::video::Rect& rect,
                                 bool capturesCursor, bool highlight);
  void setSubStreamEncoderParam(Maybe<WavoVideoEncParam> param);
  // The window lists are kept for the big and the sub stream alike, since sharing may run on
  // either. That way a window can be listed without asking which stream is in use, and the lists
  // cannot drift apart through these methods.
  void addExcludedShareWindow(int64_t window) { ForBothSources(&Pipeline::AddExcludedShareWindow, window); }
  void removeExcludedShareWindow(int64_t window) { ForBothSources(&Pipeline::RemoveExcludedShareWindow, window); }
  void removeAllExcludedShareWindows() { ForBothSources(&Pipeline::RemoveAllExcludedShareWindow); }
  void addIncludedShareWindow(int64_t window) { ForBothSources(&Pipeline::AddIncludedShareWindow, window); }
  void removeIncludedShareWindow(int64_t window) { ForBothSources(&Pipeline::RemoveIncludedShareWindow, window); }
  void removeAllIncludedShareWindows() { ForBothSources(&Pipeline::RemoveAllIncludedShareWindow); }
  void startSystemAudioLoopback() { pipeline()->StartSystemLoopback(""); }
  void stopSystemAudioLoopback() { pipeline()->StopSystemLoopback(); }
  void setSystemAudioLoopbackVolume(uint32_t volume) { pipeline()->SetSystemLoopbackVolume(volume); }

  // The application's own frames.
  void enableCustomVideoCapture(int type, bool enable) { pipeline()->EnableCustomVideoCapture(Stream(type), enable); }
  void sendCustomVideoData(int type, const WavoVideoFrame& frame);
  void enableCustomAudioCapture(bool enable) { pipeline()->EnableCustomAudioCapture(enable); }
  // The conversion shares the sample bytes instead of copying them, and the application may reuse
  // its frame afterwards, because a write separates the two. It leaves out extraData, so bytes put
  // there do not travel by this call.
  void sendCustomAudioData(const WavoAudioFrame& frame) {
    pipeline()->SendCustomAudioData(frame.convertToInnerFrame());
  }
  void enableMixExternalAudioFrame(bool publish, bool playout) {
    pipeline()->EnableMixExternalAudioFrame(publish, playout);
  }
  // The milliseconds now buffered, or -1 while mixing is off.
  int mixExternalAudioFrame(const WavoAudioFrame& frame) {
    return pipeline()->MixExternalAudioFrame(frame.convertToInnerFrame());
  }
  void setMixExternalAudioVolume(int publishVolume, int playoutVolume) {
    pipeline()->SetMixExternalAudioVolume(publishVolume, playoutVolume);
  }
  void enableCustomAudioRendering(bool enable) { pipeline()->EnableCustomAudioRendering(enable); }
  // Fills as many bytes as the frame has, in its format.
  void getCustomAudioRenderingFrame(WavoAudioFrame& frame);

  // Frame delegates; null removes one. The results are 0, or -1 for a format that is not offered.
  int setLocalVideoProcessDelegete(const std::shared_ptr<WavoVideoFrameDelegate>& delegate, int pixelFormat,
                                   int bufferType);
  int setLocalVideoRenderDelegate(const std::shared_ptr<WavoVideoRenderDelegate>& delegate, int pixelFormat,
                                  int bufferType) {
    return setRemoteVideoRenderDelegate("", delegate, pixelFormat, bufferType);
  }
  int setRemoteVideoRenderDelegate(Text userId, const std::shared_ptr<WavoVideoRenderDelegate>& delegate,
                                   int pixelFormat, int bufferType);
  void setAudioFrameDelegate(const std::shared_ptr<WavoAudioFrameDelegate>& delegate);
  int setCapturedRawAudioFrameDelegateFormat(const WavoAudioFrameDelegateFormat& format);
  int setLocalProcessedAudioFrameDelegateFormat(const WavoAudioFrameDelegateFormat& format);
  int setMixedPlayAudioFrameDelegateFormat(const WavoAudioFrameDelegateFormat& format);

  // Audio. The qualities are 1 speech, 2 default and 3 music.
  void startLocalAudio(int quality) { pipeline()->StartLocalAudio(mistra::wavo::WavoAudioQuality(quality)); }
  void stopLocalAudio() { pipeline()->StopLocalAudio(); }
  void muteLocalAudio(bool mute) { pipeline()->MuteLocalAudio(mute); }
  void muteRemoteAudio(Text userId, bool mute) { pipeline()->MuteRemoteAudio(userId, mute); }
  void muteAllRemoteAudio(bool mute) { pipeline()->MuteAllRemoteAudio(mute); }
  void setRemoteAudioVolume(Text userId, uint32_t volume) { pipeline()->SetRemoteAudioVolume(userId, volume); }
  void setAudioCaptureVolume(int volume) { pipeline()->SetAudioCaptureVolume(volume); }
  int getAudioCaptureVolume() { return pipeline()->GetAudioCaptureVolume(); }
  void setAudioPlayoutVolume(int volume) { pipeline()->SetAudioPlayoutVolume(volume); }
  int getAudioPlayoutVolume() { return pipeline()->GetAudioPlayoutVolume(); }
  void enableAudioVolumeEvaluation(uint32_t interval, bool enable_vad = false) {
    pipeline()->EnableAudioVolumeEvaluation(interval, enable_vad);
  }
  void setRemoteAudioParallelParams(const WavoAudioParallelParams& params) {
    pipeline()->SetRemoteAudioSelectorParams(params.convertToCppParams());
  }
  void enable3DSpatialAudioEffect(bool enable) { pipeline()->Enable3DSpatialAudioEffect(enable); }
  // Each points to three numbers.
  void updateSelf3DSpatialPosition(const int* position, const float* axisForward, const float* axisRight,
                                   const float* axisUp) {
    pipeline()->UpdateSelf3DSpatialPosition(position, axisForward, axisRight, axisUp);
  }

  // Recording, messages and the speed test.
  int startAudioRecording(const WavoAudioRecordingParams& params) {
    // The braces fill the pipeline's parameters by position: first the path, then the content. A
    // change in the order of that struct has to be followed here and in startLocalRecording.
    return pipeline()->StartAudioRecording({params.filePath, int32_t(params.recordingContent)});
  }
  void stopAudioRecording() { pipeline()->StopAudioRecording(); }
  void startLocalRecording(const WavoLocalRecordingParams& params) {
    pipeline()->StartLocalRecording({params.filePath, int32_t(params.recordType), params.interval});
  }
  void stopLocalRecording() { pipeline()->StopLocalRecording(); }
  // False when the message is empty, too long or over the budget.
  bool sendCustomCmdMsg(uint32_t cmdID, const WavoData& data, bool reliable, bool ordered);
  bool sendSEIMsg(const WavoData& data, int repeatCount);
  int startSpeedTest(const WavoSpeedTestParams& params);
  void stopSpeedTest();

  // Each is made on first use.
  std::shared_ptr<VykDeviceManager> getDeviceManager();
  // The managers are handed out with shared ownership, so one can outlive the cloud's own hold on
  // it. The getters are not const because the first call has to store what it makes.
  std::shared_ptr<VykBeautyManager> getBeautyManager();
  std::shared_ptr<VykAudioEffectManager> getAudioEffectManager();

  void apiLog(Text text);
  // Any mode above 0 shows the same dashboard, so 1 and 2 do not differ here; 0 and negative
  // numbers hide it.
  void showDebugView(int mode) { pipeline()->ShowDashboard(mode > 0); }
  void callExperimentalAPI(Text json) { pipeline()->CallExperimentalAPI(json); }

  // Accepted, and without meaning on a desktop.
  void setAudioRoute(int) {}
  // These bodies are empty, so a caller learns nothing from them: no error is returned and no
  // delegate event follows. Code that waits for onScreenCaptureStarted after one of the two
  // phone-style starts below would wait in vain.
  void setSubStreamMixVolume(int) {}
  void setDebugViewMargin(Text /*userId*/, const mistra::video::Rect& /*margin*/) {}
  void setGreenScreenFile(Text) {}
  void setSystemVolumeType(int) {}
  void startScreenCaptureInApp(Maybe<WavoVideoEncParam>) {}
  void startScreenCaptureByReplaykit(Maybe<WavoVideoEncParam>, Text /*appGroup*/) {}

  // The rest is the older generation. Each method has a successor above or in one of the managers.

  void startScreenCapture(View view) { startScreenCapture(view, kSubStream, std::nullopt); }
  // Names no stream and leaves that choice to the pipeline's shorter overload. It is therefore not
  // the same as passing kBigStream, although the matching stop below does name the big stream.
  void startRemoteView(Text userId, View view) { pipeline()->StartRemoteView(userId, mistra::video::WrapView(view)); }
  void stopRemoteView(Text userId) { stopRemoteView(userId, kBigStream); }
  void startRemoteSubStreamView(Text userId, View view) { startRemoteView(userId, kSubStream, view); }
  void stopRemoteSubStreamView(Text userId) { stopRemoteView(userId, kSubStream); }
  void muteLocalVideo(bool mute) { muteLocalVideo(kBigStream, mute); }
  void muteRemoteVideoStream(Text userId, bool mute) { muteRemoteVideoStream(userId, kBigStream, mute); }
  // Fixes the source at kView. The block arrives by value and is moved on, so it is not copied a
  // second time.
  void snapshotVideo(Text userId, int type, SnapshotBlock completionBlock) {
    snapshotVideo(userId, type, int(mistra::video::SnapshotSourceType::kView), std::move(completionBlock));
  }
  void enableCustomVideoCapture(bool enable) { enableCustomVideoCapture(kBigStream, enable); }
  void sendCustomVideoData(const WavoVideoFrame& frame) { sendCustomVideoData(kBigStream, frame); }
  void setPriorRemoteVideoStreamType(int type) { pipeline()->SetPriorRemoteVideoStreamType(Stream(type)); }
  void setAudioQuality(int quality) { pipeline()->SetAudioQuality(mistra::wavo::WavoAudioQuality(quality)); }
  // Passes no quality at all, unlike the newer form, which always names one. In this older style
  // the quality has a call of its own, setAudioQuality.
  void startLocalAudio() { pipeline()->StartLocalAudio(); }
  void startSpeedTest(uint32_t sdkAppId, Text userId, Text userSig,
                      mistra::wavo::WavoPipelineClient::SpeedTestBlock completion);

  // The four remote setters differ in the stream and in the one field they fill. With FillOnly or
  // RotationOnly they end in the same pipeline call as setRemoteRenderParams.
  void setRemoteViewFillMode(Text userId, int mode) {
    pipeline()->SetRemoteRenderParams(userId, Stream::kBig, FillOnly(mode));
  }
  void setRemoteViewRotation(Text userId, int rotation) {
    pipeline()->SetRemoteRenderParams(userId, Stream::kBig, RotationOnly(rotation));
  }
  void setRemoteSubStreamViewFillMode(Text userId, int mode) {
    pipeline()->SetRemoteRenderParams(userId, Stream::kSub, FillOnly(mode));
  }
  void setRemoteSubStreamViewRotation(Text userId, int rotation) {
    pipeline()->SetRemoteRenderParams(userId, Stream::kSub, RotationOnly(rotation));
  }
  void setLocalViewFillMode(int mode) { pipeline()->SetLocalRenderParams(Stream::kBig, FillOnly(mode)); }
  void setLocalViewRotation(int rotation) { pipeline()->SetLocalRenderParams(Stream::kBig, RotationOnly(rotation)); }
  void setLocalViewMirror(bool mirror);

  // The device methods from here on go through getDeviceManager, which creates the manager if
  // there is none. So even a stop or a plain read can be the call that brings it into being.
  void startCameraDeviceTestInView(View view) { getDeviceManager()->startCameraDeviceTest(view); }
  void stopCameraDeviceTest() { getDeviceManager()->stopCameraDeviceTest(); }
  void startMicDeviceTest(int interval, VykDeviceManager::MicTestBlock testEcho) {
    getDeviceManager()->startMicDeviceTest(interval, std::move(testEcho));
  }
  void stopMicDeviceTest() { getDeviceManager()->stopMicDeviceTest(); }
  void startSpeakerDeviceTest(Text path, VykDeviceManager::SpeakerTestBlock onVolumeChanged) {
    getDeviceManager()->startSpeakerDeviceTest(path, std::move(onVolumeChanged));
  }
  void stopSpeakerDeviceTest() { getDeviceManager()->stopSpeakerDeviceTest(); }
  std::vector<VykMediaDeviceInfo> getMicDevicesList() { return getDeviceManager()->getDevicesList(kMic); }
  std::vector<VykMediaDeviceInfo> getSpeakerDevicesList() { return getDeviceManager()->getDevicesList(kSpeaker); }
  std::vector<VykMediaDeviceInfo> getCameraDevicesList() { return getDeviceManager()->getDevicesList(kCamera); }
  std::optional<VykMediaDeviceInfo> getCurrentMicDevice() { return getDeviceManager()->getCurrentDevice(kMic); }
  std::optional<VykMediaDeviceInfo> getCurrentSpeakerDevice() { return getDeviceManager()->getCurrentDevice(kSpeaker); }
  std::optional<VykMediaDeviceInfo> getCurrentCameraDevice() { return getDeviceManager()->getCurrentDevice(kCamera); }
  int setCurrentMicDevice(Text id) { return getDeviceManager()->setCurrentDevice(kMic, id); }
  int setCurrentSpeakerDevice(Text id) { return getDeviceManager()->setCurrentDevice(kSpeaker, id); }
  int setCurrentCameraDevice(Text id) { return getDeviceManager()->setCurrentDevice(kCamera, id); }
  // The manager takes the volume first and the device kind second, while getDevicesList and
  // setCurrentDevice take the kind first. Both are integers, so a swap would compile: 50 for the
  // microphone must go as (50, 0), and (0, 50) would mean volume 0 for a kind 50. The manager's
  // result is not passed on here, as it is for the speaker.
  void setCurrentMicDeviceVolume(int volume) { getDeviceManager()->setCurrentDeviceVolume(volume, kMic); }
  int setCurrentSpeakerDeviceVolume(int volume) { return getDeviceManager()->setCurrentDeviceVolume(volume, kSpeaker); }
  float getCurrentMicDeviceVolume() { return getDeviceManager()->getCurrentDeviceVolume(kMic); }
  float getCurrentSpeakerDeviceVolume() { return getDeviceManager()->getCurrentDeviceVolume(kSpeaker); }
  // Here too the value goes before the kind. A bool and an int convert to each other silently, so
  // the compiler would not catch a swap.
  void setCurrentMicDeviceMute(bool mute) { getDeviceManager()->setCurrentDeviceMute(mute, kMic); }
  void setCurrentSpeakerDeviceMute(bool mute) { getDeviceManager()->setCurrentDeviceMute(mute, kSpeaker); }
  bool getCurrentMicDeviceMute() { return getDeviceManager()->getCurrentDeviceMute(kMic); }
  bool getCurrentSpeakerDeviceMute() { return getDeviceManager()->getCurrentDeviceMute(kSpeaker); }

  void setBeautyStyle(int style, int beautyLevel, int whitenessLevel, int ruddinessLevel);
  void setFilter(Image image) { getBeautyManager()->setFilter(std::move(image)); }
  void setFilterConcentration(float strength) { getBeautyManager()->setFilterStrength(strength); }

  void setMicVolumeOnMixing(int volume) { getAudioEffectManager()->setVoiceVolume(volume); }
  void setReverbType(int type) { getAudioEffectManager()->setVoiceReverbType(type); }
  void setVoiceChangerType(int type) { getAudioEffectManager()->setVoiceChangerType(type); }
  void enableAudioEarMonitoring(bool enable) { getAudioEffectManager()->enableVoiceEarMonitor(enable); }
  // The music calls carry no id, so pausing, seeking and stopping cannot tell one of several tunes
  // from another. Sound effects differ: each is named by the id given to its calls.
  void playBGM(Text path, VykAudioEffectManager::CodeBlock begin, VykAudioEffectManager::ProgressBlock progress,
               VykAudioEffectManager::CodeBlock complete) {
    getAudioEffectManager()->playBGM(path, std::move(begin), std::move(progress), std::move(complete));
  }
  void stopBGM() { getAudioEffectManager()->stopBGM(); }
  void pauseBGM() { getAudioEffectManager()->pauseBGM(); }
  void resumeBGM() { getAudioEffectManager()->resumeBGM(); }
  int64_t getBGMDuration(Maybe<std::string> path) { return getAudioEffectManager()->getBGMDuration(path); }
  int setBGMPosition(int64_t position) { return getAudioEffectManager()->setBGMPosition(position); }
  void setBGMVolume(int volume) { getAudioEffectManager()->setBGMVolume(volume); }
  void setBGMPlayoutVolume(int volume) { getAudioEffectManager()->setBGMPlayoutVolume(volume); }
  void setBGMPublishVolume(int volume) { getAudioEffectManager()->setBGMPublishVolume(volume); }
  void playAudioEffect(const WavoAudioEffectParam& effect);
  void stopAudioEffect(int id) { getAudioEffectManager()->stopAudioEffect(id); }
  void stopAllAudioEffects() { getAudioEffectManager()->stopAllAudioEffects(); }
  void setAudioEffectVolume(int id, int volume) { getAudioEffectManager()->setAudioEffectVolume(id, volume); }
  void setAllAudioEffectsVolume(int volume) { getAudioEffectManager()->setAllAudioEffectsVolume(volume); }
  void pauseAudioEffect(int id) { getAudioEffectManager()->pauseAudioEffect(id); }
  void resumeAudioEffect(int id) { getAudioEffectManager()->resumeAudioEffect(id); }

 private:
  using Stream = mistra::wavo::WavoVideoStreamType;
  // Only declared here. A shared pointer remembers how to delete its object from the moment it is
  // created, so this class can be destroyed where Room is incomplete; a unique_ptr would not allow
  // that.
  struct Room;

  // The order matters, because these values are passed as the public stream numbers and then cast
  // to the pipeline's enum. startRemoteSubStreamView, for example, sends 2 and ends as Stream(2),
  // so they must stay in step with that enum.
  enum { kBigStream, kSmallStream, kSubStream };
  // The device kinds in the manager's numbering: 0, 1 and 2. Reordering them would send the older
  // microphone calls to another kind of device.
  enum { kMic, kSpeaker, kCamera };

  // A main cloud for null.
  explicit WavoCloud(const Ptr& mainCloud);

  // Names one field and leaves the others at the defaults of RenderParams. The designated
  // initializer needs that struct to stay an aggregate, so giving it a constructor would break
  // this and RotationOnly.
  static mistra::video::RenderParams FillOnly(int mode) { return {.render_mode = mistra::wavo::ConvertFillMode(mode)}; }
  static mistra::video::RenderParams RotationOnly(int rotation) {
    return {.rotation = mistra::wavo::ConvertRoation(rotation)};
  }

  // Calls one pipeline method twice, with the stream put in front of the arguments: adding window
  // 42 becomes (kBig, 42) and then (kSub, 42). The arguments are taken by const reference and not
  // forwarded, because the second call needs them intact. The pipeline method must not be
  // overloaded, or its address could not be deduced as Method.
  template <class Method, class... Args>
  void ForBothSources(Method method, const Args&... args) {
    for (const Stream stream : {Stream::kBig, Stream::kSub}) std::invoke(method, pipeline(), stream, args...);
  }

  // Declared first, so it is initialized before the other members and released after them. The
  // managers, the sub clouds and the room let go while the client is still there.
  const std::shared_ptr<mistra::wavo::WavoPipelineClient> pipelineClient =
      std::make_shared<mistra::wavo::WavoPipelineClient>();
  const std::shared_ptr<Room> room_;
  // Weak on purpose: the main cloud holds its sub clouds in sub_clouds_, and a strong pointer back
  // would keep both alive for good.
  const std::weak_ptr<WavoCloud> main_cloud_;
  platform::task::RunnerPtr delegate_queue_;
  // Starts at the big stream, though the one-argument startScreenCapture asks for the sub stream.
  // Atomic, because the getter and the setter touch it without taking the mutex.
  std::atomic<int> screen_stream_type_ = kBigStream;
  std::atomic<mistra::video::SourceType> screen_source_type = mistra::video::SourceType::kNone;

  // Mutable, so that const methods such as wavoSubClouds can lock it too.
  mutable std::mutex mutex_;
  // Owning pointers: a sub cloud in this list lives on even when the application has dropped its
  // own Ptr.
  std::vector<Ptr> sub_clouds_;
  // Null until first asked for, like the two below.
  std::shared_ptr<VykDeviceManager> deviceManager;
  std::shared_ptr<VykBeautyManager> beautyManager;
  std::shared_ptr<VykAudioEffectManager> audioEffectManager;
};
