/*
 * Declares the room object that stands between the client and the real-time SDK. Calls on the
 * IZuzVideoRoom side are turned into SDK calls through getWavoCloud(), and the SDK answers through
 * the on... overrides, from which results go back to the client by way of TellClient. Requests
 * such as a role switch therefore finish in a later callback, and fields here bridge the interval.
 * Pictures to be drawn go to one of two render tables, while outgoing shares come from a source
 * object that runs its own thread.
 */
#pragma once

#include <set>

#include "lite/application/WavoWarper/SdkDemo/wavo_cloud_core.h"
#include "lite/application/WavoWarper/api/zuz_video_room.h"
#include "lite/application/WavoWarper/room/enter_params.h"
#include "lite/application/WavoWarper/room/render_table.h"
#include "lite/application/WavoWarper/safe_pointer_proxy.h"
#include "lite/application/WavoWarper/share/encoder_plan.h"
#include "lite/application/WavoWarper/share/sub_stream_data_src.h"
#include "lite/application/WavoWarper/sub_video_room.h"

// The video room on the real-time SDK. Each group of operations is defined in the file named above it.
//
// Operations and room events are on the main thread. Frames, sound and log lines come on other threads, which touch
// only what is atomic or locked.
class CWavoVideoRoom : public QObject,
                       public IZuzVideoRoom,
                       public WavoCloudCore,
                       public mistra::IWavoVideoRenderCallback,
                       public mistra::IWavoVideoFrameCallback {
 public:
  // entry.cpp
  CWavoVideoRoom(IVideoRoomControllerCallBack* callback, const ZuzCreateRoomExtInfo& info);
  ~CWavoVideoRoom() override;
  bool IsWavoSDK() override { return true; }
  bool CanEnterRoomNow() override { return true; }
  int ClearCallback(IVideoRoomControllerCallBack* pCallback) override;
  bool StartContextAndEnterRoom(IVideoRoomControllerCallBack* pCallback, unsigned roomId, bool isD12Class,
                                const char* userId, const char* keyKind, const char* signature, const char* roleName,
                                const ZuzEnterRoomSignExtInfo* pExt) override;
  int SwitchVideoRoom(unsigned roomId) override;
  void ClearUpAndExitRoomAndDestoryContext() override;
  void onEnterRoom(int result) override;
  void onExitRoom(int reason) override;
  QString GetWavoSdkVersion() { return QString::fromUtf8(getWavoCloud()->getSDKVersion()); }

  // roles.cpp
  void ChangeRoll(const char* roleName) override;
  // Renames the role in any case. The switch to anchor happens only for an audience member with
  // sufficient rights, and its result arrives through onSwitchRole; the returned 0 does not mean
  // that it succeeded.
  int ChangeRoleWithAuth(const char* roleName, uint64_t roomRights, const std::string& privateMapKey) override;
  QString GetCurrentRoll() override;
  // The role name is replaced as soon as a change is asked for, so the current name and the coming
  // one are the same.
  QString GetCurrentRoleOrChangingToRole() override { return GetCurrentRoll(); }
  // Must follow a switchRole call made by ChangeRoleWithAuth; an answer without a pending request
  // is treated as a fault, and the role stays as it was.
  void onSwitchRole(mistra::VykMistraError code, const char* message) override;

  // sharing.cpp
  int Share_StartShareScreen_1(IZuzVideoCaptureCallback* pPullFrameCallback) override;
  int Share_StopShareScreen_1() override;
  // Takes either a file name or a pull callback, not both. A null preview is accepted and leaves
  // the share without a local picture.
  int Share_StartShareMediaFile_2(const char* lpsFileName, IZuzVideoCaptureCallback* pPullFrameCallback,
                                  IVideoRenderCallback* preview) override;
  int Share_StopMediaFile_2() override;
  bool MediaFile_PausePlay() override;
  bool MediaFile_ResumePlay() override;
  // Both values are in whole seconds. They are left untouched if the result is false.
  bool MediaFile_GetPos(long long& position, long long& duration) override;
  bool MediaFile_SetPos(long long position) override;
  void BindScreenLocalPreviewRender(IVideoRenderCallback* render) override;
  // Lists windows only, not whole screens. An empty size selects a default thumbnail size.
  WindowThumbs GetAllWindowsThumb(QSize thumbnailSize) override;
  bool ContainSupportProcolPresuffix(const QString& text) override;

  // camera.cpp
  bool StartPreviewCamera(IVideoRenderCallback* render, bool unprocessed) override;
  bool StopPreviewCamera() override;
  int Share_StartShareCamera_3(IVideoRenderCallback* render) override;
  int Share_StopShareCamera_3() override;
  bool FillExternalCaptureFrame(void* i420, int length, QSize size) override;
  bool EnableExternalCapture(bool enable) override;
  bool isEnableExternalCapture() override { return m_isEnableExternalCapture; }
  // Only records the choice for IsCurFrontCamera; nothing is passed to the SDK at this point.
  void SwitchCamera(bool front) override { m_isFrontCamera = front; }
  bool IsCurFrontCamera() override { return m_isFrontCamera; }
  void SetBeautyStyle(int style, unsigned beauty, unsigned whiteness, unsigned ruddiness) override;

  // encoding.cpp
  void SetVideoStreamEncodeParam(bool isSubStream, ZuzEncodeVideoParam param, const QSize* size) override;
  void SetVideoStreamEncodeBitrateScale(float scale) override;

  // audio.cpp
  int Audio_OpenMic() override;
  int Audio_CloseMic() override;
  bool Audio_IsMicOpen() override { return m_dataCenter->m_bMicOpen; }
  // Stored as given and returned by the getter below, without being limited to a range here.
  void Audio_SetMicEnhance(unsigned level) override { m_micEnhance = level; }
  unsigned Audio_GetMicEnhance() override { return m_micEnhance; }
  unsigned Audio_GetMicDynamicVolume() override { return m_micLevel; }
  unsigned Audio_GetAudioDynamicVolume() override { return m_processedLevel; }
  int Audio_ForceEnableNS(int level) override;
  // A level of -1, meaning not yet reported, counts as off just as 0 does. The same holds for the
  // echo and gain queries below.
  bool Audio_IsNSForcedOn() override { return m_ansLevel > 0; }
  bool Audio_EnableAEC(bool enable) override;
  bool Audio_IsAECEnable() override { return m_aecLevel > 0; }
  bool Audio_EnableAGC(bool enable) override;
  bool Audio_IsAGCEnable() override { return m_agcLevel > 0; }
  bool Audio_IsAccompanyEnable() override { return m_dataCenter->m_bAccompanyEnabled; }
  int Audio_StartAccompany(const QString& applicationPath, const QString& unused) override;
  int Audio_StopAccompany() override;
  int Audio_EnableExternalCapture(bool enable) override;
  bool PushMixExternalAudioFrame(bool publish, bool playout, const CPCMAudioFrameBuffer* frame) override;
  // Opening and closing share one function, so whatever both must do belongs in OpenPlayer.
  int Speak_OpenPlayer() override { return OpenPlayer(true); }
  int Speak_ClosePlayer() override { return OpenPlayer(false); }
  void Speak_SetPlayerVolume(unsigned value) override;
  unsigned Speak_GetPlayerVolume() override { return getWavoCloud()->getAudioPlayoutVolume(); }
  void EnableHightQualityAudio(bool enable) override;
  bool Audio_StartPlayMusic(int id, QString path) override;
  bool Audio_StopPlayMusic(int id) override;
  int64_t Audio_GetMusicDurationInMS(QString path) override;
  int64_t Audio_GetMusicCurrentPosInMS(int id) override;

  // devices.cpp
  int Camera_SetSelectedCameraId(QString id) override;
  QString Camera_GetSelectedCameraId() override;
  int Camera_GetCameraList(StringPairVector* cameraList) override;
  bool Audio_EnableLoopback(bool enable) override;
  int Audio_SetSelectedMicId(QString id) override { return selectMicDevice(id.toStdWString()); }
  QString Audio_GetSelectedMicId() override;
  int Audio_GetMicList(StringPairVector* micList) override;
  void Audio_SetMicVolume(unsigned value) override;
  unsigned Audio_GetMicVolume() override;
  int Speak_SetSelectedPlayerId(QString id) override;
  QString Speak_GetSelectedPlayerId() override;
  int Speak_GetPlayerList(StringPairVector* playerList) override;
  void onDeviceChange(const char* deviceId, mistra::VykMediaDeviceType type,
                      mistra::VykMediaDeviceState state) override;
  void onTestMicVolume(uint32_t volume) override { m_micLevel = volume; }
  // Keeps the volume only; the second argument is ignored, here and in the playout counterpart.
  void onAudioDeviceCaptureVolumeChanged(uint32_t volume, bool) override { m_captureDeviceVolume = volume; }
  void onAudioDevicePlayoutVolumeChanged(uint32_t volume, bool) override { m_playoutDeviceVolume = volume; }

  // remote.cpp
  void BindRender(IVideoRenderCallback* pRender, uint64_t uin, AVStreamType type) override;
  int RequestPullUserVideoList(PullList list, IPullUserVideoCallback* callback) override;
  QString Util_GetRoomStatParam(ZuzRoomStatParam* statistics) override;
  bool SendSDKVideoRoomUDPCustomMessage(int cmdId, const uint8_t* data, int dataSize, bool reliable) override;
  bool Util_SetVideoFrameExtData(const char* data, int length) override;

  // events.cpp
  void onError(mistra::VykMistraError code, const char* message, void* extraInfo) override;
  void onRemoteUserEnterRoom(const char* userId) override;
  void onRemoteUserLeaveRoom(const char* userId, int reason) override;
  void onUserVideoAvailable(const char* userId, bool available) override;
  void onUserSubStreamAvailable(const char* userId, bool available) override;
  void onUserAudioAvailable(const char* userId, bool available) override;
  void onFirstVideoFrame(const char* userId, mistra::WavoVideoStreamType type, int width, int height) override;
  void onFirstAudioFrame(const char* userId) override;
  void onNetworkQuality(mistra::WavoQualityInfo local, const mistra::WavoQualityInfo* remote, uint32_t count) override;
  void onStatistics(const mistra::WavoStatistics& statistics) override;
  void onConnectionLost() override;
  void onTryToReconnect() override;
  void onConnectionRecovery() override;
  void onMicDidReady() override;
  void onUserVoiceVolume(const mistra::WavoVolumeInfo* volumes, uint32_t count, uint32_t totalVolume) override;
  void onRecvCustomCmdMsg(const char* userId, int32_t cmdId, uint32_t seq, const uint8_t* message,
                          uint32_t size) override;
  void onScreenCaptureStoped(int reason) override;

  // frames.cpp
  void onRenderVideoFrame(const char* userId, mistra::WavoVideoStreamType type, mistra::WavoVideoFrame* frame) override;
  int onProcessVideoFrame(mistra::WavoVideoFrame* srcFrame, mistra::WavoVideoFrame* dstFrame) override;
  void onCapturedRawAudioFrame(mistra::WavoAudioFrame* frame) override;
  void onLocalProcessedAudioFrame(mistra::WavoAudioFrame* frame) override;
  void onPlayAudioFrame(mistra::WavoAudioFrame* frame, const char* userId) override;

  // log_filter.cpp
  void onLog(const char* line, mistra::WavoLogLevel level, const char* module) override;

 private:
  using Client = IVideoRoomControllerCallBack;
  using ConnectionState = Client::WavoConnectionState;
  using enum Client::WavoConnectionState;

  // One value for the camera, so that a preview and a camera share cannot both be recorded as
  // active.
  enum CameraState { Camera_Closed, Camera_Previewing, Camera_Shareing };

  // The lowest rights with which an audience member may become anchor: 254 only renames the role,
  // 255 also starts the switch. The comparison is unsigned, so this constant must not be negative.
  static constexpr int64_t kAnchorRights = 255;
  // Lies below 0 so that the queries testing for a level above 0 answer false until a real level
  // has been stored.
  static constexpr int kUnreported = -1;

  // entry.cpp
  void AdoptAppId();
  void WarnOfOtherSdkVersion();
  void PrepareSdk();
  void ConfigureEnteredRoom();
  void CompleteEntry();
  void ReportEnterResult(int code, const std::string& message);
  void FinishExit(int reason);
  void ResetRoomState();
  // The task is dropped if the stay in which it was posted has ended.
  void PostForThisStay(int delay, std::function<void()> task);

  // Posts the answer to the client after so many milliseconds. The code is 0 for a plain rename
  // and the SDK's own code after a switch.
  void ReportRoleChange(int delay, int code);

  // sharing.cpp
  mistra::WavoVideoStreamType ShareStreamType() const;
  // Unmutes the share stream and then enables custom capture on it. The source has been started by
  // then.
  void BeginShareStream();
  // Gives the client the result of the operation, with 1 for started and 0 for stopped, and then
  // announces the user's changed video state.
  void ReportShareState(PellixCallbackType operation, bool started, Zuz::ZuzUserAVStateEvt event);
  // Stamps, processes and measures a frame, in that order. It runs in the source's frame callback,
  // so whatever it touches must be atomic or locked.
  void PrepareShareFrame(AVStreamType kind, mistra::WavoVideoFrame& frame);
  void EnsureVideoFrameHaveTimeStamp(mistra::WavoVideoFrame& frame, bool force);
  // Stops whichever share is running, and does nothing if there is none. The state of the source
  // decides, not a flag of the room.
  void StopSharing();

  // encoding.cpp
  void SetRoleName(const char* name);
  // Returns a copy, so a caller can go on reading it while another thread changes the original.
  EncoderConditions Conditions() const;
  // Called with an empty size when a share starts and with the real size for each frame, so it has
  // to be cheap when nothing has changed.
  void FollowShareSize(QSize size);
  // Takes no arguments and so works from what is stored already; ChangeRoll must therefore call it
  // after SetRoleName.
  void ReapplyEncodeRequests();

  // audio.cpp
  void CheckNeedStartOrStopAudio();
  int OpenPlayer(bool open);
  // A media file share turns both directions on when it starts and both off when it stops.
  void EnableAudioMixing(bool publish, bool playout);

  // devices.cpp
  std::optional<QString> CurrentDeviceId(mistra::VykMediaDeviceType type);
  bool LookUpDeviceName(mistra::VykMediaDeviceType type, ZuzDetectedDeviceInfo& device);
  void onSpeakerDeviceChange(ZuzDetectedDeviceInfo& device);

  // remote.cpp
  std::vector<mistra::IWavoCloud*> Clouds();
  mistra::WavoVideoStreamType StreamOfPull(Zuz::ZuzVideoSrcType kind) const;

  // events.cpp
  void Post(int delay, std::function<void()> task);
  // Any thread. A missing client is reported as a failed check of that kind.
  void TellClient(const std::function<void(Client&)>& call,
                  BaseLib::Debug::AssetType check = BaseLib::Debug::SafePointerCheck);
  void ReportOperation(PellixCallbackType type, long long code, long long flag);
  void NotifyEndpointUpdate(const char* user, Zuz::ZuzUserAVStateEvt event);
  void NotifyOwnUpdate(Zuz::ZuzUserAVStateEvt event) { NotifyEndpointUpdate(m_ownUserId.Get().c_str(), event); }
  void onErrorInMainThread(int code, const std::string& message);
  void ReceiveFramesOf(const char* userId);
  void ChangeConnectionState(ConnectionState state);

  // frames.cpp. 0, or -1 for a frame that was refused.
  int doPreProcressVideoFrame(AVStreamType kind, mistra::WavoVideoFrame* srcFrame, mistra::WavoVideoFrame* dstFrame,
                              bool fromRenderPath);
  bool RenderLocalFrame(mistra::WavoVideoStreamType type, mistra::WavoVideoFrame& frame,
                        IVideoRenderCallback::RenderData& picture);

  // log_filter.cpp
  void NoteProcessingLevel(std::string_view line);
  void NoteAudioUpstream(bool sending);

  ZuzCreateRoomExtInfo m_creation;
  // The proxy treats the thread that constructs it as the one that may set the client, and takes
  // no lock for calls on it. The room must therefore be created on the main thread.
  CZuzQSafePointerProxy<Client> m_pCallback;

  ZuzEnterRoomSignExtInfo m_EnterRoomExtInfo;
  EnterParams m_enterParams;
  // Part of the key under which local previews are bound. A preview bound under an earlier id is
  // no longer found once this changes.
  Locked<std::string> m_ownUserId;
  ConnectionState m_WavoConnectionState = ConnectionState_None;
  uint64_t m_stay = 0;  // Changes with every entry and every exit.
  bool m_awaitsEnterResult = false;
  // The SDK ends each of its stays with one onExitRoom. If the client has been told of that exit already, whatever the
  // SDK reports until then belongs to the past.
  bool m_sdkIsInRoom = false;
  int m_exitsReportedEarly = 0;

  // Starts as anchor, so ChangeRoleWithAuth asks for no switch until the role has been set to
  // audience.
  mistra::WavoRoleType m_role = mistra::WavoRoleAnchor;
  // True from the switchRole call until onSwitchRole. A second switch in between fails a check.
  bool m_isChangeingRole = false;

  // Both tables lock themselves, so a frame thread can draw without holding a mutex of the room.
  // The lock is held during drawing, so a slow renderer delays binding and unbinding too.
  CThreadSafeRenderHelper m_remoteRenderers;
  CThreadSafeRenderHelper m_localRenderers;
  // A user is held at most once for each kind of video, since the names form a set.
  std::map<Zuz::ZuzVideoSrcType, std::set<QString>> m_pulledVideos;
  // Receives pointers to this room before the members declared below exist, so its constructor
  // must not use them. It is also destroyed after them, and its destructor must not use them
  // either.
  CWavoSubVideoRoom m_subRoom{this, this};

  std::atomic<CameraState> m_ZuzCameraState = Camera_Closed;
  std::atomic<bool> m_processesPreview = false;
  std::atomic<bool> m_isEnableExternalCapture = false;
  Locked<QSize> m_externalFrameSize;
  bool m_isFrontCamera = true;
  QString m_selectedCameraId;
  // Must not change while a share is running: stopping asks for the stream again, and would then
  // disable the other one and leave the open one enabled.
  std::atomic<bool> StreamTypeForScreenAndMediaShare = false;  // Shares travel on the big stream.

  // The pull thread sets the encoder too, when the size of its pictures changes.
  mutable std::recursive_mutex m_encodingMutex;
  // Holds the role name too, which GetCurrentRoll reads through Conditions().
  EncoderConditions m_conditions;
  bool m_leavesQpAndGop = false;
  ZuzEncodeVideoParam m_subRequest;
  ZuzEncodeVideoParam m_mainRequest;
  QSize m_shareFrameSize;

  std::atomic<bool> m_isSpeakerOpen = true;
  Locked<std::pair<bool, bool>> m_audioMixing;  // Into what is sent, and into what is played.
  std::atomic<bool> m_isLocalAudioStartedFromLog = false;
  // The three levels start as unreported. They are atomic because log lines, from which levels are
  // noted, come on other threads.
  std::atomic<int> m_agcLevel = kUnreported;
  std::atomic<int> m_aecLevel = kUnreported;
  std::atomic<int> m_ansLevel = kUnreported;
  // Written by onTestMicVolume and read by Audio_GetMicDynamicVolume, with no lock between them.
  std::atomic<unsigned> m_micLevel = 0;
  std::atomic<unsigned> m_processedLevel = 0;
  unsigned m_micEnhance = 0;
  // The latest volumes from the device events. They are not atomic, so both events and readers
  // have to stay on one thread.
  unsigned m_captureDeviceVolume = 0;
  unsigned m_playoutDeviceVolume = 0;

  // For the statistics text.
  ZuzRoomStatParam m_statistics;
  uint32_t m_previousSentBytes = 0;
  uint32_t m_previousReceivedBytes = 0;
  Locked<std::string> m_serverAddress;
  std::atomic<uint64_t> m_lastSubTimestamp = 0;
  std::atomic<uint64_t> m_lastMainTimestamp = 0;
  std::atomic<uint64_t> m_lastAudioTimestamp = 0;
  std::atomic<unsigned> m_speakerLevel = 0;

  // Last, so that its thread ends before what it uses.
  CZuzSubStreamDataSrc m_subStreemDataSrc;
};

// The highest of every eighth sample.
int16_t GetPeakVolFraomAudioFrame(const mistra::WavoAudioFrame* frame);
