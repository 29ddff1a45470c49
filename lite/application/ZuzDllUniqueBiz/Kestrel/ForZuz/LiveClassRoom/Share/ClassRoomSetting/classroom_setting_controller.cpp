/*
 * Sets up the classroom's settings window and governs how it is shown and closed. Listeners are
 * registered when the host frame is created, the device lists are filled just before the first
 * show, and the controls are connected only after it. Closing is turned into hiding through an
 * event filter on the root window, so one instance serves repeated openings, and each opening
 * refreshes the lists. A camera preview is ended when the user becomes the teacher or goes on
 * stage to speak.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/ClassRoomSetting/classroom_setting_controller.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/ui/widgets/animation.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"

namespace {

constexpr int kAudioListDelayMs = 10;

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIClassRoomSettingWndController, IUIClassRoomSettingWndController);

CUIClassRoomSettingWndController::CUIClassRoomSettingWndController(QWidget* host, QObject* parent)
    : CUIClassControllerBase(host, parent) {
  // The host starts hidden, so creating the controller does not by itself put the window on
  // screen; ShowWnd does that.
  if (ZUZ_CHECK_AS(SafePointerCheck, host, "host")) host->hide();
}

IVideoRoomCoreController* CUIClassRoomSettingWndController::Room() const {
  return TryFindController<IVideoRoomCoreController>();
}

void CUIClassRoomSettingWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  Listen<IVideoRoomCoreController::Evt_CameraDeviceChange>([this] { UpdateCameraList(); });
  // The refill is posted and not done inside the event, so it runs after the code that raised the
  // event has returned.
  Listen<IVideoRoomCoreController::Evt_AudioDeviceChange>(
      [this] { BaseLib::Base::PostDelayInMainThread(this, kAudioListDelayMs, [this] { UpdateMicAndSpeakerList(); }); });
  Listen(&CUIClassRoomSettingWndController::OnCameraOrPIPOpenStateChange);
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (ZUZ_CHECK_POINTER(root)) {
    root->HideMinAndMaxButton(false);
    // Without this filter eventFilter never sees the root's show and close events, and closing
    // would not be intercepted.
    root->installEventFilter(this);
  }
  GetElementByNameFromHost("Zuz_Setting_CameraSet_ComboBox", m_selCameraCombo);
  GetElementByNameFromHost("Zuz_Setting_MicSet_ComboBox", m_selMicCombo);
  GetElementByNameFromHost("Zuz_Setting_SpeakerSet_ComboBox", m_selSpeakerCombo);
  // The combo boxes are only looked up above, but this option is bound already here, ahead of the
  // others in OnHostFrameDidShowed.
  BindHighQualityAudio();
  if (root) Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, root, false);
  Listen(&CUIClassRoomSettingWndController::OnHandsUpStateChange);
}

// The lists are filled while their change signals are still unconnected, so the first fill cannot
// be taken for a choice by the user.
void CUIClassRoomSettingWndController::OnHostFrameWillFirstShow() {
  UpdateCameraList();
  UpdateMicAndSpeakerList();
  if (QWidget* root = GetHostControlRootWnd()) Zuz::UIUtil::SetNativeWindowTopMost(root, true);
}

// Connects the controls to their slots, once the lists hold their first content. A control that is
// not found is passed over and the rest still work.
void CUIClassRoomSettingWndController::OnHostFrameDidShowed() {
  if (m_selCameraCombo)
    ZUZ_CHECK(connect(m_selCameraCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                      &CUIClassRoomSettingWndController::OnCameraSelectChange));
  if (m_selMicCombo)
    ZUZ_CHECK(connect(m_selMicCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                      &CUIClassRoomSettingWndController::OnMicSelectChange));
  if (m_selSpeakerCombo)
    ZUZ_CHECK(connect(m_selSpeakerCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                      &CUIClassRoomSettingWndController::OnSpeakerSelectChange));
  if (GetElementByNameFromHost("Zuz_Setting_OpenCameraPreview_Button ZuzSmallBtn", m_PreviewCameraBtn))
    ZUZ_CHECK(connect(m_PreviewCameraBtn, &QPushButton::clicked, this,
                      &CUIClassRoomSettingWndController::OnOpenCameraPreviewClicked));
  if (GetElementByNameFromHost("Zuz_Setting_OpenMicPreview_Button ZuzSmallBtn", m_PreviewMicBtn))
    ZUZ_CHECK(
        connect(m_PreviewMicBtn, &QPushButton::clicked, this, &CUIClassRoomSettingWndController::OnOpenMicPreview));
  BindOptions();
  FillCaptureParams();
}

// Closing only hides the window, and ends what it previews.
bool CUIClassRoomSettingWndController::eventFilter(QObject* watched, QEvent* event) {
  // Events of other watched objects pass through untouched.
  if (watched != GetHostControlRootWnd()) return false;
  if (event->type() == QEvent::Show) {
    if (!Room()) ZUZ_FAULT();
    // Devices may have changed while the window was hidden, so each show reads them again. The
    // event itself goes on to the window, since false is returned below.
    UpdateAllLists();
  } else if (event->type() == QEvent::Close) {
    // Both halves are needed: ignoring the event tells Qt that the close was refused, and
    // returning true keeps the window from handling the event itself and accepting it.
    event->ignore();
    static_cast<QWidget*>(watched)->hide();
    StartOrStopCameraPreview(true, false);
    // The microphone preview is stopped only while loopback is on, whereas the camera preview is
    // told to stop regardless.
    if (auto* room = Room(); room && room->GetSDKOperatorNN()->Audio_IsLoopbackEnable()) StartOrStopMicPreview(true);
    return true;
  }
  return false;
}

void CUIClassRoomSettingWndController::ShowWnd(int /*page*/) {
  QWidget* host = GetHostControl();
  ZUZ_REQUIRE(host);
  QWidget* root = GetHostControlRootWnd();
  ZUZ_REQUIRE(root);
  // The window is centred before it is shown, so it does not appear elsewhere first and then jump.
  if (const QScreen* screen = root->screen() ? root->screen() : QGuiApplication::primaryScreen())
    root->move(screen->availableGeometry().center() - root->rect().center());
  root->showNormal();
  root->raise();
  Zuz::UIUtil::AnimateSlidShowFrame(root, true, true, true);
}

// Shows and at once hides the host's parent, near the screen's corner, so that the work of a first
// show is done ahead of time. It acts on the direct parent, unlike ShowWnd, which works on the
// root.
void CUIClassRoomSettingWndController::PreLoadWnd() {
  QWidget* host = GetHostControl();
  QWidget* parent = host ? host->parentWidget() : nullptr;
  if (!parent) return ZUZ_REPORT(AssertCheck, "GetHostControl() && GetHostControl()->parentWidget()");
  parent->move(-200, -200);
  parent->showNormal();
  parent->hide();
}

// Reports that there are no parameters to use and leaves the three arguments unchanged, so a
// caller must test the result before reading them.
bool CUIClassRoomSettingWndController::GetCameraOpenParam(unsigned&, unsigned&, unsigned&) { return false; }

// Another person becoming the teacher leaves the preview alone.
void CUIClassRoomSettingWndController::OnClassRoomTeacherChange(unsigned long long teacher) {
  if (teacher == Zuz::Core::GetSelfTinyID()) StopCameraPreviewIfOpen("当前上课中，已为您关闭摄像头预览");
}

void CUIClassRoomSettingWndController::OnHandsUpStateChange(
    IHandsUpV2CoreController::Evt_ZuzUserHandsUpV2StateChange* event) {
  for (const auto& change : event->changes) {
    // One event can carry changes of several users; only the user's own move to speaking matters
    // here.
    if (change.isSelf && change.state == zuz_handup::UHS_SPEAKING)
      StopCameraPreviewIfOpen("当前视频举手上台中，已为您关闭摄像头预览");
  }
}
