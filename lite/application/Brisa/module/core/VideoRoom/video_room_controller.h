#pragma once

#include <QTimer>
#include <array>
#include <map>
#include <mutex>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVAudioMixer/audio_mixer.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVHalvexEngineInit/halvex_engine_init.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVPureAudioPushVideo/pure_audio_push_video.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSDKQosFilter/qos_filter.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVWaterMark/water_mark.h"

class INtpCheckTimeCoreController;

// A classroom's real-time room: it loads the wrapper library, enters and leaves the room, and turns what the room
// reports into the classroom's events. Main thread, except the media hooks, which run on the SDK's threads and reach
// the main thread by posts.
class CVideoRoomCoreController final : public CCoreClassControllerBase,
                                       public IVideoRoomCoreController,
                                       public IVideoRoomControllerCallBack {
 public:
  CVideoRoomCoreController();
  ~CVideoRoomCoreController() override;

  // The callback that does nothing.
  static void ExitRoom_CallbakcNull(int) {}

  // The controller.
  void OnInitController() override;
  void OnUnInitController() override;
  void OnContextWillDestory() override;

  // The classroom's interface.
  std::vector<std::string> GetRoleList() override;
  void ChangeRole(const std::string& role, AuthMapType auth) override;
  std::string GetCurrentRole() override;
  void EnterRoom(EnterRoomFlag flag, std::function<void(int)> callback) override;
  void DirectEnterAVSDKVideoRoomBySign(unsigned sdkAppId, const char* selfUin, const char* sign,
                                       unsigned unused) override;
  bool ExitRoom(bool destroyWin, std::function<void(int)> callback) override;
  bool HoldAndExitRoom(QString reason, std::function<void(int)> onExited) override;
  bool ResumeAndEnterRoom() override;
  bool IsExitingOrExitedRoom() override;
  void TryRestartVideoRoomSilently(QString tips) override;
  bool StopPushVideoWhenNoAudioOrHasVideo() override;
  void SetForcePushVideoWhenNoAudio(bool force) override;
  IZuzVideoRoom* GetGetVideoRoom_MaybeNull() override { return m_pGetVideoRoom_MaybeNull; }
  quint64 GetTimeStayInRoom() override;
  void EnterAVSDKVideoRoom(int retriesLeft) override;
  unsigned GetAVRoomID() override { return m_uAVRoomID; }
  unsigned GetAllShareType() override { return m_uAllShareType; }
  void StopShare(unsigned shareTypes) override;
  void StopAllShare() override;
  CAVSdkOperator* GetSDKOperatorNN() override { return &m_AVOperator; }
  CAVVideoDrawLayer* GetVideoLayerNN() override { return &m_videoLayer; }
  CAVVideoDrawLayer* GetVideoLayerForCameraOnlyNN() override { return &m_videoLayerForCameraOnly; }
  CAVSDKQosFilter* GetQosFilterNN() override { return &m_qosFilter; }
  CZuzAudioMixer* GetAudioMixerNN() override { return &m_audioMixer; }
  void CaptureCurrentVideoYUV_ForD12(CZuzFunction<void(CatchImageData&)> callback, unsigned timeoutMs) override;
  void GetRoomState(ZuzRoomStatParam* statistics) override;
  std::map<std::string, AVRoomUserState> GetCurrentRoomStreamTimeStamp() override;
  AVRoomUserState GetSelfRoomStreamTimeStamp() override;
  void OnRoomConnectBreak(unsigned code, const QString& tips) override;
  std::map<int, QSize> GetCurrentShareAllVideoFrameSize() override;
  unsigned GetVideoRoomAccType() override { return m_uVideoRoomAccType; }
  void OpenAINoiseDes(bool on) override;
  unsigned GetSystemCpuUsage() override { return m_uSystemCpuUsage; }
  unsigned GetAVSDKAppid() override;
  unsigned GetUserVolume(quint64 uin) override;
  int GetUserNetQuality(quint64 uin) override;
  bool IsUseingWavoSDK() override;
  quint64 GetEnterRoomTermBitFlag() override { return m_enterSignExtInfo.termBitFlag; }
  void GetEnterRoomAuthToken(std::string& token, quint64& ttl, unsigned& term, quint64& time) override;
  bool ShowWidgetToTeacherAndStudentMaybeAddToVideoLayeredIfNeed(
      bool& drawnIntoVideo, QWidget* pWidget, CZuzFunction<void(QImage*, QSize, QPoint*)> onDraw) override;

  // For the operator and the other parts of the room.
  qint64 GetRoomAuthMap() const { return m_nRoomAuthMap; }
  QString GetSelfUin() const;
  bool CheckUpStreemAuthAndRequestAuthIfNotMatch(AuthMapType wanted, const QString& reason);
  // One state report of the room; a timer calls it every three seconds while the room is entered.
  void NotifySDKStateInfo();
  // The microphone's last level, for the state report.
  void NoteMicVolume(unsigned volume) { m_uLastMicVolume = volume; }
  void SetShareTypeBit(unsigned bit, bool on) { m_uAllShareType = on ? m_uAllShareType | bit : m_uAllShareType & ~bit; }

  // What the wrapper reports.
  void OnOperatorResule(PellixCallbackType type, unsigned long long first, long long second) override;
  void OnPellixLog(QString line) override;
  void OnEnterRoomResult(int code, const std::string& message, int bizCode, const std::string& bizMessage,
                         int roomId) override;
  void OnRealPellixLog(QString line, int level) override;
  void OnSDKPreEncodeFrame(void* i420, int width, int height, Zuz::ZuzVideoSrcType type, uint64_t timestamp,
                           bool fromRenderPath) override;
  void OnPreMixAudioFrame(unsigned bits, unsigned channels, unsigned sampleRate, uint8_t* data, unsigned length,
                          uint64_t timestamp) override;
  void OnPreSendAudioFrame(unsigned bits, unsigned channels, unsigned sampleRate, uint8_t* data, unsigned length,
                           uint64_t timestamp) override;
  void OnPreMicCaptureAudioFrame(unsigned bits, unsigned channels, unsigned sampleRate, uint8_t* data, unsigned length,
                                 uint64_t timestamp) override;
  void OnPreRecvAudioFrame(uint64_t timestamp, const std::string& userId, int peak) override;
  void OnSDKRemortVideo(const QString& userId, void* i420, int width, int height, Zuz::ZuzVideoSrcType type,
                        uint64_t timestamp) override;
  void OnUserMicVolumeChange(uint64_t tinyId, unsigned volume) override;
  void OnUserNetQualityChange(uint64_t tinyId, int quality) override;
  void HandleAudioDeviceDetect(QString name, QString id, int deviceType, bool added, bool wasCurrentDevice) override;
  bool OnInitHalvexEngine(StringPairVector* configs, HalvexSence* scene) override;
  void OnCameraPluginStatusChanged() override { OnCameraDeviceChanged(nullptr); }
  void OnPreRoomConnectBreakup() override;
  void OnPreOpenCamera(unsigned& fps, unsigned& width, unsigned& height) override;
  void OnVideoQosPush(SDKVideoQosType type, unsigned& bitrate, unsigned& width, unsigned& height, unsigned& fps,
                      tagViewStruct* view) override;
  void OnAudioQosPush(bool& flag1, bool& flag2, bool& flag3, bool& flag4, bool& flag5, unsigned& codecType,
                      unsigned& bitrate, unsigned& sampleRate, unsigned& channels) override;
  void OnWavoConnectionStateChange(WavoConnectionState state) override;
  void onRecvCustomCmdMsgByRoomUDP(const char* userId, int cmdId, unsigned seq, const uint8_t* data,
                                   unsigned size) override;

  // The process's video rooms, one of each kind, made once and never deleted.
  static IZuzVideoRoom* s_pLastCreatedWavoSDKInst;
  static IZuzVideoRoom* s_PLastCreatedPellixInst;
  // The SDK kind of the first answer of the process; -1 before.
  static int s_lastUserSDKType;
  // Who sends each stream, from the SDK's log: tiny id to user id. Main thread.
  static std::map<quint64, quint64> s_mapTinyidToUin;

  // The noise suppression that the SDK's log reports; the other values are the SDK's own.
  enum ANSFlag : int { ANSFlag_Unknown = -2 };

 private:
  IZuzVideoRoom* InitSDKVideoRoom(unsigned sdkKind, unsigned sdkAppId);

  void OnFetchSign(int code, const std::string& sign, ZuzEnterRoomSignExtInfo info, bool noWaterMark);
  void OnEnterRoomFailed(bool authStep, int code, const std::string& errMsg, int bizCode, const std::string& bizMsg,
                         const std::string& source);
  bool StartEntry(unsigned roomId, const ZuzEnterRoomSignExtInfo& sign);
  void OfferRestartAfterEntryFailure();
  void AddEnterRoomOrExitRoomLogicErrorCount();
  void InitAudioCoderTypeBeforeEnterRoom();
  void RetryEnterWhileLeaving(std::function<void(int)> callback);

  void OnExitTimeout();
  void OnAVRoomExit(unsigned long long code, long long message);
  void NotifyExitCompeteEvent();
  void CallExitCallbacks();

  void DispatchOperatorResult(PellixCallbackType type, unsigned long long code, long long param);
  void OnOneUserListChange(int event, const EndpointUpdateList& users);
  void OnOneUserAVStateChange(const std::string& identity, Zuz::ZuzUserAVStateEvt event);
  void OnSelfAVStateChange(Zuz::ZuzUserAVStateEvt event, IZuzVideoRoom::AVStreamType kind);
  void OnChangeRoleComplete(unsigned long long result);
  void OnCameraDeviceChanged(const ZuzDetectedDeviceInfo* device);

 public:
  // Starts the placeholder stream of a user who only speaks, when it is needed.
  void CheckPushVideoWhenPureAudio();

 private:
  void RemenberAVFrameTimeStamp(int type, uint64_t timestamp, uint64_t serverTime, int width, int height,
                                const std::string& userId, bool isSelf);
  void NoticeTimestampChange(AVStateType state, quint64 uin, int width, int height);
  void CheckBigViewSizeChangeEvent_InEncodeThread(int width, int height, int type);
  // The encoding thread.
  void StampWaterMark(uint8_t* picture, int width, int height, Zuz::ZuzVideoSrcType type);
  // Hands the frame to a pending capture, if there is one. Any thread.
  void ServeCapture(const void* i420, int width, int height);
  quint64 ServerTimeMs() const;

  float BitrateScaleFor(int members) const;
  void CheckOwnStreams(const ZuzRoomStatParam& statistics);
  void RedressStoppedStreamStamps();

  // The SDK's log lines of a room of the older kind, or of no room yet. The caller's thread.
  void FliterImportantLogToErrorTracer(QString& line);
  static void OnSdkTimeoutLine(CVideoRoomCoreController&, const QString& line, qsizetype at);
  // Main thread, posted by the log filter.
  void OnAudioBufferStatistics(quint64 user, const std::array<int, 13>& numbers);
  void OnDefaultPlayerChanged(const QString& name, const QString& guid);
  void OnDefaultMicChanged(const QString& name, const QString& guid);
  void ReconnectAfterAudioCaptureFailure();
  // Which way the log lines go, for the logging thread.
  void NoteRoomKindForLogs() { m_bWavoRoomLogs = m_pGetVideoRoom_MaybeNull && m_pGetVideoRoom_MaybeNull->IsWavoSDK(); }

  // Ends the class and hands it to the older client, which runs classes of the older SDK kind.
  void DowngradeToOldVersionClient();
  // The older client's command line, Base64 each; empty without the login's keys.
  QStringList BuildOldVersionClientArguments();

  unsigned m_uSystemCpuUsage = 0;
  std::string m_strEnterSign;
  ZuzEnterRoomSignExtInfo m_enterSignExtInfo;
  qint64 m_nRoomAuthMap = kAuthReceiveOnly;
  unsigned m_nReqAuthMap = kAuthReceiveOnly;
  std::string m_strSelfUin;
  INtpCheckTimeCoreController* m_pNtpCheckTime = nullptr;
  std::atomic<bool> m_bPlaybackSeiMode = false;
  bool m_bDestroyWin = false;
  CAVSdkOperator m_AVOperator;
  CAVSDKQosFilter m_qosFilter;
  CAVWaterMark m_waterMark;
  CAVVideoDrawLayer m_videoLayer;
  CAVVideoDrawLayer m_videoLayerForCameraOnly;
  CZuzAudioMixer m_audioMixer;
  CPureAudioPushVideo m_pureAudioPushVideo;
  CAVHalvexEngineInit m_halvexEngineInit;
  quint64 m_uControllerInitTick = 0;
  unsigned m_uAVRoomID = 0;
  unsigned m_uAllShareType = 0;
  quint64 m_enterRoomStartTick = 0;
  bool m_bFirstEnterRoom = true;
  QTimer* m_stateReportTimer = nullptr;

  std::map<std::string, AVRoomUserState> m_mapAVRoomUserState;
  std::mutex m_avRoomUserStateMutex;
  // What the state report compared the table with last time, under the same mutex.
  std::map<std::string, AVRoomUserState> m_mapAVRoomUserStateSnapshot;
  std::map<int, QSize> m_mapShareVideoFrameSize;
  std::mutex m_frameSizeMutex;

  quint64 m_uExitStartTick = 0;
  std::vector<std::function<void(int)>> m_vecExitCallBack;
  int m_nEnterExitErrorCount = 0;
  std::atomic<unsigned> m_uVideoRoomAccType = 0;
  std::atomic<bool> m_bAINoiseDes = false;
  bool m_bForcePushVideoWhenNoAudio = false;
  IZuzVideoRoom* m_pGetVideoRoom_MaybeNull = nullptr;
  std::map<quint64, unsigned> m_mapUserVolume;
  std::map<quint64, int> m_mapUserNetQuality;
  unsigned m_uSelfAudioChangeCount = 0;
  std::function<void(int)> m_fnEnterRoomCallback;
  bool m_bStateReportChecks = true;
  // The state report's own counts.
  unsigned m_uAccLoss = 0;
  unsigned m_uStateReportCount = 0;
  unsigned m_uTimerReportCount = 0;
  unsigned m_uLastMicVolume = 0;
  int m_nMainStreamErrCount = 0;
  int m_nSubStreamErrCount = 0;
  int m_nAudioCodecErrCount = 0;
  quint64 m_uLastHelloBreakTick = 0;
  // The kind of class, for the frame threads.
  std::atomic<bool> m_bD12Class = false;
  // What the SDK's log says of the entry: the stream ids of the signature, and whether it used them.
  std::mutex m_streamIdMutex;
  std::string m_streamIdMain;
  std::string m_streamIdAux;
  struct SelfDiagnostic {
    std::atomic<bool> m_isMainStreamIDMatched = false;
    std::atomic<bool> m_isSubStreamIDMatched = false;
  } m_SelfDiagnostic;
  // Written from the SDK's log lines on its thread, read by the state report.
  std::atomic<bool> m_bWavoRoomLogs = false;
  std::atomic<unsigned> m_uRecvBuf = 0;
  std::atomic<int> m_ansFlag = ANSFlag_Unknown;
  std::atomic<int> m_nAudioCodec = 0;
  std::atomic<quint64> m_uLastSDKHelloTick = 0;
  std::atomic<bool> m_bTeacherOrMgr = false;
  std::string m_pendingRole;

  // A capture asked for by CaptureCurrentVideoYUV_ForD12, taken by whichever thread serves it first.
  std::mutex m_d12CaptureMutex;
  CZuzFunction<void(CatchImageData&)> m_d12Capture;
  std::atomic<unsigned> m_nShareExtDataCount = 0;
  std::atomic<unsigned> m_nCameraExtDataCount = 0;
};

// The device name and id of a line that reports a new default device. Leaves both alone when the line has none.
void GetDeviceNameAndGUIDFromSDKLog(QString line, QString& name, QString& guid);
