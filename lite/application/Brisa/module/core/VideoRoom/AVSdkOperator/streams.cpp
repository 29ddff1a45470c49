// Renderers of the other users' streams, and what the room says of one's own.

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace {

// A camera that stops this soon after the placeholder ended is the placeholder's stream going.
constexpr quint64 kPlaceholderStreamEndMs = 5000;

QString RenderKey(quint64 uin, IZuzVideoRoom::AVStreamType type) { return QString("%1_%2").arg(uin).arg(int{type}); }

}  // namespace

CGFFrameRender* CAVSdkOperator::BindRemoteRenderFrame(QWidget* widget, quint64 uin, IZuzVideoRoom::AVStreamType type,
                                                      unsigned cornerRadius) {
  if (!m_pCore) return nullptr;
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
  const auto found = m_mapRemoteRender.find(RenderKey(uin, type));
  return found == m_mapRemoteRender.end() ? nullptr : found->second.get();
}

void CAVSdkOperator::OnSelfAVStateChange(Zuz::ZuzUserAVStateEvt event) {
  switch (event) {
    case Zuz::EVENT_ID_HAS_CAMERA_VIDEO:
      m_cameraOpenTick = 0;
      if (m_CameraShareState.isOpenedOrOpening()) m_CameraShareState.SetState(Operator_Opened);
      break;
    case Zuz::EVENT_ID_NO_CAMERA_VIDEO:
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
      m_CameraShareState.SetState(Operator_Stoped);
      break;
    case Zuz::EVENT_ID_HAS_AUDIO:
      ZUZ_ASSERT(m_AccompanyState.isOpenedOrOpening() || m_MicState.isOpenedOrOpening() ||
                 m_MediaFileState.isOpenedOrOpening());
      break;
    default:
      break;
  }
}
