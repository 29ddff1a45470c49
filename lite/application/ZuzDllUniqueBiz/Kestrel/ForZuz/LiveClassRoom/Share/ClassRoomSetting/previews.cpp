// The camera preview, the microphone monitoring, the flashing of a choice label and the capture parameters.

#include "lite/application/Brisa/interfaces/quickly_living.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/ClassRoomSetting/classroom_setting_controller.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

// These keys name stored settings, so their spelling, "gloabl" included, has to stay: under a
// changed key, values already saved would no longer be found.
constexpr char kLoopbackAlwaysOn[] = "int_isAudioLoopBackAlwaysOn";
constexpr char kCaptureParam[] = "gloabl_int_OpenCameraDeviceParam";
constexpr char kShownWhereToChoose[] = "IsTipsUserHowToSelectCamera";
// Counts run from 12 down to 1, giving six red and six plain steps in turn. The first step is
// immediate and 11 gaps of 240 ms follow, so the label is plain for good after about 2.6 s. The
// number is even so that the run starts red.
constexpr int kFlashSteps = 12;
constexpr int kFlashStepMs = 240;
constexpr unsigned kMsgBoxMs = 1800000;

bool LoopbackAlwaysOn() { return BaseLib::Base::IntConfigOr(kLoopbackAlwaysOn, 0, false) != 0; }

}  // namespace

// The row number is what the settings store and what the combo box uses as its index: a stored 3
// means 1920*1080@30fps. Inserting, removing or reordering rows would therefore change the meaning
// of choices already saved. Row 0 is the automatic choice, and the null label ends the table for
// FillCaptureParams.
const ZuzCameraCaptureParam g_capProto[] = {
    {0, 0, 0, "自动选择"},
    {1920, 1080, 60, "1920*1080@60fps"},
    {1920, 1080, 50, "1920*1080@50fps"},
    {1920, 1080, 30, "1920*1080@30fps"},
    {1920, 1080, 25, "1920*1080@25fps"},
    {1280, 960, 60, "1280*960@60fps"},
    {1280, 960, 50, "1280*960@50fps"},
    {1280, 960, 30, "1280*960@30fps"},
    {1280, 960, 25, "1280*960@25fps"},
    {1280, 800, 60, "1280*800@60fps"},
    {1280, 800, 50, "1280*800@50fps"},
    {1280, 800, 30, "1280*800@30fps"},
    {1280, 800, 25, "1280*800@25fps"},
    {1280, 720, 60, "1280*720@60fps"},
    {1280, 720, 50, "1280*720@50fps"},
    {1280, 720, 30, "1280*720@30fps"},
    {1280, 720, 25, "1280*720@25fps"},
    {960, 720, 60, "960*720@60fps"},
    {960, 720, 30, "960*720@30fps"},
    {1080, 720, 30, "1080*720@30fps"},
    {800, 600, 60, "800*600@60fps"},
    {800, 600, 30, "800*600@30fps"},
    {0, 0, 0, nullptr},
};

// This takes the same path as a click, with the same refusals, so calling it while the common
// preview is running closes that preview.
void CUIClassRoomSettingWndController::StartCameraPreview() { OnOpenCameraPreviewClicked(); }

void CUIClassRoomSettingWndController::OnOpenCameraPreviewClicked() {
  if (auto* quick = TryFindController<IQuicklyLivingCoreController>(); quick && quick->IsQuicklyLivingMode())
    return BaseLib::UIUtil::BaseShowToast(tr("当前模式下不支持预览摄像头"));
  auto* room = Room();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideo")) return;
  CAVSdkOperator* av = room->GetSDKOperatorNN();
  if (av->IsPIPStarted_NotCompositedMode() || (room->GetAllShareType() & IVideoRoomCoreController::ST_CAMERA) != 0)
    return Zuz::UIUtil::ShowToast(tr("摄像头已经开启，请在上课页面查看摄像头画面(041-103.4)"));
  // The second condition lets a click through while a preview is running, so that the user can
  // still close it.
  if (av->ExternalCapture_IsEnable() && !av->IsPreviewCamera())
    return Zuz::UIUtil::ShowToast(tr("当前上课中，请在课前预览"));
  StartOrStopCameraPreview(false, false);
}

// `uiOnly` follows a preview that was stopped elsewhere, without asking the room.
void CUIClassRoomSettingWndController::StartOrStopCameraPreview(bool stop, bool uiOnly) {
  auto* room = Room();
  QPointer<QWidget> page;
  GetElementByNameFromHost("Zuz_Setting_AVSettingAV", page);
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideo") || !ZUZ_CHECK_POINTER(m_PreviewCameraBtn) ||
      !ZUZ_CHECK_AS(AssertCheck, page, "ptrTab"))
    return;
  CAVSdkOperator* av = room->GetSDKOperatorNN();
  Zuz::CameraPreviewBizType biz = Zuz::CameraPreview_None;
  const bool previewing = av->IsPreviewCamera(&biz);
  // A preview that the head sticker or the picture-in-picture started belongs to that feature. It
  // is left running even when stop is set; a stop request then returns silently, and a click gets
  // a toast.
  if (previewing && biz == Zuz::CameraPreview_HeadSticker) {
    if (!stop) Zuz::UIUtil::ShowToast(tr("正在使用大头贴功能，无法预览"));
    return;
  }
  if (previewing && biz == Zuz::CameraPreview_ScreenPip) {
    if (!stop) Zuz::UIUtil::ShowToast(tr("正在使用画中画，无法预览"));
    return;
  }
  // The button is a toggle: with stop false, a running common preview is closed and otherwise one
  // is opened. The frame is only hidden, so the next opening can use it again.
  if (stop || previewing) {
    if (!uiOnly) av->StopPreviewCamera();
    m_PreviewCameraBtn->setText(tr("打开预览"));
    if (ZUZ_CHECK_POINTER(m_PreviewCameraFrame)) m_PreviewCameraFrame->hide();
    return;
  }
  // The frame is made on the first opening and belongs to the page. Its top margin is the button's
  // lower edge in page coordinates, measured this once: a button at y 100 with height 30 gives
  // 130.
  if (!m_PreviewCameraFrame) {
    m_PreviewCameraFrame = new QWidget(page);
    m_PreviewCameraFrame->setObjectName("Zuz_Setting_CameraPreviewFrame");
    // Below the button, filling the rest of the page.
    const int top = m_PreviewCameraBtn->mapTo(page, QPoint(0, m_PreviewCameraBtn->height())).y();
    Zuz::UIUtil::Layout::SetDockToTarget(m_PreviewCameraFrame, page, Zuz::UIUtil::Layout::DockFill,
                                         QMargins(0, top, 0, 0));
  }
  // The frame must exist before this call, which receives it as the place to draw. If the start
  // fails, the button text is not changed and the frame is not shown here.
  if (!uiOnly && !av->StartPreviewCamera(m_PreviewCameraFrame, Zuz::CameraPreview_Common, 0, Zuz::RenderMode_Fit))
    return;
  m_PreviewCameraBtn->setText(tr("关闭预览"));
  m_PreviewCameraFrame->show();
  m_PreviewCameraFrame->raise();
}

// Closes the common preview alone and leaves those of other features running. The notice appears
// only after a common preview was found open, so callers need not check first.
void CUIClassRoomSettingWndController::StopCameraPreviewIfOpen(const QString& notice) {
  auto* room = Room();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideo")) return;
  Zuz::CameraPreviewBizType biz = Zuz::CameraPreview_None;
  if (!room->GetSDKOperatorNN()->IsPreviewCamera(&biz) || biz != Zuz::CameraPreview_Common) return;
  StartOrStopCameraPreview(true, false);
  if (!notice.isEmpty()) Zuz::UIUtil::ShowToast(notice);
}

void CUIClassRoomSettingWndController::OnCameraOrPIPOpenStateChange(
    IVideoRoomCoreController::Evt_CameraOrPIPOpenStateChange* event) {
  // Of all state changes, only the closing of a common preview matters here. The capture has
  // already ended, so the call below passes uiOnly and just resets the button and the frame.
  if (!event->preview || event->open || event->previewBizType != Zuz::CameraPreview_Common) return;
  if (QWidget* host = GetHostControl(); host && !host->isVisible()) return;
  StartOrStopCameraPreview(true, true);
}

void CUIClassRoomSettingWndController::OnOpenMicPreview() { StartOrStopMicPreview(false); }

void CUIClassRoomSettingWndController::StartOrStopMicPreview(bool stop) {
  auto* room = Room();
  if (!room) return;
  CAVSdkOperator* av = room->GetSDKOperatorNN();
  // A click while monitoring is on turns it off, so the same button serves both ways; stop forces
  // the off branch whatever the state.
  if (stop || av->Audio_IsLoopbackEnable()) {
    // Monitoring that the user wants always on stays on.
    if (!LoopbackAlwaysOn()) av->Audio_EnableLoopback(false);
  } else if (av->Audio_EnableLoopback(true)) {
    Zuz::UIUtil::ShowToast(IsForTeacherOrMgr() ? tr("你现在可以听到学生听到的声音效果（建议佩戴耳机听）")
                                               : tr("你现在可以听到麦克风声音效果（建议佩戴耳机听）"));
  }
  // The button text is read back from the SDK and not assumed, so it stays right when switching
  // the loopback fails.
  UpdatePreviewMicBtnState();
}

void CUIClassRoomSettingWndController::UpdatePreviewMicBtnState() {
  if (!ZUZ_CHECK_POINTER(m_PreviewMicBtn)) return;
  // With monitoring always on there is nothing to toggle, so the button is disabled and its text
  // is left as it was.
  if (LoopbackAlwaysOn()) return m_PreviewMicBtn->setEnabled(false);
  m_PreviewMicBtn->setEnabled(true);
  auto* room = Room();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideo")) return;
  m_PreviewMicBtn->setText(room->GetSDKOperatorNN()->Audio_IsLoopbackEnable() ? tr("关闭侦听") : tr("打开侦听"));
}

void CUIClassRoomSettingWndController::FlashSelectTips(TipsType type) {
  // One counter serves all three labels, so a request that comes during a flash is dropped, even
  // if it is for another label.
  if (m_flashCount != 0) return;
  m_flashCount = kFlashSteps;
  FlashStep(type);
  BaseLib::Base::SetIntConfig(kShownWhereToChoose, 1, true);
}

// Red on the even counts, plain on the odd, ending plain.
void CUIClassRoomSettingWndController::FlashStep(TipsType type) {
  const char* name = type == TipsType_Speaker ? "Zuz_Setting_SpeakerChose_Label"
                     : type == TipsType_Mic   ? "Zuz_Setting_MicChose_Label"
                                              : "Zuz_Setting_CameraChose_Label";
  // The test below uses the count before the decrement: 12 is red and leaves 11, while 1 is plain
  // and leaves 0, which ends the chain and allows a new flash. A missing label does not stop the
  // countdown, otherwise the counter would stay above 0 and block later flashes.
  const int count = m_flashCount--;
  QPointer<QLabel> tips;
  GetElementByNameFromHost(name, tips);
  if (ZUZ_CHECK_AS(AssertCheck, tips, "ptrTips")) tips->setStyleSheet(count % 2 != 0 ? "" : "QLabel{color:#FF0000;}");
  if (m_flashCount > 0) BaseLib::Base::PostDelayInMainThread(this, kFlashStepMs, [this, type] { FlashStep(type); });
}

void CUIClassRoomSettingWndController::FillCaptureParams() {
  if (!m_captureParamCombo) return;
  // Rows are appended without clearing the combo box, so a second call would list them twice.
  for (const ZuzCameraCaptureParam* row = g_capProto; row->label; ++row) m_captureParamCombo->addItem(tr(row->label));
  m_captureParamCombo->setCurrentIndex(BaseLib::Base::IntConfigOr(kCaptureParam, 0, false));
}

void CUIClassRoomSettingWndController::OnCameraOpenParamSelectChange(int curSel) {
  if (curSel < 0) return ZUZ_REPORT(AssertCheck, "curSel >= 0");
  const int stored = BaseLib::Base::IntConfigOr(kCaptureParam, 0, false);
  // The warning appears only when leaving the automatic choice: 0 to 3 warns, 3 to 5 does not. The
  // box is asynchronous and its answer is not used, so the new value is stored below in either
  // case.
  if (curSel != 0 && stored == 0) {
    Zuz::UIUtil::ShowMsgBoxAsync(GetHostControlRootWnd(),
                                 tr("更改采集参数可能会导致摄像头画面异常，如有异常请设置为自动选择。"), tr("警告"),
                                 CZuzMsgBoxWidget::ZuzMsgBox_IDOK, {}, true, {}, {}, {}, 0, kMsgBoxMs, false);
  }
  BaseLib::Base::SetIntConfig(kCaptureParam, curSel, false);
  if (curSel != stored) Zuz::UIUtil::ShowToast(tr("本次修改将在下次打开摄像头生效"));
}
