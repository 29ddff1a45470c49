/*
 * Runs the teacher's camera share as a small state machine held in one sharing type. The start
 * methods first clear away other uses of the camera, one obstacle per round, and post themselves
 * again until the way is free. Events from the video room then confirm the picture or report its
 * loss or a failed opening, and the operator frame is hidden or shown to match. Tab switches pause
 * and resume by that same type, which a pause leaves in place and StopShare resets to none. A
 * phone can take the local camera's place through the device callback.
 */
#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/camera_share_tab.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_settings.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using Room = IVideoRoomCoreController;
using Tabs = IUIClassRoomTabControllerForTeacher;

constexpr int kCameraTab = Tabs::TabCameraShare;
constexpr int kButtonLockMs = 2000;
// The waits add up when several obstacles are present, because a retry runs the whole start method
// again. A preview that needs one round and an external capture that needs another put the camera
// start off by 1500 + 1000 = 2500 ms.
constexpr int kRetryAfterClosingMs = 1500;
constexpr int kRetryAfterPlaceholderMs = 1000;
constexpr int kResumeAfterSwitchMs = 500;
constexpr int kOpenFailureToastMs = 200;
constexpr unsigned kCameraSizeValue = 0;

// These two values are compared with the state of an Evt_AVStateChange; other states are ignored
// by this page.
constexpr int kHasCameraVideo = 3;
constexpr int kNoCameraVideo = 4;

// The class name is the translation context, so it has to match the context in the translation
// files. Qt returns the source text when it finds no translation.
QString Tr(const char* text) { return QCoreApplication::translate("CUIClassRoomCameraShareTabPageController", text); }

}  // namespace

// How a phone connects as a camera and feeds its frames; nothing in the client calls it yet.
class IPhoneCameraDeviceCallback {
 public:
  virtual void OnConnectStateChange(bool connected) = 0;
  virtual void OnUserCancel() = 0;
  virtual void OnRecvStreamData(void* data, int width, int height, int frameType, int streamType) = 0;

 protected:
  // Protected and not virtual: a holder of this interface cannot delete the object through it, so
  // ownership stays elsewhere.
  ~IPhoneCameraDeviceCallback() = default;
};

// Page 3 of the teacher's tabs: the own camera as the class video's only picture. It pauses the share when the tab is
// left, starts it again when the tab comes back, and stops it on the toolbar's exit button.
class CUIClassRoomCameraShareTabPageController : public CUIClassControllerBase,
                                                 public IUIClassRoomCameraShareTabPageController,
                                                 public IPhoneCameraDeviceCallback {
 public:
  // The values are those of the SharingCamera_ constants. OnTeacherTabSwitch tests for a known
  // type with a range from None to Other, so a new type has to lie between these two or that test
  // must change.
  enum SharingType : int {
    SharingCameraType_None = SharingCamera_None,
    SharingCameraType_Camera = SharingCamera_Local,
    SharingCameraType_iPhone = SharingCamera_Phone,
    SharingCameraType_Other = SharingCamera_External,
  };

  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameWillFirstShow() override;
  void StartShare() override { StartShareByCamera(); }
  void StopShare() override;
  void OnConnectStateChange(bool connected) override {
    if (connected) {
      StartShareByiPhone();
    } else {
      StopShare();
    }
  }
  void OnUserCancel() override {}
  void OnRecvStreamData(void*, int, int, int, int) override { ZUZ_REPORT(AssertCheck, "0"); }

 private:
  void StartShareByCamera();
  void StartShareByiPhone();
  void PauseShareByCamera();
  void RestorUI();
  void UpdateCameraDeviceNameLabel();
  void UpdateSharingCameraType(SharingType type);
  // Runs the given start method again after the delay. The method repeats all its checks then,
  // since the tab, the room or the camera may have changed during the wait.
  void RetryLater(int delayMs, void (CUIClassRoomCameraShareTabPageController::*start)());

  void OnTeacherTabSwitch(const Tabs::Evt_OnTabSwitch& event);
  void OnAVStateChange(const Room::Evt_AVStateChange& event);
  void OnCameraOrPIPOpenStateChange(const Room::Evt_CameraOrPIPOpenStateChange& event);
  void OnTeacherToolbarBtnClicked(IUITopTeacherToolbarControlle::Evt_ExitCurrentShareClicked& event);
  void OnOwnCameraVideo(const Room::Evt_AVStateChange& event);
  void OnOwnCameraVideoGone(const Room::Evt_AVStateChange& event);
  // Without a tab controller this answers false, whereas the start methods go ahead in that case
  // and refuse only when a different tab is known to be current.
  bool OnCameraTab() {
    auto* tabs = TryFindController<Tabs>();
    return tabs && tabs->GetCurrentTab() == kCameraTab;
  }
  // Null when there is no room controller, so callers test the result before using it.
  CAVSdkOperator* Operator() {
    auto* room = TryFindController<Room>();
    return room ? room->GetSDKOperatorNN() : nullptr;
  }

  // What is shared or is to be resumed, not proof of a running picture: it is set before the
  // camera starts and survives a pause. Changes go through UpdateSharingCameraType, which logs
  // them.
  SharingType m_eShareingCameraType = SharingCameraType_None;
  QPointer<QAbstractButton> m_OpenCameraBtn;
  // Hidden while a picture is shown and brought back by RestorUI. As a QPointer it turns null if
  // the host destroys the widget, hence the checks before each use.
  QPointer<QWidget> m_OperatorFrame;
  QPointer<QLabel> m_pCameraDeviceNameLabel;
};

ZUZ_REGISTER_CONTROLLER(CUIClassRoomCameraShareTabPageController, IUIClassRoomCameraShareTabPageController);

void CUIClassRoomCameraShareTabPageController::OnHostFrameWillFirstShow() {
  if (GetElementByNameFromHost("CT_IUIClassShareBigBtnControllerForTeacher_OpenCameraBtn", m_OpenCameraBtn)) {
    ZUZ_CHECK_AS(FaultCheck, connect(m_OpenCameraBtn, &QAbstractButton::clicked, this, [this] { StartShare(); }),
                 "connection");
  }
  GetElementByNameFromHost("OperatorFrame", m_OperatorFrame);
  QPointer<QAbstractButton> select;
  if (GetElementByNameFromHost("SelectCameraBtn ZuzTextOnlyButton", select)) {
    ZUZ_CHECK_AS(FaultCheck,
                 connect(select, &QAbstractButton::clicked, this,
                         [this] {
                           auto* settings = TryFindController<IUIClassRoomSettingWndController>();
                           if (!ZUZ_CHECK_AS(SafePointerCheck, settings, "pSetting")) return;
                           settings->ShowWnd(0);
                           settings->FlashSelectTips(IUIClassRoomSettingWndController::TipsType_Camera);
                         }),
                 "connection");
  }
  GetElementByNameFromHost("CameraDeviceNameLabel", m_pCameraDeviceNameLabel);
  UpdateCameraDeviceNameLabel();

  Listen(&CUIClassRoomCameraShareTabPageController::OnTeacherTabSwitch);
  Listen(&CUIClassRoomCameraShareTabPageController::OnAVStateChange);
  Listen(&CUIClassRoomCameraShareTabPageController::OnCameraOrPIPOpenStateChange);
  Listen<Room::Evt_CameraSelChange>([this] { UpdateCameraDeviceNameLabel(); });
  Listen<Room::Evt_CameraDeviceChange>([this] { UpdateCameraDeviceNameLabel(); });
  Listen(&CUIClassRoomCameraShareTabPageController::OnTeacherToolbarBtnClicked);
  // The camera share ends with the class; it would otherwise stay open into the next.
  Listen<IUIClassRoomController::Evt_RequestClassOverOK>([this] {
    // StopShare raises a fault when the type is none, so a class that ends without a camera share
    // must not reach it.
    if (m_eShareingCameraType != SharingCameraType_None) StopShare();
  });
}

void CUIClassRoomCameraShareTabPageController::UpdateCameraDeviceNameLabel() {
  CAVSdkOperator* op = Operator();
  if (!ZUZ_CHECK_AS(RequireCheck, op, "pVideoCT")) return;
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_pCameraDeviceNameLabel, "m_pCameraDeviceNameLabel")) return;
  // The name is the device's own and is shown as it stands.
  m_pCameraDeviceNameLabel->setTextFormat(Qt::PlainText);
  m_pCameraDeviceNameLabel->setText(" 当前摄像头: " + op->GetSelectedCameraName());
}

void CUIClassRoomCameraShareTabPageController::UpdateSharingCameraType(SharingType type) {
  ZUZ_INFO("SharingCameraType = {}", int{type});
  m_eShareingCameraType = type;
}

void CUIClassRoomCameraShareTabPageController::RetryLater(int delayMs,
                                                          void (CUIClassRoomCameraShareTabPageController::*start)()) {
  // The page is the receiver of the posted call, so a retry does not run on a destroyed page.
  // Leaving the tab does not cancel a pending retry; the tab check at the top of the start method
  // turns it away.
  BaseLib::Base::PostDelayInMainThread(this, delayMs, [this, start] { (this->*start)(); });
}

void CUIClassRoomCameraShareTabPageController::StartShareByCamera() {
  if (auto* tabs = TryFindController<Tabs>(); tabs && tabs->GetCurrentTab() != kCameraTab) return ZUZ_FAULT();
  // The 2000 ms lock is longer than the longest retry wait of 1500 ms, and each retry renews it,
  // so a click cannot begin a second chain of retries beside the first.
  Zuz::UIUtil::DisableAndEnableFrame(this, m_OpenCameraBtn, kButtonLockMs, false);
  auto* room = TryFindController<Room>();
  // With no room there is nothing to start yet. Recording the type still matters, because the next
  // return to this tab finds it and tries again.
  if (!room) return UpdateSharingCameraType(SharingCameraType_Camera);
  CAVSdkOperator* op = room->GetSDKOperatorNN();
  if (op->IsScreenPipCameraPreviewing()) {
    Zuz::UIUtil::ShowToast(Tr("正在关闭大头贴，为您开启摄像头。"));
    op->StopPreviewCamera();
    return RetryLater(kRetryAfterClosingMs, &CUIClassRoomCameraShareTabPageController::StartShareByCamera);
  }
  if (op->IsPIPStarted_NotCompositedMode()) {
    // The type goes to none before the picture is closed. With the camera type still set,
    // OnOwnCameraVideoGone could take the closing for an interrupted share, show its toast and
    // call StopShare in the middle of the restart.
    UpdateSharingCameraType(SharingCameraType_None);
    Zuz::UIUtil::ShowToast(Tr("正在关闭画中画，为您开启摄像头。"));
    op->PauseCameraShare(true);
    return RetryLater(kRetryAfterClosingMs, &CUIClassRoomCameraShareTabPageController::StartShareByCamera);
  }
  if (op->IsPreviewCamera()) {
    UpdateSharingCameraType(SharingCameraType_None);
    Zuz::UIUtil::ShowToast(Tr("请稍候，正在为您开启摄像头。"));
    op->StopPreviewCamera();
    return RetryLater(kRetryAfterClosingMs, &CUIClassRoomCameraShareTabPageController::StartShareByCamera);
  }
  // External capture has to end before the camera opens. This branch waits 1000 ms rather than
  // 1500 and tells the teacher nothing, only the log.
  if (op->ExternalCapture_IsEnable()) {
    UpdateSharingCameraType(SharingCameraType_None);
    room->StopPushVideoWhenNoAudioOrHasVideo();
    ZUZ_INFO("先停止ExternalCapture再开摄像头");
    return RetryLater(kRetryAfterPlaceholderMs, &CUIClassRoomCameraShareTabPageController::StartShareByCamera);
  }
  // Set before the start call, so that a state event caused by it already finds the camera type.
  // With none, OnOwnCameraVideo would treat the picture as a camera this page did not start and
  // stop it.
  UpdateSharingCameraType(SharingCameraType_Camera);
  op->StartCameraShare(GetHostControl(), false, SharingCamera_Local,
                       CAVSdkOperator::CameraBizScene_CameraShareForTeahcer, kCameraSizeValue, Zuz::RenderMode_Fit);
}

void CUIClassRoomCameraShareTabPageController::StartShareByiPhone() {
  if (auto* tabs = TryFindController<Tabs>(); tabs && tabs->GetCurrentTab() != kCameraTab)
    return ZUZ_REPORT(AssertCheck, "0");
  CAVSdkOperator* op = Operator();
  if (!op) return UpdateSharingCameraType(SharingCameraType_iPhone);
  if (op->IsPIPStarted_NotCompositedMode()) {
    UpdateSharingCameraType(SharingCameraType_None);
    Zuz::UIUtil::ShowToast("正在关闭画中画，为您开启摄像头。");
    op->PauseCameraShare(true);
    return RetryLater(kRetryAfterClosingMs, &CUIClassRoomCameraShareTabPageController::StartShareByiPhone);
  }
  UpdateSharingCameraType(SharingCameraType_iPhone);
  // The operator frame is hidden here, and only after a successful start, because OnOwnCameraVideo
  // returns early for the phone type and would not hide it.
  if (op->CameraByRGBData_Start(GetHostControl(), SharingCamera_Phone) &&
      ZUZ_CHECK_AS(SafePointerCheck, m_OperatorFrame, "m_OperatorFrame")) {
    m_OperatorFrame->hide();
  }
}

void CUIClassRoomCameraShareTabPageController::PauseShareByCamera() {
  if (CAVSdkOperator* op = Operator()) op->PauseCameraShare(false);
}

// Stops by the current type, then restores the page, and resets the type last. The reset also
// keeps a later return to the tab from resuming the share.
void CUIClassRoomCameraShareTabPageController::StopShare() {
  switch (m_eShareingCameraType) {
    case SharingCameraType_Other:
      ZUZ_FAULT();
      break;
    case SharingCameraType_iPhone:
      if (CAVSdkOperator* op = Operator(); ZUZ_CHECK_AS(SafePointerCheck, op, "pVideoCT")) op->CameraByRGBData_Stop();
      break;
    // None raises a fault but still falls through to the room's stop call. OnOwnCameraVideo relies
    // on this to close a camera that runs without a type.
    case SharingCameraType_None:
      ZUZ_FAULT();
      [[fallthrough]];
    case SharingCameraType_Camera:
      if (auto* room = TryFindController<Room>(); ZUZ_CHECK_AS(SafePointerCheck, room, "pVideoCT"))
        room->StopShare(Room::ST_CAMERA);
      break;
  }
  RestorUI();
  UpdateSharingCameraType(SharingCameraType_None);
}

// Changes only the page and tells listeners; the type is left alone. OnOwnCameraVideoGone can
// therefore use it for a paused share that is to resume later.
void CUIClassRoomCameraShareTabPageController::RestorUI() {
  if (ZUZ_CHECK_AS(SafePointerCheck, m_OperatorFrame, "m_OperatorFrame")) m_OperatorFrame->show();
  FireEvent(Evt_OnCameraShareStateChange{});
}

void CUIClassRoomCameraShareTabPageController::OnAVStateChange(const Room::Evt_AVStateChange& event) {
  if (event.uin != Zuz::Core::GetSelfTinyID()) return;
  if (event.state == kHasCameraVideo) return OnOwnCameraVideo(event);
  if (event.state == kNoCameraVideo) return OnOwnCameraVideoGone(event);
}

void CUIClassRoomCameraShareTabPageController::OnOwnCameraVideo(const Room::Evt_AVStateChange& event) {
  // The share types are a bit mask, so the camera bit is tested on its own and other shares may be
  // set beside it.
  const bool cameraShared = event.shareTypes & Room::ST_CAMERA;
  if (!OnCameraTab()) {
    // A camera share of this page that runs on another tab was not paused in time.
    if (cameraShared && m_eShareingCameraType == SharingCameraType_Camera) {
      Zuz::UIUtil::ShowToast("摄像头分享切走，正在关闭摄像头");
      StopShare();
    }
    return;
  }
  if (!cameraShared) return;
  switch (m_eShareingCameraType) {
    case SharingCameraType_iPhone:
    case SharingCameraType_Other:
      return;
    case SharingCameraType_Camera:
      if (m_OperatorFrame) m_OperatorFrame->hide();
      FireEvent(Evt_OnCameraShareStateChange{});
      return;
    case SharingCameraType_None:
      // A camera that this page did not start shows on its tab.
      ZUZ_REPORT(AssertCheck, "0");
      StopShare();
      return;
  }
}

void CUIClassRoomCameraShareTabPageController::OnOwnCameraVideoGone(const Room::Evt_AVStateChange& event) {
  auto* room = TryFindController<Room>();
  switch (m_eShareingCameraType) {
    case SharingCameraType_Other:
      return;
    case SharingCameraType_iPhone:
      if (ZUZ_CHECK_AS(SafePointerCheck, room, "pVideoCT")) room->GetSDKOperatorNN()->CameraByRGBData_Stop();
      return;
    case SharingCameraType_Camera:
      // The loss counts as an interruption only if external capture was not just disabled, no
      // camera switch is under way and the room still lists a camera share. Otherwise the picture
      // went away as a side effect of a wanted change, and the share must not be stopped.
      if (room && !room->GetSDKOperatorNN()->ExternalCapture_IsJustDisable() &&
          !room->GetSDKOperatorNN()->IsSwitchingCamera() && (room->GetAllShareType() & Room::ST_CAMERA)) {
        // A camera that drops out soon after a tab switch is the switch's doing, not an interruption.
        if (auto* tabs = TryFindController<Tabs>();
            tabs && tabs->GetCurrentTab() == kCameraTab && !tabs->IsTabJustSwitch()) {
          Zuz::UIUtil::ShowToast("摄像头分享中断, 请重新发起分享");
          StopShare();
        }
      }
      // This looks at the event's own mask, not the room's present one. After a pause it brings
      // the operator frame back while the type stays camera, so the resume still works.
      if (!(event.shareTypes & Room::ST_CAMERA)) RestorUI();
      return;
    case SharingCameraType_None:
      if (room && !room->GetSDKOperatorNN()->ExternalCapture_IsJustDisable()) ZUZ_REPORT(AssertCheck, "0");
      return;
  }
}

void CUIClassRoomCameraShareTabPageController::OnCameraOrPIPOpenStateChange(
    const Room::Evt_CameraOrPIPOpenStateChange& event) {
  // Only a report with picture-in-picture, preview and camera all off can mean a failed opening,
  // and then only with a nonzero code. A normal close with code 0 ends at the next check without a
  // toast.
  if (event.pip || event.preview || event.open) return;
  if (m_eShareingCameraType != SharingCameraType_Camera || event.code == 0) return;
  BaseLib::Base::PostDelayInMainThread(this, kOpenFailureToastMs, [this] {
    Zuz::UIUtil::ShowToast("摄像头打开失败, 请重新发起分享");
    StopShare();
  });
}

void CUIClassRoomCameraShareTabPageController::OnTeacherTabSwitch(const Tabs::Evt_OnTabSwitch& event) {
  const bool known =
      m_eShareingCameraType >= SharingCameraType_None && m_eShareingCameraType <= SharingCameraType_Other;
  if (event.newTab == kCameraTab) {
    if (m_eShareingCameraType == SharingCameraType_Camera) {
      // The delayed start goes through the full StartShareByCamera, so anything that took the
      // camera while another tab was open is closed first.
      RetryLater(kResumeAfterSwitchMs, &CUIClassRoomCameraShareTabPageController::StartShareByCamera);
    } else if (m_eShareingCameraType == SharingCameraType_iPhone || m_eShareingCameraType == SharingCameraType_Other) {
      ZUZ_FAULT();
    } else if (!known) {
      ZUZ_REPORT(AssertCheck, "m_eShareingCameraType == SharingCameraType_None");
    }
    return;
  }
  // A switch between two other tabs, neither of them this page, must not pause anything.
  if (event.oldTab != kCameraTab) return;
  // The type stays, so that coming back starts the camera again.
  if (m_eShareingCameraType == SharingCameraType_Camera) {
    PauseShareByCamera();
  } else if (m_eShareingCameraType == SharingCameraType_Other) {
    ZUZ_FAULT();
  } else if (!known) {
    ZUZ_REPORT(AssertCheck, "m_eShareingCameraType == SharingCameraType_None");
  }
}

void CUIClassRoomCameraShareTabPageController::OnTeacherToolbarBtnClicked(
    IUITopTeacherToolbarControlle::Evt_ExitCurrentShareClicked& event) {
  if (event.nCurrentTab != kCameraTab) return;
  // The event arrives by non-const reference, so the sender can see this mark once the handlers
  // have run. It is set only for this page's tab.
  event.bHandled = true;
  StopShare();
}
