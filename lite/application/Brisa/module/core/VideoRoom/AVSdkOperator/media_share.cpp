// Sharing a media file, a stream address or a puller's pictures: the operation state with its time-outs and retries,
// the room's results, and the player's controls.

#include <QFileInfo>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/csc/error_tips.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// A share that is open or opening cannot be replaced until this long after its last state change,
// which stops rapid clicks from piling up operations.
constexpr qint64 kBusyWindowMs = 5000;
constexpr int kRetryMs = 50;
constexpr int kStartTimeoutMs = 5000;
constexpr int kStopTimeoutMs = 5000;
constexpr char kAudioSuffixes[] = "*.aac;*.ac3;*.amr;*.ape;*.mp3;*.flac;*.midi;*.wav;*.wma;*.ogg";

// Goes by the suffix alone, without opening the file: "Song.MP3" becomes "*.mp3" and is found in
// the list, while a name without a suffix is not audio.
bool IsAudioFile(const QString& file) {
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix.isEmpty()) return false;
  return QString(kAudioSuffixes).split(';').contains("*." + suffix);
}

}  // namespace

int CAVSdkOperator::StartMediaShare(const QString& file, QWidget* preview) {
  if (!IsEntered()) {
    ZUZ_WARN("[AVOP]发起播片 直接返回，因为当前房间不是Entered状态:{}", file);
    ZUZ_FAULT();
    return kRefused;
  }
  return StartMedia(file, nullptr, preview);
}

int CAVSdkOperator::StartMediaShareByVideoPuller(IZuzVideoRoom::IZuzVideoCaptureCallback* puller, QWidget* preview) {
  if (!IsEntered()) {
    ZUZ_WARN("[AVOP]发起播片Puller 直接返回，因为当前房间不是Entered状态:");
    ZUZ_FAULT();
    return kRefused;
  }
  return StartMedia({}, puller, preview);
}

// Common path for files, stream addresses and pullers; an empty file means puller mode. The order
// is: refuse what cannot work, wait for a running share to stop, then start. A return of 0 means
// accepted and not yet playing: Operator_Opened is set only when OnMediaFileOperationCallback
// reports success.
int CAVSdkOperator::StartMedia(const QString& file, IZuzVideoRoom::IZuzVideoCaptureCallback* puller, QWidget* preview) {
  MediaFileShareParam& share = m_MediaFileState.m_Param;
  if (m_MediaFileState.isOpenedOrOpening() && m_MediaFileState.MillisecondsSinceChange() <= kBusyWindowMs) {
    Toast(QObject::tr("正在操作媒体文件 请稍候..."));
    return kRefused;
  }
  if (!m_pCore) return kRefused;
  const bool byPuller = file.isEmpty();
  if (byPuller && !ZUZ_CHECK_AS(RequireCheck, puller, "pPuller")) return kRefused;
  if (!byPuller && !ZUZ_CHECK_AS(RequireCheck, !file.isEmpty(), "file")) return kRefused;
  // A QPointer, because the retry runs later and the preview may have been destroyed by then; it
  // would then be passed as null.
  const QPointer<QWidget> widget = preview;
  if (m_pHost->GetRoomAuthMap() < IVideoRoomCoreController::kAuthFull) {
    ZUZ_ASSERT(false);
    Toast(Zuz::CSC::GetErrorTip(QObject::tr("角色权限不足，无法发起分享(042-106.4)")));
    return kRefused;
  }
  DeviceList microphones;
  GetMicList(microphones);
  if (microphones.empty()) {
    Toast(Zuz::CSC::GetErrorTip(QObject::tr("没有可用的麦克风设备，无法发起分享(042-106.4)")));
    return kRefused;
  }

  // Calls the public entry point again after 50 ms, so every check is repeated, including the one
  // that the room is still entered. The puller is captured as a bare pointer and must stay alive
  // while retries are pending.
  const auto retry = [this, file, puller, widget](const char* reason) {
    Post(kRetryMs, [this, file, puller, widget, reason] {
      ZUZ_INFO("{}", reason);
      if (file.isEmpty()) {
        StartMediaShareByVideoPuller(puller, widget);
      } else {
        StartMediaShare(file, widget);
      }
    });
  };
  // Screen and media shares do not run together. An open screen share is told to stop, and the
  // retries go on until its state is Operator_Stoped. The caller gets 0 because the request stays
  // alive.
  if (m_ScreenShareState.State() != Operator_Stoped) {
    if (m_ScreenShareState.isOpened()) PauseWindowShareOrScreenShare();
    retry("[AVOP] retry share mediaFile for screenShare not stop");
    return 0;
  }

  // Recorded before an old media share has stopped, so GetCurOrLatestMediaShareFile already
  // returns the new path while the old share is still closing.
  share.m_mediaAudioOnly = !byPuller && IsAudioFile(file);
  share.m_mediaFilePath = file;
  share.m_mediaRenderWidget = widget;
  share.m_mediaVideoPuller = byPuller ? puller : nullptr;
  // For example, a file that has been open for a minute is stopped here and the new one tried
  // again every 50 ms, until the room's result or the stop time-out makes the state
  // Operator_Stoped. The caller sees kRefused even though the retry is queued.
  if (m_MediaFileState.State() != Operator_Stoped) {
    if (m_MediaFileState.isOpened()) PauseMediaShare();
    retry("[AVOP] retry share mediaFile for media file not stop");
    Toast(QObject::tr("正在操作，请稍后重试"));
    return kRefused;
  }

  m_mediaFileRender.SetFrame(widget, true, m_pHost, 0, 0);
  if (byPuller) {
    ZUZ_INFO("[AVOP]分享播片Puller模式");
  } else {
    ZUZ_INFO("[AVOP]分享播片文件:{}", file);
  }
  share.m_mediaPaused = false;
  m_nVideoFrameCount = 0;
  NotifyAVOperatorIsBusy(true, byPuller ? "StartMediaShareByVideoPuller" : "StartShareMediaFile");
  const QByteArray path = file.toUtf8();
  const int code = m_pCore->Share_StartShareMediaFile_2(byPuller ? nullptr : path.constData(),
                                                        byPuller ? puller : nullptr, &m_mediaFileRender);
  // On failure the state has not yet been moved to Operator_Opening, so there is nothing to roll
  // back and the room's code is returned as it is.
  if (code != 0) {
    Toast(QObject::tr("播放影片失败，错误码%1").arg(code));
    return code;
  }
  m_pHost->SetShareTypeBit(IVideoRoomCoreController::ST_MEDIA, true);
  share.m_mediaLastPos = 0;
  m_MediaFileState.SetState(Operator_Opening);
  m_pHost->StopPushVideoWhenNoAudioOrHasVideo();
  share.m_mediaPaused = false;
  // Without this, a start that never gets a result would stay in Operator_Opening. The source is
  // compared as well, so that a timer left from an earlier file does not reset a newer share of
  // another one.
  Post(kStartTimeoutMs, [this, file, puller, byPuller] {
    const MediaFileShareParam& now = m_MediaFileState.m_Param;
    const bool same = byPuller ? now.m_mediaVideoPuller == puller : now.m_mediaFilePath == file;
    if (m_MediaFileState.State() != Operator_Opening || !same) return;
    ZUZ_WARN("[AVOP]播放影片操作超时，恢复到stop状态");
    m_MediaFileState.SetState(Operator_Stoped);
  });
  return 0;
}

// Ends the share, despite its name; MediaFile_PausePlay is what pauses playback. The state becomes
// Operator_Stoping before the room is called, so a result that arrives during the call finds the
// state it expects.
void CAVSdkOperator::PauseMediaShare() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pCore, "m_pCore")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_MediaFileState.isOpenedOrOpening(), "m_MediaFileState.isOpenedOrOpening()")) return;
  HoldAllShareVideoFrame(false, false);
  m_MediaFileState.m_Param.m_mediaPaused = false;
  ZUZ_INFO("[AVOP]停止分享播片文件");
  NotifyAVOperatorIsBusy(true, "StopMediaFile");
  m_MediaFileState.SetState(Operator_Stoping);
  const int code = m_pCore->Share_StopMediaFile_2();
  if (code != 0 && code != kAlreadyInState) return;
  m_mediaFileRender.SetFrame(nullptr, true, m_pHost, 0, 0);
  // The room had nothing to stop, so the state is settled here without waiting for a result.
  if (code == kAlreadyInState) {
    m_MediaFileState.SetState(Operator_Stoped);
    return;
  }
  // Frees the state if no result comes within five seconds; otherwise the retries in StartMedia
  // would go on without end.
  Post(kStopTimeoutMs, [this] {
    if (m_MediaFileState.State() != Operator_Stoping) return;
    ZUZ_WARN("[AVOP]停止播片操作超时，恢复到stop状态");
    m_MediaFileState.SetState(Operator_Stoped);
  });
}

// The room's result for a start (play is 1) or a stop (any other value). A failed start falls back
// to Operator_Stoped, and a failed stop to Operator_Opened, because the media is then still being
// shared.
void CAVSdkOperator::OnMediaFileOperationCallback(quint64 result, qint64 play) {
  const bool playing = play == 1;
  const bool ok = result == 0;
  if (!ok) Toast(QString("%1, code: %2").arg(QObject::tr("分享多媒体文件失败")).arg(result));
  ZUZ_TRACE(ok ? ZUZ_LOG_INFO : ZUZ_LOG_ERROR, "[AVOP]{}播片分享操作结果:{}", playing ? "播放" : "停止", result);
  if (playing) {
    ZUZ_CHECK_AS(AssertCheck, m_MediaFileState.isOpenedOrOpening(), "m_MediaFileState.isOpenedOrOpening()");
    m_MediaFileState.SetState(ok ? Operator_Opened : Operator_Stoped);
  } else {
    ZUZ_CHECK_AS(AssertCheck, m_MediaFileState.isStopedOrStoping(), "m_MediaFileState.isStopedOrStoping()");
    m_MediaFileState.SetState(ok ? Operator_Stoped : Operator_Opened);
  }
  IVideoRoomCoreController::Evt_AVStateChange state;
  state.uin = Zuz::Core::GetSelfTinyID();
  // Video is announced only for a start that succeeded.
  state.state = playing && ok ? Zuz::EVENT_ID_HAS_MEDIA_VIDEO : Zuz::EVENT_ID_NO_MEDIA_VIDEO;
  state.shareTypes = m_pHost->GetAllShareType();
  Fire(state);
}

bool CAVSdkOperator::IsMediaFileShareingByVideoPuller() const {
  return m_MediaFileState.isOpened() && m_MediaFileState.m_Param.m_mediaVideoPuller;
}

bool CAVSdkOperator::IsMediaFileShareingRtmp() const {
  return m_MediaFileState.isOpened() &&
         m_MediaFileState.m_Param.m_mediaFilePath.startsWith("rtmp", Qt::CaseInsensitive);
}

QString CAVSdkOperator::GetMediaShareFile() const {
  return m_MediaFileState.isOpened() ? m_MediaFileState.m_Param.m_mediaFilePath : QString();
}

// Unlike GetMediaShareFile, this still gives the path after the share has stopped. It is empty
// after a puller share, which has no file.
QString CAVSdkOperator::GetCurOrLatestMediaShareFile() const {
  ZUZ_CHECK_AS(FaultCheck, IsEntered(), "m_VideoRoomState == AVRoom_Entered");
  return m_MediaFileState.m_Param.m_mediaFilePath;
}

// Pauses the player and then asks for the outgoing share picture to be held; the frame thread
// takes the picture on its next share frame, in OnSDKPreEncodeFrame_Final.
bool CAVSdkOperator::MediaFile_PausePlay() {
  if (!m_pCore) return false;
  ZUZ_LOG("CAVSdkOperator", "MediaFile_PausePlay");
  const bool paused = m_pCore->MediaFile_PausePlay();
  m_MediaFileState.m_Param.m_mediaPaused = paused;
  IVideoRoomCoreController::Evt_PlayMediaFilePauseStateChange event;
  event.paused = paused;
  Fire(event);
  // Only from kNotHeld: asking again during a hold would make the frame thread capture a new
  // picture and show its message once more.
  if (paused && m_nHoldShareFrameState == kNotHeld) {
    m_nHoldShareFrameState = kHoldAsked;
    IVideoRoomCoreController::Evt_HoldAllShareVideoFrameStateChange hold;
    hold.cameraHeld = m_nHoldCameraFrameState != kNotHeld;
    hold.shareHeld = true;
    Fire(hold);
  }
  return paused;
}

bool CAVSdkOperator::MediaFile_ResumePlay() {
  if (!m_pCore) return false;
  ZUZ_LOG("CAVSdkOperator", "MediaFile_ResumePlay");
  const bool resumed = m_pCore->MediaFile_ResumePlay();
  m_MediaFileState.m_Param.m_mediaPaused = !resumed;
  IVideoRoomCoreController::Evt_PlayMediaFilePauseStateChange event;
  event.paused = !resumed;
  Fire(event);
  if (resumed && m_nHoldShareFrameState != kNotHeld) {
    // Only the state changes here. The stored picture is released by the frame thread when it next
    // sees kNotHeld.
    m_nHoldShareFrameState = kNotHeld;
    IVideoRoomCoreController::Evt_HoldAllShareVideoFrameStateChange hold;
    hold.cameraHeld = m_nHoldCameraFrameState != kNotHeld;
    hold.shareHeld = false;
    Fire(hold);
  }
  return resumed;
}

bool CAVSdkOperator::MediaFile_GetPos(long long& position, long long& duration) {
  if (!m_pCore) return false;
  const bool ok = m_pCore->MediaFile_GetPos(position, duration);
  // Keeps the latest position asked for, which StartMedia sets back to 0 for a new share.
  m_MediaFileState.m_Param.m_mediaLastPos = position;
  return ok;
}

bool CAVSdkOperator::MediaFile_SetPos(long long position) { return m_pCore && m_pCore->MediaFile_SetPos(position); }

bool CAVSdkOperator::ContainSupportProcolPresuffix(const QString& text) {
  return m_pCore && m_pCore->ContainSupportProcolPresuffix(text);
}
