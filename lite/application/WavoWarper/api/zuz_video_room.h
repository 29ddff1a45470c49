#pragma once

// What crosses from the library Rivu, which is loaded at run time, to its client.

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "lite/application/Brisa/protowraper/room_signature.h"
#include "lite/application/WavoWarper/api/video_room_callback.h"

// Main thread, except FillExternalCaptureFrame and PushMixExternalAudioFrame. An int result is 0 on success.
class IZuzVideoRoom {
 public:
  enum VideoBizType : int { VideoBiz_Camera = 0, VideoBiz_Screen = 1, VideoBiz_MediaFile = 2 };
  enum AVStreamType : int { AVStream_Camera = 1, AVStream_Screen = 2, AVStream_MediaFile = 3 };
  enum SDKAudioCodeType : int { AudioCode_Default = 0 };

  struct ZuzEncodeVideoParam {
    int level = 7;  // From 1 (240 x 180) to 8 (2560 x 1440).
    int fps = 20;   // From 2 to 60.
    VideoBizType biz = VideoBiz_Camera;
  };

  // Interleaved 16-bit samples, read only during the call.
  struct CPCMAudioFrameBuffer {
    void* data = nullptr;
    unsigned length = 0;  // Bytes.
    unsigned sampleRate = 0;
    unsigned channels = 0;
  };

  // B, G, R, A pixels in rows without padding, which stay valid until the next request.
  struct CRGBVideoFrameBuffer {
    uint8_t* data = nullptr;
    unsigned width = 0;
    int height = 0;
    unsigned length = 0;
  };

  class IZuzVideoCaptureCallback {
   public:
    // On the room's pull thread. Leaving the buffer empty repeats the previous picture.
    virtual void RequestVideoFrame(CRGBVideoFrameBuffer& buffer) = 0;

   protected:
    ~IZuzVideoCaptureCallback() = default;
  };

  using PullList = QList<QPair<QString, Zuz::ZuzVideoSrcType>>;

  // Implemented by a QObject, which is held weakly.
  class IPullUserVideoCallback {
   public:
    virtual void OnRequestPullUserVideoListResult(PullList list, int code, QString message) = 0;

   protected:
    ~IPullUserVideoCallback() = default;
  };

  // Title, window id, thumbnail, icon.
  using WindowThumbs = std::vector<std::tuple<QString, uint64_t, QPixmap, QPixmap>>;

  // The next three are not used by the room itself: they pass between the client's sharing and capturing code.
  class IZuzVideoPlayerControls {
   public:
    struct AudioTrackItem {
      int id = 0;
      QString language;
      QString label;
      QString kind;
      bool enabled = false;
    };

    virtual bool CanControlVideo(bool) = 0;
    virtual float GetVideoDurationSecond() = 0;
    virtual float GetVideoPosSecond() = 0;
    virtual bool SetVideoPosSecond(float position) = 0;
    virtual bool IsVideoPaused() = 0;
    virtual bool SetVideoPausedOrPlay(bool paused) = 0;
    virtual bool SetVideoPlaybackRate(float rate) = 0;
    virtual bool SetVideoRotate(int rotation) = 0;
    virtual QList<AudioTrackItem> GetAudioList() = 0;
    virtual bool SelectAudioTruckById(unsigned id) = 0;

   protected:
    ~IZuzVideoPlayerControls() = default;
  };

  enum ScreenShareFlag : int {
    WindowShareFlag_INVALID = 0,
    WindowShareFlag_ScreenArea = 3,
    WindowShareFlag_External = 5,  // The frames come from elsewhere.
    WindowShareFlag_WindowOnly = 6,
    WindowShareFlag_WindowComposited = 7,
  };

  struct ScreenCaptureExtParam {
    std::function<bool(QPixmap*, bool&)> funcCustomCapture;
    std::function<bool(QRect&)> funcGetWindowRect;
    QPointer<QObject> pCaptureOwner;
    bool bUseCustomCapture = false;
    bool bRemoveBlackBorder = false;
    QPointer<QObject> pBorderOwner;
    std::function<void(QPoint offset, QSize newSize, QSize oldSize)> funcOnBlackBorderRemoved;
    bool bNoExcludeWindows = false;
  };

  // An operation with a body here has no meaning for the real-time SDK.
  virtual ~IZuzVideoRoom() = default;
  virtual bool IsWavoSDK() = 0;
  virtual void SpeedUpFirstVideoFrame_SetTeacherTinyidAndUin(uint64_t /*tinyId*/, const char* /*uin*/) {}
  virtual bool CanEnterRoomNow() = 0;
  virtual void SetEnableScaleCaptureIfImageTooBig(bool /*enable*/) {}
  // Waits for calls that are running on other threads.
  virtual int ClearCallback(IVideoRoomControllerCallBack* pCallback) = 0;

  // The result comes through OnEnterRoomResult. False without `pExt`, or while a room is entered.
  virtual bool StartContextAndEnterRoom(IVideoRoomControllerCallBack* pCallback, unsigned roomId, bool isD12Class,
                                        const char* userId, const char* keyKind, const char* signature,
                                        const char* roleName, const ZuzEnterRoomSignExtInfo* pExt) = 0;
  virtual int SwitchVideoRoom(unsigned roomId) = 0;
  // Answered by WM_ON_EXIT_ROOM, which may come before this returns.
  virtual void ClearUpAndExitRoomAndDestoryContext() = 0;
  virtual int SetForceAudioCodeType(SDKAudioCodeType /*type*/) { return 0; }
  virtual SDKAudioCodeType GetForceAudioCodeType() { return AudioCode_Default; }
  virtual void GetLastTimeSetHalvexConfig(StringPairVector* /*configs*/) {}

  // Both are answered by WM_ON_CHANGE_ROLE.
  virtual void ChangeRoll(const char* roleName) = 0;
  virtual int ChangeRoleWithAuth(const char* roleName, uint64_t roomRights, const std::string& privateMapKey) = 0;
  virtual QString GetCurrentRoll() = 0;
  virtual QString GetCurrentRoleOrChangingToRole() = 0;

  virtual int Share_StartShareScreen_1(IZuzVideoCaptureCallback* pPullFrameCallback) = 0;
  virtual int Share_StopShareScreen_1() = 0;
  // Takes a file name or a source of frames, not both. Only the latter yields pictures.
  virtual int Share_StartShareMediaFile_2(const char* lpsFileName, IZuzVideoCaptureCallback* pPullFrameCallback,
                                          IVideoRenderCallback* preview) = 0;
  virtual int Share_StopMediaFile_2() = 0;
  // Unless `unprocessed`, the frames pass OnSDKPreEncodeFrame first.
  virtual bool StartPreviewCamera(IVideoRenderCallback* render, bool unprocessed) = 0;
  virtual bool StopPreviewCamera() = 0;
  virtual void SwitchCamera(bool front) = 0;
  virtual bool IsCurFrontCamera() = 0;
  virtual WindowThumbs GetAllWindowsThumb(QSize thumbnailSize) = 0;
  virtual bool ContainSupportProcolPresuffix(const QString& text) = 0;
  virtual void SetVideoStreamEncodeParam(bool isSubStream, ZuzEncodeVideoParam param, const QSize* size) = 0;
  virtual void SetVideoStreamEncodeBitrateScale(float scale) = 0;
  virtual int Share_StartShareCamera_3(IVideoRenderCallback* render) = 0;
  virtual int Share_StopShareCamera_3() = 0;

  // Pictures from the client take the camera's place. The first two answer true on success.
  virtual bool FillExternalCaptureFrame(void* i420, int length, QSize size) = 0;
  virtual bool EnableExternalCapture(bool enable) = 0;
  virtual bool isEnableExternalCapture() = 0;

  // Positions are in seconds.
  virtual bool MediaFile_PausePlay() = 0;
  virtual bool MediaFile_ResumePlay() = 0;
  virtual bool MediaFile_GetPos(long long& position, long long& duration) = 0;
  virtual bool MediaFile_SetPos(long long position) = 0;

  virtual void BindScreenLocalPreviewRender(IVideoRenderCallback* render) = 0;
  // Null unbinds. Which streams are received is up to RequestPullUserVideoList.
  virtual void BindRender(IVideoRenderCallback* pRender, uint64_t uin, AVStreamType type) = 0;
  virtual int GetOrSetNewQosValue(bool /*get*/, tagAudioControl* /*audio*/, tagVideoControl* /*video*/) { return 0; }
  virtual uint64_t GetLastVideoOperatorTime() { return 0; }
  // Sends the bytes once, inside the video stream.
  virtual bool Util_SetVideoFrameExtData(const char* data, int length) = 0;
  // Returns a text for display and logs. `statistics` may be null.
  virtual QString Util_GetRoomStatParam(ZuzRoomStatParam* statistics) = 0;

  virtual int Camera_SetSelectedCameraId(QString id) = 0;
  virtual QString Camera_GetSelectedCameraId() = 0;
  virtual int Camera_GetCameraList(StringPairVector* cameraList) = 0;
  virtual int Camera_UpdateMode(bool /*mode*/) { return 0; }

  // The microphone test.
  virtual bool Audio_EnableLoopback(bool enable) = 0;
  virtual int Audio_ForceEnableNS(int level) = 0;
  virtual bool Audio_IsNSForcedOn() = 0;
  virtual bool Audio_EnableAEC(bool enable) = 0;
  virtual bool Audio_IsAECEnable() = 0;
  virtual bool Audio_EnableAGC(bool enable) = 0;
  virtual bool Audio_IsAGCEnable() = 0;

  // Volumes and levels run from 0 to 100.
  virtual int Audio_OpenMic() = 0;
  virtual int Audio_CloseMic() = 0;
  virtual bool Audio_IsMicOpen() = 0;
  virtual int Audio_SetSelectedMicId(QString id) = 0;
  virtual QString Audio_GetSelectedMicId() = 0;
  virtual int Audio_GetMicList(StringPairVector* micList) = 0;
  virtual void Audio_SetMicVolume(unsigned value) = 0;
  virtual unsigned Audio_GetMicVolume() = 0;
  virtual void Audio_SetMicEnhance(unsigned level) = 0;
  virtual unsigned Audio_GetMicEnhance() = 0;
  virtual unsigned Audio_GetMicDynamicVolume() = 0;
  virtual unsigned Audio_GetAudioDynamicVolume() = 0;

  // The accompaniment is the sound that the system plays.
  virtual bool Audio_IsAccompanyEnable() = 0;
  virtual int Audio_StartAccompany(const QString& applicationPath, const QString& unused) = 0;
  virtual int Audio_StopAccompany() = 0;
  virtual int Audio_EnableExternalCapture(bool enable) = 0;
  virtual bool PushMixExternalAudioFrame(bool publish, bool playout, const CPCMAudioFrameBuffer* frame) = 0;

  virtual int Speak_OpenPlayer() = 0;
  virtual int Speak_ClosePlayer() = 0;
  virtual int Speak_SetSelectedPlayerId(QString id) = 0;
  virtual QString Speak_GetSelectedPlayerId() = 0;
  virtual int Speak_GetPlayerList(StringPairVector* playerList) = 0;
  virtual void Speak_SetPlayerVolume(unsigned value) = 0;
  virtual unsigned Speak_GetPlayerVolume() = 0;

  virtual int OpenWaterMark(int /*kind*/, const uint8_t* /*image*/, int /*width*/, int /*height*/) { return 0; }
  // Receives exactly these videos from now on.
  virtual int RequestPullUserVideoList(PullList list, IPullUserVideoCallback* callback) = 0;
  virtual void EmbCh_SendPIPState(uint64_t /*uin*/, bool /*open*/) {}
  virtual void EmbCh_SendTabSwitch(uint64_t /*uin*/, uint8_t /*tab*/) {}
  virtual void EmbCh_SetHotKeySpeakType(uint64_t /*uin*/, uint8_t /*type*/, unsigned /*value*/) {}
  // `cmdId` runs from 1 to 10.
  virtual bool SendSDKVideoRoomUDPCustomMessage(int cmdId, const uint8_t* data, int dataSize, bool reliable) = 0;
  virtual void SetIgnoreAudioPeekUidForPerformance(uint64_t /*uin*/) {}
  virtual void EnableHightQualityAudio(bool enable) = 0;
  virtual void SetBeautyStyle(int style, unsigned beauty, unsigned whiteness, unsigned ruddiness) = 0;

  // The two times are -1 on failure.
  virtual bool Audio_StartPlayMusic(int id, QString path) = 0;
  virtual bool Audio_StopPlayMusic(int id) = 0;
  virtual int64_t Audio_GetMusicDurationInMS(QString path) = 0;
  virtual int64_t Audio_GetMusicCurrentPosInMS(int id) = 0;
};

extern "C" {
// The process has one video room, made by the first call and never deleted. Later calls ignore their arguments.
IZuzVideoRoom* CreateZuzVideoRoom(IVideoRoomControllerCallBack* callback, const ZuzCreateRoomExtInfo* info);
void DeleteVideoRoom();
}
