/*
 * Declares the abstract interface through which an application works with rooms, with a helper for
 * the objects it hands out and two plain C entry points. An application fetches the shared main
 * cloud, adds a callback, enters a room and then publishes, plays and captures; results come back
 * later through IWavoCloudCallback on the main thread. A further room needs a sub cloud, made and
 * destroyed through the main one. Clouds are never deleted by the caller, while device lists,
 * devices and screen source lists are released by the caller, which Released does by itself.
 */
#pragma once

// The native room API.

#include <memory>

#include "rtc/sdk/common/manager/public/i_vyk_audio_effect_manager.h"
#include "rtc/sdk/wavo/cpp/wavo_cloud_callback.h"

namespace mistra {

// Any thread; most of the work is done later, on the API thread, and answered through IWavoCloudCallback. No callback
// is owned. Once a processing, audio or log callback has been replaced it is not running and will not be called again.
class IWavoCloud {
 public:
  // The main cloud, made on first use.
  static IWavoCloud* getWavoShareInstance();
  // Destroys it and its sub clouds.
  static void destroyWavoShareInstance();

  // The older operations, each of which has a successor below or in one of the managers.

  virtual void enableAudioVolumeEvaluation(uint32_t interval) = 0;
  // Several older operations share a name with their successor and differ only in parameters. A
  // class that overrides one overload hides the others for calls made through that class, though
  // not through IWavoCloud.
  virtual void startLocalAudio() = 0;
  // The older calls have no stream type and need separate SubStream methods for the sub stream.
  // The successor takes the type as an argument and covers both.
  virtual void startRemoteView(const char* userId, VykView view) = 0;
  virtual void stopRemoteView(const char* userId) = 0;
  // Fill mode, rotation and mirror are set one at a time here; setLocalRenderParams takes a single
  // WavoRenderParams instead.
  virtual void setLocalViewFillMode(WavoVideoFillMode mode) = 0;
  virtual void setLocalViewRotation(WavoVideoRotation rotation) = 0;
  virtual void setLocalViewMirror(bool mirror) = 0;
  virtual void setRemoteViewFillMode(const char* userId, WavoVideoFillMode mode) = 0;
  virtual void setRemoteViewRotation(const char* userId, WavoVideoRotation rotation) = 0;
  virtual void startRemoteSubStreamView(const char* userId, VykView view) = 0;
  virtual void stopRemoteSubStreamView(const char* userId) = 0;
  virtual void setRemoteSubStreamViewFillMode(const char* userId, WavoVideoFillMode mode) = 0;
  virtual void setRemoteSubStreamViewRotation(const char* userId, WavoVideoRotation rotation) = 0;
  virtual void setAudioQuality(WavoAudioQuality quality) = 0;
  // Names no user, whereas setRemoteVideoStreamType chooses for one user at a time.
  virtual void setPriorRemoteVideoStreamType(WavoVideoStreamType type) = 0;
  virtual void setMicVolumeOnMixing(uint32_t volume) = 0;
  // The successors of the music and effect calls are in the manager from getAudioEffectManager.
  virtual void playBGM(const char* path) = 0;
  virtual void stopBGM() = 0;
  virtual void pauseBGM() = 0;
  virtual void resumeBGM() = 0;
  virtual uint32_t getBGMDuration(const char* path) = 0;
  virtual void setBGMPosition(uint32_t position) = 0;
  virtual void setBGMVolume(uint32_t volume) = 0;
  virtual void setBGMPlayoutVolume(uint32_t volume) = 0;
  virtual void setBGMPublishVolume(uint32_t volume) = 0;
  virtual void playAudioEffect(const WavoAudioEffectParam* effect) = 0;
  virtual void setAudioEffectVolume(int effectId, int volume) = 0;
  virtual void stopAudioEffect(int effectId) = 0;
  virtual void stopAllAudioEffects() = 0;
  virtual void setAllAudioEffectsVolume(int volume) = 0;
  virtual void pauseAudioEffect(int effectId) = 0;
  virtual void resumeAudioEffect(int effectId) = 0;
  // The successor names the stream, so that the big and the sub stream can each have a source of
  // their own.
  virtual void enableCustomVideoCapture(bool enable) = 0;
  virtual void sendCustomVideoData(const WavoVideoFrame* frame) = 0;
  virtual void muteLocalVideo(bool mute) = 0;
  virtual void muteRemoteVideoStream(const char* userId, bool mute) = 0;
  // The successor takes its arguments in one struct and returns an int, so a caller can learn at
  // once that the test was not started.
  virtual void startSpeedTest(uint32_t sdkAppId, const char* userId, const char* userSig) = 0;
  virtual void startScreenCapture(VykView view) = 0;
  // The successors of the device calls are in the manager from getDeviceManager. A collection or
  // device returned here has to be released by the caller; wrapping it in Released takes care of
  // that.
  virtual IVykDeviceCollection* getCameraDevicesList() = 0;
  virtual void setCurrentCameraDevice(const char* deviceId) = 0;
  virtual IVykDeviceInfo* getCurrentCameraDevice() = 0;
  virtual IVykDeviceCollection* getMicDevicesList() = 0;
  virtual IVykDeviceInfo* getCurrentMicDevice() = 0;
  virtual void setCurrentMicDevice(const char* deviceId) = 0;
  virtual uint32_t getCurrentMicDeviceVolume() = 0;
  virtual void setCurrentMicDeviceVolume(uint32_t volume) = 0;
  virtual void setCurrentMicDeviceMute(bool mute) = 0;
  virtual bool getCurrentMicDeviceMute() = 0;
  virtual IVykDeviceCollection* getSpeakerDevicesList() = 0;
  virtual IVykDeviceInfo* getCurrentSpeakerDevice() = 0;
  virtual void setCurrentSpeakerDevice(const char* deviceId) = 0;
  virtual uint32_t getCurrentSpeakerVolume() = 0;
  virtual void setCurrentSpeakerVolume(uint32_t volume) = 0;
  virtual bool getCurrentSpeakerDeviceMute() = 0;
  virtual void setCurrentSpeakerDeviceMute(bool mute) = 0;
  virtual void startCameraDeviceTest(VykView view) = 0;
  virtual void stopCameraDeviceTest() = 0;
  virtual void startMicDeviceTest(uint32_t interval) = 0;
  virtual void stopMicDeviceTest() = 0;
  virtual void startSpeakerDeviceTest(const char* path) = 0;
  virtual void stopSpeakerDeviceTest() = 0;
  // The two flags gave way to WavoScreenCaptureProperty in the successor.
  virtual void selectScreenCaptureTarget(const WavoScreenCaptureSourceInfo& source, const RECT& area, bool captureMouse,
                                         bool highlightWindow) = 0;

 protected:
  // Protected, so that deleting a cloud through this interface does not compile. The main cloud
  // ends with destroyWavoShareInstance and a sub cloud with destroySubCloud.
  virtual ~IWavoCloud() = default;

 public:
  // The callback has to outlive its registration, as the cloud does not own it. The promise above
  // about replaced callbacks names processing, audio and log callbacks, not this kind.
  virtual void addCallback(IWavoCloudCallback* callback) = 0;
  virtual void removeCallback(IWavoCloudCallback* callback) = 0;
  // Answered by onEnterRoom, whose one number has two meanings: 420 says that entering took 420
  // milliseconds, a negative value is an error code.
  virtual void enterRoom(const WavoParams& params, WavoAppScene scene) = 0;
  // Answered by onExitRoom with 0. Any other reason there means that the server ended the stay, so
  // the application may see it without having called this.
  virtual void exitRoom() = 0;
  virtual void switchRole(WavoRoleType role) = 0;
  virtual void switchRole(WavoRoleType role, const char* privateMapKey) = 0;
  // Answered by onSwitchRoom with 0 for success or a negative error.
  virtual void switchRoom(const WavoSwitchRoomConfig& config) = 0;
  virtual void connectOtherRoom(const char* json) = 0;
  virtual void disconnectOtherRoom() = 0;
  // Takes effect at the next entry.
  virtual void setDefaultStreamRecvMode(bool autoRecvAudio, bool autoRecvVideo) = 0;
  // For a second room; the main cloud owns it. Null on a sub cloud.
  virtual IWavoCloud* createSubCloud() = 0;
  // To be called on the main cloud, which owns the sub cloud. The pointer is dead afterwards, as
  // are those of all remaining sub clouds once the main cloud is destroyed.
  virtual void destroySubCloud(IWavoCloud* subCloud) = 0;

  virtual void startPublishing(const char* streamId, WavoVideoStreamType type) = 0;
  virtual void stopPublishing() = 0;
  virtual void startPublishCDNStream(const WavoPublishCDNParam& param) = 0;
  virtual void stopPublishCDNStream() = 0;
  // Null stops the mixing.
  virtual void setMixTranscodingConfig(const WavoTranscodingConfig* config) = 0;
  // Returns nothing; the task id comes with onStartPublishMediaStream. The text is valid only
  // during that callback, so copy it: the update and stop calls below need it.
  virtual void startPublishMediaStream(const WavoPublishTarget* target, const WavoStreamEncoderParam* encoder,
                                       const WavoStreamMixingConfig* mixing) = 0;
  virtual void updatePublishMediaStream(const char* taskId, const WavoPublishTarget* target,
                                        const WavoStreamEncoderParam* encoder,
                                        const WavoStreamMixingConfig* mixing) = 0;
  virtual void stopPublishMediaStream(const char* taskId) = 0;

  virtual void startLocalPreview(VykView view) = 0;
  virtual void updateLocalView(VykView view) = 0;
  virtual void stopLocalPreview() = 0;
  // Acts on the named stream alone, so muting the big stream does not mute a share on the sub
  // stream.
  virtual void muteLocalVideo(WavoVideoStreamType type, bool mute) = 0;
  // What the others see while the big stream is muted; null for nothing.
  virtual void setVideoMuteImage(const WavoImageBuffer* image, int fps) = 0;
  // A remote view is identified by user and stream type together. Updating or stopping it takes
  // the same pair, and one user's big and sub streams can be shown in two views.
  virtual void startRemoteView(const char* userId, WavoVideoStreamType type, VykView view) = 0;
  virtual void updateRemoteView(const char* userId, WavoVideoStreamType type, VykView view) = 0;
  virtual void stopRemoteView(const char* userId, WavoVideoStreamType type) = 0;
  virtual void stopAllRemoteView() = 0;
  virtual void muteRemoteVideoStream(const char* userId, WavoVideoStreamType type, bool mute) = 0;
  virtual void muteAllRemoteVideoStreams(bool mute) = 0;
  // For the big stream only. setSubStreamEncoderParam does the same for the sub stream, and the
  // small stream gets its settings through enableSmallVideoStream.
  virtual void setVideoEncoderParam(const WavoVideoEncParam& param) = 0;
  virtual void setNetworkQosParam(const WavoNetworkQosParam& param) = 0;
  // For the big stream only, while the remote variant below names both user and stream.
  virtual void setLocalRenderParams(const WavoRenderParams& params) = 0;
  virtual void setRemoteRenderParams(const char* userId, WavoVideoStreamType type, const WavoRenderParams& params) = 0;
  virtual void setVideoEncoderRotation(WavoVideoRotation rotation) = 0;
  virtual void setVideoEncoderMirror(bool mirror) = 0;
  // `param` is applied even when `enable` is false, so pass sensible values in both cases.
  virtual void enableSmallVideoStream(bool enable, const WavoVideoEncParam& param) = 0;
  virtual void setRemoteVideoStreamType(const char* userId, WavoVideoStreamType type) = 0;
  // Answered by onSnapshotComplete. Test its data pointer before use, since it is null when there
  // was no picture to take.
  virtual void snapshotVideo(const char* userId, WavoVideoStreamType type, WavoSnapshotSourceType source) = 0;

  virtual void startLocalAudio(WavoAudioQuality quality) = 0;
  virtual void stopLocalAudio() = 0;
  virtual void muteLocalAudio(bool mute) = 0;
  virtual void muteRemoteAudio(const char* userId, bool mute) = 0;
  virtual void muteAllRemoteAudio(bool mute) = 0;
  virtual void setRemoteAudioVolume(const char* userId, int volume) = 0;
  virtual void setAudioCaptureVolume(int volume) = 0;
  virtual int getAudioCaptureVolume() = 0;
  virtual void setAudioPlayoutVolume(int volume) = 0;
  virtual int getAudioPlayoutVolume() = 0;
  // In milliseconds; 0 ends the reports.
  virtual void enableAudioVolumeEvaluation(uint32_t interval, bool enableVad) = 0;
  virtual int startAudioRecording(const WavoAudioRecordingParams& params) = 0;
  virtual void stopAudioRecording() = 0;
  virtual void setRemoteAudioParallelParams(const WavoAudioParallelParams& params) = 0;
  virtual void enable3DSpatialAudioEffect(bool enable) = 0;
  // Each points to three numbers.
  virtual void updateSelf3DSpatialPosition(int* position, float* forward, float* right, float* up) = 0;

  virtual IVykDeviceManager* getDeviceManager() = 0;
  // Applies to the big stream, and has no effect when that stream has no beauty manager at the
  // time of the call.
  virtual void setBeautyStyle(WavoBeautyStyle style, uint32_t beauty, uint32_t whiteness, uint32_t ruddiness) = 0;
  // `source` is a path, or width x height BGRA pixels; null removes the mark. Its place is in fractions of the picture.
  virtual void setWaterMark(WavoVideoStreamType type, const char* source, WavoWaterMarkSrcType sourceType,
                            uint32_t width, uint32_t height, float x, float y, float widthRatio,
                            bool visibleOnLocalPreview) = 0;
  virtual IVykAudioEffectManager* getAudioEffectManager() = 0;
  virtual void startSystemAudioLoopback(const char* deviceName) = 0;
  virtual void stopSystemAudioLoopback() = 0;
  virtual void setSystemAudioLoopbackVolume(uint32_t volume) = 0;

  // Answered by onScreenCaptureStarted. The stream chosen here is also the one that the stop,
  // pause and resume calls below act on, so they need no type.
  virtual void startScreenCapture(VykView view, WavoVideoStreamType type, const WavoVideoEncParam* param) = 0;
  virtual void stopScreenCapture() = 0;
  virtual void pauseScreenCapture() = 0;
  virtual void resumeScreenCapture() = 0;
  // The caller releases the list.
  virtual IWavoScreenCaptureSourceList* getScreenCaptureSources(const SIZE& thumbnailSize, const SIZE& iconSize) = 0;
  // Sets the target for the big and the sub stream alike, whichever one is used for sharing.
  virtual void selectScreenCaptureTarget(const WavoScreenCaptureSourceInfo& source, const RECT& area,
                                         const WavoScreenCaptureProperty& property) = 0;
  virtual void setSubStreamEncoderParam(const WavoVideoEncParam& param) = 0;
  virtual void setSubStreamMixVolume(uint32_t volume) = 0;
  virtual void addExcludedShareWindow(VykView window) = 0;
  virtual void removeExcludedShareWindow(VykView window) = 0;
  virtual void removeAllExcludedShareWindow() = 0;
  virtual void addIncludedShareWindow(VykView window) = 0;
  virtual void removeIncludedShareWindow(VykView window) = 0;
  virtual void removeAllIncludedShareWindow() = 0;

  // Frames are copied before the call returns.
  virtual void enableCustomVideoCapture(WavoVideoStreamType type, bool enable) = 0;
  // The same stream type has to be enabled first. A frame that is refused is reported only by a
  // warning in the log, and not every refusal gets a line, because the warnings are throttled.
  virtual void sendCustomVideoData(WavoVideoStreamType type, const WavoVideoFrame* frame) = 0;
  virtual void enableCustomAudioCapture(bool enable) = 0;
  virtual void sendCustomAudioData(const WavoAudioFrame* frame) = 0;
  virtual void enableMixExternalAudioFrame(bool publish, bool playout) = 0;
  virtual int mixExternalAudioFrame(const WavoAudioFrame* frame) = 0;
  virtual void setMixExternalAudioVolume(int publishVolume, int playoutVolume) = 0;
  virtual uint64_t generateCustomPTS() = 0;

  // These answer 0, or -1 for a format that is not offered.
  virtual int setLocalVideoProcessCallback(WavoVideoPixelFormat format, WavoVideoBufferType bufferType,
                                           IWavoVideoFrameCallback* callback) = 0;
  // A null callback unregisters the earlier one and is accepted with any format. A refused call
  // leaves the earlier one in place.
  virtual int setLocalVideoRenderCallback(WavoVideoPixelFormat format, WavoVideoBufferType bufferType,
                                          IWavoVideoRenderCallback* callback) = 0;
  // Also answers -1 when `userId` is null. The callback gets both the big and the sub stream of
  // that user.
  virtual int setRemoteVideoRenderCallback(const char* userId, WavoVideoPixelFormat format,
                                           WavoVideoBufferType bufferType, IWavoVideoRenderCallback* callback) = 0;
  // By the rule at the top of the class, the previous callback can be destroyed once it has been
  // replaced.
  virtual int setAudioFrameCallback(IWavoAudioFrameCallback* callback) = 0;
  virtual int setCapturedRawAudioFrameCallbackFormat(const WavoAudioFrameCallbackFormat* format) = 0;
  virtual int setLocalProcessedAudioFrameCallbackFormat(const WavoAudioFrameCallbackFormat* format) = 0;
  virtual int setMixedPlayAudioFrameCallbackFormat(const WavoAudioFrameCallbackFormat* format) = 0;
  virtual void enableCustomAudioRendering(bool enable) = 0;
  // Fills the caller's buffer in the caller's format.
  virtual void getCustomAudioRenderingFrame(WavoAudioFrame* frame) = 0;

  // False when the message is empty or over the budget.
  virtual bool sendCustomCmdMsg(uint32_t cmdId, const uint8_t* data, uint32_t size, bool reliable, bool ordered) = 0;
  virtual bool sendSEIMsg(const uint8_t* data, uint32_t size, int32_t repeatCount) = 0;
  // The result comes through onSpeedTestResult.
  virtual int startSpeedTest(const WavoSpeedTestParams& params) = 0;
  virtual void stopSpeedTest() = 0;

  // The log belongs to the process: the cloud that set a callback last gets the lines.
  virtual const char* getSDKVersion() = 0;
  virtual void setLogLevel(WavoLogLevel level) = 0;
  virtual void setConsoleEnabled(bool enable) = 0;
  virtual void setLogCompressEnabled(bool enable) = 0;
  virtual void setLogDirPath(const char* path) = 0;
  // The callback runs on whichever thread logs, so it has to cope with calls from several threads,
  // and it must not call back into the SDK.
  virtual void setLogCallback(IWavoLogCallback* callback) = 0;
  // 0 hides the dashboard, 1 and 2 show it.
  virtual void showDebugView(int mode) = 0;
  // {"api": name, "params": {...}}; see ExperimentalApiInvoker.
  virtual void callExperimentalAPI(const char* json) = 0;
};

// Owns a device list, a device or a list of screen sources.
struct Releaser {
  // The parameter is `auto` because the released types need share nothing but a release() method.
  // unique_ptr does not call its deleter for null, so an empty result can be wrapped as well.
  void operator()(auto* object) const { object->release(); }
};
// For example, Released<IVykDeviceInfo> mic(cloud->getCurrentMicDevice()) releases the device at
// the end of the scope. Do not call release() on the object as well; unique_ptr's own release()
// only gives up ownership.
template <class T>
using Released = std::unique_ptr<T, Releaser>;

}  // namespace mistra

extern "C" {
// C linkage keeps the names unmangled, so a program that loads the library at run time can look
// them up by name. What comes back is still a C++ interface, so both sides need a compatible ABI.
mistra::IWavoCloud* getWavoShareInstance();
void destroyWavoShareInstance();
}
