// Renderers of the other users' streams, and what the room says of one's own.

#include <ctime>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace {

// A camera that stops this soon after the placeholder ended is the placeholder's stream going.
constexpr quint64 kPlaceholderStreamEndMs = 5000;

// User 12345 with a type of value 2 gives "12345_2". The underscore keeps user 1 with type 23
// apart from user 12 with type 3.
QString RenderKey(quint64 uin, IZuzVideoRoom::AVStreamType type) { return QString("%1_%2").arg(uin).arg(int{type}); }

}  // namespace

// Each pair of user and stream type has one renderer. Binding it again moves the same object to
// the new widget, so pointers returned earlier stay valid. The map owns the renderer; callers must
// not delete it.
CGFFrameRender* CAVSdkOperator::BindRemoteRenderFrame(QWidget* widget, quint64 uin, IZuzVideoRoom::AVStreamType type,
                                                      unsigned cornerRadius) {
  if (!m_pCore) return nullptr;
  // The lookup inserts an empty entry for a new key, and the next line fills it through this
  // reference.
  std::unique_ptr<CGFFrameRender>& render = m_mapRemoteRender[RenderKey(uin, type)];
  if (!render) render = std::make_unique<CGFFrameRender>();
  render->SetFrame(widget, false, m_pHost, cornerRadius, uin);
  m_pCore->BindRender(render.get(), uin, type);
  ZUZ_INFO("BindRemotrRender: widget：{} uid:{} type:{} render:{}", static_cast<const void*>(widget), uin, int{type},
           static_cast<const void*>(render.get()));
  return render.get();
}

CGFFrameRender* CAVSdkOperator::GetRemoteRender(quint64 uin, IZuzVideoRoom::AVStreamType type) {
  if (!m_pCore) return nullptr;
  // Uses find, not the index operator, so that asking for a stream that was never bound leaves no
  // empty entry in the map.
  const auto found = m_mapRemoteRender.find(RenderKey(uin, type));
  return found == m_mapRemoteRender.end() ? nullptr : found->second.get();
}

// Turns the room's reports on one's own streams into operator states. A report that a stream has
// started confirms an open; the loss of a screen or media stream that still counts as open starts
// a recovery.
void CAVSdkOperator::OnSelfAVStateChange(Zuz::ZuzUserAVStateEvt event) {
  switch (event) {
    case Zuz::EVENT_ID_HAS_CAMERA_VIDEO:
      m_cameraOpenTick = 0;
      // A late report that arrives after the camera was stopped must not turn the state back to
      // opened.
      if (m_CameraShareState.isOpenedOrOpening()) m_CameraShareState.SetState(Operator_Opened);
      break;
    case Zuz::EVENT_ID_NO_CAMERA_VIDEO:
      // If external capture was disabled at tick 100000, a loss at 103000 is 3000 ms later and
      // stays silent, while one at 105000 passes this test. The camera must also count as opened,
      // and external capture must not be running.
      if (Util::Time::GetTickCount64() - m_externalCaptureDisableTick >= kPlaceholderStreamEndMs &&
          m_CameraShareState.isOpened() && !(m_pCore && m_pCore->isEnableExternalCapture())) {
        if (ZUZ_CHECK_POINTER(m_pCore)) m_pCore->EmbCh_SendPIPState(Zuz::Core::GetSelfTinyID(), false);
        const CameraShareParam& camera = m_CameraShareState.m_Param;
        IVideoRoomCoreController::Evt_CameraOrPIPOpenStateChange change;
        change.pip = camera.m_cameraIsPip;
        change.switching = m_isSwitchingCamera;
        change.previewBizType = camera.m_cameraPreviewBizType;
        Fire(change);
      }
      // Done for every loss of camera video, including those for which no event was fired.
      m_CameraShareState.SetState(Operator_Stoped);
      break;
    case Zuz::EVENT_ID_HAS_SCREEN_VIDEO: {
      ZUZ_ASSERT(m_ScreenShareState.isOpenedOrOpening());
      const ScreenAndWndShareParam& share = m_ScreenShareState.m_Param;
      // Confirmed only if the parameters name a window or a non-null rectangle; otherwise the
      // state stays as it was.
      if (share.m_hWndShare.handle || !share.m_screenRect.isNull()) m_ScreenShareState.SetState(Operator_Opened);
      break;
    }
    case Zuz::EVENT_ID_NO_SCREEN_VIDEO:
      // A share that has already left the opened state, as in a stop under way, is not restarted.
      if (m_ScreenShareState.isOpened()) RecoverScreenShare();
      break;
    case Zuz::EVENT_ID_HAS_MEDIA_VIDEO:
      ZUZ_ASSERT(m_MediaFileState.isOpenedOrOpening());
      if (!m_MediaFileState.m_Param.m_mediaFilePath.isEmpty()) {
        m_MediaFileState.SetState(Operator_Opened);
        // Accompaniment gives way once the file's video is really being sent.
        if (m_AccompanyState.isOpenedOrOpening()) StopAccompany();
      }
      break;
    case Zuz::EVENT_ID_NO_MEDIA_VIDEO:
      if (m_MediaFileState.isOpened() && !m_MediaFileState.m_Param.m_mediaFilePath.isEmpty()) {
        RecoverMediaShare();
        // With the state reset here, the later isOpened() check in RecoverMediaShare can succeed
        // only if the file was opened anew.
        m_MediaFileState.SetState(Operator_Stoped);
      }
      break;
    case Zuz::EVENT_ID_HAS_AUDIO:
      ZUZ_ASSERT(m_AccompanyState.isOpenedOrOpening() || m_MicState.isOpenedOrOpening() ||
                 m_MediaFileState.isOpenedOrOpening());
      break;
    default:
      break;
  }
}

// The share stopped sending while it counts as open: it is stopped, and started again a second later with its last
// parameters. Main thread.
void CAVSdkOperator::RecoverScreenShare() {
  ZUZ_INFO("[AVOP] 异常的NO_SCREEN_VIDEO事件，尝试重新开启屏幕分享 -> 先关闭");
  PauseWindowShareOrScreenShare();
  // A non-zero stamp means a recovery is already under way. A further loss then only pauses the
  // share again and posts no second chain of timers.
  if (m_ScreenShareState.m_RecoverStamp != 0) return;
  const unsigned stamp = static_cast<unsigned>(std::time(nullptr));
  m_ScreenShareState.m_RecoverStamp = stamp;
  Toast("屏幕分享中断，正在尝试恢复");
  Post(kScreenRecoverDelayMs, [this, stamp] {
    // The stamp ties this timer to its own recovery. If the field has been cleared or replaced
    // meanwhile, the restart is dropped.
    if (m_ScreenShareState.m_RecoverStamp != stamp) return;
    ZUZ_INFO("[AVOP] 异常的NO_SCREEN_VIDEO事件，尝试重新开启屏幕分享 -> 打开");
    // Passes a temporary copy, so the restart can rewrite m_Param without changing its own
    // argument.
    StartScreenShareAgain(ScreenAndWndShareParam(m_ScreenShareState.m_Param));
    Post(kScreenRecoverCheckMs, [this, stamp] {
      // Checked kScreenRecoverCheckMs after the restart, not after the loss. Only here does this
      // recovery report the lost stream to the room's listeners; one that succeeded in time fires
      // no such event.
      if (m_ScreenShareState.m_RecoverStamp == stamp && !m_ScreenShareState.isOpened()) {
        ZUZ_INFO("[AVOP] 异常的NO_SCREEN_VIDEO事件，尝试重新开启屏幕分享 -> 超时了!! 失败告终");
        IVideoRoomCoreController::Evt_AVStateChange state;
        state.uin = Zuz::Core::GetSelfTinyID();
        state.state = Zuz::EVENT_ID_NO_SCREEN_VIDEO;
        state.shareTypes = m_pHost->GetAllShareType();
        Fire(state);
        Toast("屏幕分享中断，恢复失败，请重新发起分享");
      }
      // Cleared after success and failure alike, since a stamp left behind would block the
      // recovery of any later loss.
      m_ScreenShareState.m_RecoverStamp = 0;
    });
  });
}

// The file stopped sending while it counts as open: it is stopped, and started again a second later. Main thread.
void CAVSdkOperator::RecoverMediaShare() {
  ZUZ_INFO("[AVOP] 异常的NO_MEDIA_VIDEO事件，尝试重新开启播片 -> 先关闭");
  PauseMediaShare();
  // Same guard as for the screen share, but with the media state's own stamp, so both recoveries
  // can run side by side.
  if (m_MediaFileState.m_RecoverStamp != 0) return;
  const unsigned stamp = static_cast<unsigned>(std::time(nullptr));
  m_MediaFileState.m_RecoverStamp = stamp;
  Toast("播放视频分享中断，正在尝试恢复");
  Post(kScreenRecoverDelayMs, [this, stamp] {
    if (m_MediaFileState.m_RecoverStamp != stamp) return;
    ZUZ_INFO("[AVOP] 异常的NO_MEDIA_VIDEO事件，尝试重新开启播片 -> 打开");
    // The copy keeps the path and the widget unchanged during the call, even if StartMediaShare
    // replaces m_Param.
    const MediaFileShareParam share = m_MediaFileState.m_Param;
    StartMediaShare(share.m_mediaFilePath, share.m_mediaRenderWidget);
    Post(kScreenRecoverCheckMs, [this, stamp] {
      // The failure is reported only if this recovery is still the current one and the file has
      // not reached the opened state.
      if (m_MediaFileState.m_RecoverStamp == stamp && !m_MediaFileState.isOpened()) {
        ZUZ_INFO("[AVOP] 异常的NO_MEDIA_VIDEO事件，尝试重新开启播片 -> 超时了!! 失败告终");
        IVideoRoomCoreController::Evt_AVStateChange state;
        state.uin = Zuz::Core::GetSelfTinyID();
        state.state = Zuz::EVENT_ID_NO_MEDIA_VIDEO;
        state.shareTypes = m_pHost->GetAllShareType();
        Fire(state);
        Toast("播放视频分享中断，恢复失败，请重新发起分享");
      }
      m_MediaFileState.m_RecoverStamp = 0;
    });
  });
}
