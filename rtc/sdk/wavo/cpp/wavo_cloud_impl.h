/*
 * Declares the one class behind the public cloud interface, which serves as main cloud and as sub
 * cloud. Each cloud has its own pipeline, client and managers, while the API thread and the list
 * of sub clouds belong to the main cloud, which a sub cloud reaches through `main_cloud_`. A call
 * goes from the interface to the pipeline, and what the user registers callbacks for comes back
 * through the client. Clouds nest one deep, and destroying the main cloud destroys its sub clouds.
 */
#pragma once

#include <atomic>
#include <map>
#include <set>

#include "rtc/mistra_base/util/throtter.h"
#include "rtc/sdk/common/manager/public/native_audio_effect_manager.h"
#include "rtc/sdk/common/manager/public/native_device_manager.h"
#include "rtc/sdk/wavo/cpp/conversions.h"

namespace mistra {

// Converts each call on the caller's thread and hands it to its pipeline.
class WavoCloud final : public IWavoCloud {
 public:
  // Only declared here, which is enough for a shared pointer; code that calls into the client
  // needs its full definition.
  class WavoCloudPipelineClient;

  // The main cloud.
  WavoCloud();
  // Not on the API thread, for which it waits.
  explicit WavoCloud(WavoCloud& main_cloud);
  // The pipeline ends later, on the API thread.
  ~WavoCloud() override;

  // older_operations.cpp
  void enableAudioVolumeEvaluation(uint32_t interval) override;
  void startLocalAudio() override;
  // Names no stream type, while the current overload takes one; a caller picks between them by the
  // arguments alone.
  void startRemoteView(const char* userId, VykView view) override;
  void stopRemoteView(const char* userId) override;
  void setLocalViewFillMode(WavoVideoFillMode mode) override;
  // The enumerator counts quarter turns: 1 is 90 degrees and 3 is 270.
  void setLocalViewRotation(WavoVideoRotation rotation) override;
  void setLocalViewMirror(bool mirror) override;
  void setRemoteViewFillMode(const char* userId, WavoVideoFillMode mode) override;
  void setRemoteViewRotation(const char* userId, WavoVideoRotation rotation) override;
  void startRemoteSubStreamView(const char* userId, VykView view) override;
  void stopRemoteSubStreamView(const char* userId) override;
  void setRemoteSubStreamViewFillMode(const char* userId, WavoVideoFillMode mode) override;
  void setRemoteSubStreamViewRotation(const char* userId, WavoVideoRotation rotation) override;
  void setAudioQuality(WavoAudioQuality quality) override;
  void setPriorRemoteVideoStreamType(WavoVideoStreamType type) override;
  void setMicVolumeOnMixing(uint32_t volume) override;
  void playBGM(const char* path) override;
  void stopBGM() override;
  void pauseBGM() override;
  void resumeBGM() override;
  uint32_t getBGMDuration(const char* path) override;
  void setBGMPosition(uint32_t position) override;
  void setBGMVolume(uint32_t volume) override;
  void setBGMPlayoutVolume(uint32_t volume) override;
  void setBGMPublishVolume(uint32_t volume) override;
  // The effect is known by its `effectId` from here on: the id is remembered until the effect is
  // stopped, and the calls below name the effect by it.
  void playAudioEffect(const WavoAudioEffectParam* effect) override;
  void setAudioEffectVolume(int effectId, int volume) override;
  void stopAudioEffect(int effectId) override;
  void stopAllAudioEffects() override;
  void setAllAudioEffectsVolume(int volume) override;
  void pauseAudioEffect(int effectId) override;
  void resumeAudioEffect(int effectId) override;
  void enableCustomVideoCapture(bool enable) override;
  void sendCustomVideoData(const WavoVideoFrame* frame) override;
  void muteLocalVideo(bool mute) override;
  void muteRemoteVideoStream(const char* userId, bool mute) override;
  // Returns nothing and takes no expected rates, unlike the overload with a WavoSpeedTestParams,
  // which returns the pipeline's result.
  void startSpeedTest(uint32_t sdkAppId, const char* userId, const char* userSig) override;
  void startScreenCapture(VykView view) override;
  IVykDeviceCollection* getCameraDevicesList() override;
  void setCurrentCameraDevice(const char* deviceId) override;
  IVykDeviceInfo* getCurrentCameraDevice() override;
  IVykDeviceCollection* getMicDevicesList() override;
  IVykDeviceInfo* getCurrentMicDevice() override;
  void setCurrentMicDevice(const char* deviceId) override;
  uint32_t getCurrentMicDeviceVolume() override;
  void setCurrentMicDeviceVolume(uint32_t volume) override;
  void setCurrentMicDeviceMute(bool mute) override;
  bool getCurrentMicDeviceMute() override;
  IVykDeviceCollection* getSpeakerDevicesList() override;
  IVykDeviceInfo* getCurrentSpeakerDevice() override;
  void setCurrentSpeakerDevice(const char* deviceId) override;
  uint32_t getCurrentSpeakerVolume() override;
  void setCurrentSpeakerVolume(uint32_t volume) override;
  bool getCurrentSpeakerDeviceMute() override;
  void setCurrentSpeakerDeviceMute(bool mute) override;
  void startCameraDeviceTest(VykView view) override;
  void stopCameraDeviceTest() override;
  void startMicDeviceTest(uint32_t interval) override;
  void stopMicDeviceTest() override;
  void startSpeakerDeviceTest(const char* path) override;
  void stopSpeakerDeviceTest() override;
  // Sets two flags only; the current overload takes them in a WavoScreenCaptureProperty, together
  // with the highlight's colour and width and the child windows.
  void selectScreenCaptureTarget(const WavoScreenCaptureSourceInfo& source, const RECT& area, bool captureMouse,
                                 bool highlightWindow) override;

  // The current operations: wavo_cloud_impl.cpp has rooms, publishing, messages and the log; video_operations.cpp and
  // audio_operations.cpp have the media.
  void addCallback(IWavoCloudCallback* callback) override;
  void removeCallback(IWavoCloudCallback* callback) override;
  void enterRoom(const WavoParams& params, WavoAppScene scene) override;
  void exitRoom() override;
  // Changes the role alone, while the overload below also sends a key, which is empty when the
  // caller passes null.
  void switchRole(WavoRoleType role) override;
  void switchRole(WavoRoleType role, const char* privateMapKey) override;
  void switchRoom(const WavoSwitchRoomConfig& config) override;
  // The text is passed on unparsed, so a mistake in it does not show here.
  void connectOtherRoom(const char* json) override;
  void disconnectOtherRoom() override;
  void setDefaultStreamRecvMode(bool autoRecvAudio, bool autoRecvVideo) override;
  // Null when called on a sub cloud. The result belongs to the main cloud, so it is ended with
  // destroySubCloud and not with delete.
  IWavoCloud* createSubCloud() override;
  // Works from the main cloud and from a sub cloud alike, as the latter passes the call to its
  // main cloud. A pointer that is not in the list has no effect.
  void destroySubCloud(IWavoCloud* subCloud) override;
  void startPublishing(const char* streamId, WavoVideoStreamType type) override;
  void stopPublishing() override;
  void startPublishCDNStream(const WavoPublishCDNParam& param) override;
  void stopPublishCDNStream() override;
  void setMixTranscodingConfig(const WavoTranscodingConfig* config) override;
  void startPublishMediaStream(const WavoPublishTarget* target, const WavoStreamEncoderParam* encoder,
                               const WavoStreamMixingConfig* mixing) override;
  void updatePublishMediaStream(const char* taskId, const WavoPublishTarget* target,
                                const WavoStreamEncoderParam* encoder, const WavoStreamMixingConfig* mixing) override;
  void stopPublishMediaStream(const char* taskId) override;
  void startLocalPreview(VykView view) override;
  void updateLocalView(VykView view) override;
  void stopLocalPreview() override;
  void muteLocalVideo(WavoVideoStreamType type, bool mute) override;
  void setVideoMuteImage(const WavoImageBuffer* image, int fps) override;
  void startRemoteView(const char* userId, WavoVideoStreamType type, VykView view) override;
  void updateRemoteView(const char* userId, WavoVideoStreamType type, VykView view) override;
  void stopRemoteView(const char* userId, WavoVideoStreamType type) override;
  void stopAllRemoteView() override;
  void muteRemoteVideoStream(const char* userId, WavoVideoStreamType type, bool mute) override;
  void muteAllRemoteVideoStreams(bool mute) override;
  void setVideoEncoderParam(const WavoVideoEncParam& param) override;
  void setNetworkQosParam(const WavoNetworkQosParam& param) override;
  void setLocalRenderParams(const WavoRenderParams& params) override;
  void setRemoteRenderParams(const char* userId, WavoVideoStreamType type, const WavoRenderParams& params) override;
  void setVideoEncoderRotation(WavoVideoRotation rotation) override;
  void setVideoEncoderMirror(bool mirror) override;
  void enableSmallVideoStream(bool enable, const WavoVideoEncParam& param) override;
  void setRemoteVideoStreamType(const char* userId, WavoVideoStreamType type) override;
  void snapshotVideo(const char* userId, WavoVideoStreamType type, WavoSnapshotSourceType source) override;
  void startLocalAudio(WavoAudioQuality quality) override;
  void stopLocalAudio() override;
  void muteLocalAudio(bool mute) override;
  void muteRemoteAudio(const char* userId, bool mute) override;
  void muteAllRemoteAudio(bool mute) override;
  void setRemoteAudioVolume(const char* userId, int volume) override;
  void setAudioCaptureVolume(int volume) override;
  int getAudioCaptureVolume() override;
  void setAudioPlayoutVolume(int volume) override;
  int getAudioPlayoutVolume() override;
  void enableAudioVolumeEvaluation(uint32_t interval, bool enableVad) override;
  int startAudioRecording(const WavoAudioRecordingParams& params) override;
  void stopAudioRecording() override;
  void setRemoteAudioParallelParams(const WavoAudioParallelParams& params) override;
  void enable3DSpatialAudioEffect(bool enable) override;
  void updateSelf3DSpatialPosition(int* position, float* forward, float* right, float* up) override;
  // The pointer is borrowed: count on it only as long as this cloud lives. The same goes for
  // getAudioEffectManager.
  IVykDeviceManager* getDeviceManager() override;
  void setBeautyStyle(WavoBeautyStyle style, uint32_t beauty, uint32_t whiteness, uint32_t ruddiness) override;
  void setWaterMark(WavoVideoStreamType type, const char* source, WavoWaterMarkSrcType sourceType, uint32_t width,
                    uint32_t height, float x, float y, float widthRatio, bool visibleOnLocalPreview) override;
  IVykAudioEffectManager* getAudioEffectManager() override;
  void startSystemAudioLoopback(const char* deviceName) override;
  void stopSystemAudioLoopback() override;
  void setSystemAudioLoopbackVolume(uint32_t volume) override;
  void startScreenCapture(VykView view, WavoVideoStreamType type, const WavoVideoEncParam* param) override;
  void stopScreenCapture() override;
  void pauseScreenCapture() override;
  void resumeScreenCapture() override;
  // The caller ends the list with its `release`, as the destructor is protected.
  IWavoScreenCaptureSourceList* getScreenCaptureSources(const SIZE& thumbnailSize, const SIZE& iconSize) override;
  void selectScreenCaptureTarget(const WavoScreenCaptureSourceInfo& source, const RECT& area,
                                 const WavoScreenCaptureProperty& property) override;
  void setSubStreamEncoderParam(const WavoVideoEncParam& param) override;
  void setSubStreamMixVolume(uint32_t volume) override;
  void addExcludedShareWindow(VykView window) override;
  void removeExcludedShareWindow(VykView window) override;
  void removeAllExcludedShareWindow() override;
  void addIncludedShareWindow(VykView window) override;
  void removeIncludedShareWindow(VykView window) override;
  void removeAllIncludedShareWindow() override;
  void enableCustomVideoCapture(WavoVideoStreamType type, bool enable) override;
  void sendCustomVideoData(WavoVideoStreamType type, const WavoVideoFrame* frame) override;
  void enableCustomAudioCapture(bool enable) override;
  // `length` counts bytes, not samples: 20 ms at 48000 Hz in stereo is 960 samples for each
  // channel, and 960 x 2 channels x 2 bytes makes 3840.
  void sendCustomAudioData(const WavoAudioFrame* frame) override;
  void enableMixExternalAudioFrame(bool publish, bool playout) override;
  int mixExternalAudioFrame(const WavoAudioFrame* frame) override;
  void setMixExternalAudioVolume(int publishVolume, int playoutVolume) override;
  // Reads a clock in milliseconds, the unit of the frames' `timestamp`, so the result can be put
  // there as it is.
  uint64_t generateCustomPTS() override;
  int setLocalVideoProcessCallback(WavoVideoPixelFormat format, WavoVideoBufferType bufferType,
                                   IWavoVideoFrameCallback* callback) override;
  int setLocalVideoRenderCallback(WavoVideoPixelFormat format, WavoVideoBufferType bufferType,
                                  IWavoVideoRenderCallback* callback) override;
  int setRemoteVideoRenderCallback(const char* userId, WavoVideoPixelFormat format, WavoVideoBufferType bufferType,
                                   IWavoVideoRenderCallback* callback) override;
  int setAudioFrameCallback(IWavoAudioFrameCallback* callback) override;
  int setCapturedRawAudioFrameCallbackFormat(const WavoAudioFrameCallbackFormat* format) override;
  int setLocalProcessedAudioFrameCallbackFormat(const WavoAudioFrameCallbackFormat* format) override;
  int setMixedPlayAudioFrameCallbackFormat(const WavoAudioFrameCallbackFormat* format) override;
  void enableCustomAudioRendering(bool enable) override;
  void getCustomAudioRenderingFrame(WavoAudioFrame* frame) override;
  // False for null or empty data, without asking the pipeline; otherwise the pipeline's own
  // answer. The bytes are copied, so the buffer is free again on return.
  bool sendCustomCmdMsg(uint32_t cmdId, const uint8_t* data, uint32_t size, bool reliable, bool ordered) override;
  // For a negative count, true says only that the data was not empty, not that anything was sent.
  bool sendSEIMsg(const uint8_t* data, uint32_t size, int32_t repeatCount) override;
  int startSpeedTest(const WavoSpeedTestParams& params) override;
  void stopSpeedTest() override;
  // The text stays owned by the SDK and is fetched once, so later calls return the same pointer.
  const char* getSDKVersion() override;
  // This and the log calls that follow act on the whole process, whichever cloud they are made on.
  void setLogLevel(WavoLogLevel level) override;
  void setConsoleEnabled(bool enable) override;
  void setLogCompressEnabled(bool enable) override;
  void setLogDirPath(const char* path) override;
  // Replaces the callback that another cloud may have set; null removes it. The callback must stay
  // valid until it is replaced or removed, or until the cloud that set it is destroyed. When this
  // returns, no other thread is still inside the former one.
  void setLogCallback(IWavoLogCallback* callback) override;
  void showDebugView(int mode) override;
  void callExperimentalAPI(const char* json) override;

  // Null for a sub cloud, which works on the main cloud's.
  task::Thread* GetWorkThread() const { return work_thread_.get(); }
  wavo::PipelineInterface* GetPipeline() const { return pipeline_.get(); }
  wavo::PipelineInterface* GetMainPipeline() const { return pipeline_.get(); }
  // Reads the integer "enable".
  void SetPopupTipsEnabled(const Json::Value& params);

 private:
  // Common part of both constructors. The thread belongs to the main cloud in either case, so this
  // pointer is only borrowed.
  void Initialize(task::Thread* thread);
  // Called on the main cloud, whose lock and list are the ones in use; the list of a sub cloud
  // stays empty.
  void DestroySubCloudFromMainCloud(IWavoCloud* sub_cloud);
  // Clears the process-wide hook only if this cloud was the last to set it.
  void ReleaseLogHook();
  int SetRenderCallback(std::string_view operation, const std::string& user_id, WavoVideoPixelFormat format,
                        WavoVideoBufferType buffer_type, IWavoVideoRenderCallback* callback);
  // Null while custom capture is off.
  std::shared_ptr<video::NativePixelFrameFactory> FrameFactoryOf(WavoVideoStreamType type);
  void WarnOfCustomVideo(std::string_view warning);

  WavoCloud* const main_cloud_;  // Null for the main cloud.
  // The way back from the pipeline: user callbacks are registered here, and the pipeline is
  // created with it.
  std::shared_ptr<WavoCloudPipelineClient> client_;
  // Handed over together with the pipeline at the end, so the two are taken down by one call.
  std::unique_ptr<task::Thread> work_thread_;
  std::unique_ptr<wavo::PipelineInterface> pipeline_;
  // Shared, because the pipeline's device manager takes it as its client, while users get the
  // plain pointer.
  std::shared_ptr<VykDeviceManager> device_manager_;
  std::shared_ptr<VykAudioEffectManager> audio_effect_manager_;
  // Atomic, so it can be read and changed without a lock. Until something else is stored, the
  // screen counts as the sub stream.
  std::atomic<wavo::WavoVideoStreamType> screen_stream_type_ = wavo::WavoVideoStreamType::kSub;

  // Held while destroySubCloud runs a sub cloud's destructor, so nothing in that destructor may
  // create or destroy another sub cloud: the mutex is not recursive.
  std::mutex subclouds_lock_;
  // Unique pointers keep each sub cloud at its address when the vector grows, and callers hold
  // those addresses.
  std::vector<std::unique_ptr<WavoCloud>> subclouds_;

  std::mutex effect_ids_lock_;
  // A set, so an effect started twice under one id is held once.
  std::set<int> effect_ids_;  // Started by playAudioEffect, and not stopped since.

  std::mutex custom_capture_lock_;
  // At most one factory for each stream type. They are shared, so one that a thread has taken to
  // make a frame stays alive after its entry is removed.
  std::map<WavoVideoStreamType, std::shared_ptr<video::NativePixelFrameFactory>> frame_factories_;
  Throtter throtter_{5000};
};

}  // namespace mistra
