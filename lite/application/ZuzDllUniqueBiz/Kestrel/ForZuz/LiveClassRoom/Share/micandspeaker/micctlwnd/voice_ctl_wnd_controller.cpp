/*
 * Runs the speaker's pop-up window: a volume slider, an on/off switch and the name of the selected
 * playback device. Outside quick-living mode the operator's player holds the truth, and
 * UpdateControl copies its volume and state into the widgets. In quick-living mode the slider and
 * the switch hold it themselves, and changes go out as Evt_VolumeChange with a volume from 0 to 1.
 * Unlike a display-only slider, this one applies each change of its value, so setting it from code
 * also reaches the player or the page.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSlider>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/quickly_living.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/micctlwnd/popup_placement.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_settings.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/mic_and_speaker.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kFullVolume = 100;
// Stands in for the slider's value when the speaker is opened in quick-living mode and the slider
// is missing, which gives the page 0.5.
constexpr int kVolumeWithoutSlider = 50;
constexpr int kOpenAfterEntryMs = 1000;

QString Tr(const char* text) { return QCoreApplication::translate("CUIVoiceCtlWndController", text); }

}  // namespace

// In quick-living mode the class's sound plays in the page's player, which takes this window's volume as an event;
// the playback device is still opened and closed here.
class CUIVoiceCtlWndController : public CUIClassControllerBase, public IUIVoiceCtlWndController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

  void OpenSpeaker(bool open) override;
  // Answers from the switch, not from the device; without the switch the speaker counts as closed.
  bool IsSpeakOpen() override { return m_voiceEnableBtn && m_voiceEnableBtn->isChecked(); }
  // The slider as a fraction, so 40 gives 0.4. Without a slider the answer is 0.
  float GetCurVolumeForWeb() override {
    return m_voiceAmountSlider ? static_cast<float>(m_voiceAmountSlider->value()) / kFullVolume : 0.0f;
  }
  void Update() override { UpdateControl(); }
  QWidget* GetHost() override { return GetZuzRootWindow(); }

  bool eventFilter(QObject* watched, QEvent* event) override;

  // Qt's slots, by name.
  void OnSpeakButtonClick(bool isChecked) { OpenSpeaker(isChecked); }
  void OnSpeakVolChange();
  void OnSelectPlayerBtnClicked();

 private:
  CAVSdkOperator* Operator() const {
    auto* room = TryFindController<IVideoRoomCoreController>();
    return room ? room->GetSDKOperatorNN() : nullptr;
  }
  bool IsQuicklyLiving() const {
    auto* living = TryFindController<IQuicklyLivingCoreController>();
    return living && living->IsQuicklyLivingMode();
  }
  // The volume is a fraction: 0 is silence and 1 is the slider's full 100.
  void FireVolume(float volume) {
    Evt_VolumeChange event;
    event.volume = volume;
    FireEvent(event);
  }
  void OnEnterRoomEvent(const IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult& event);
  void UpdateControl();

  QPointer<QCheckBox> m_voiceEnableBtn;
  QPointer<QAbstractButton> m_voiceChoiceBtn;
  QPointer<QSlider> m_voiceAmountSlider;
  QPointer<QWidget> m_voiceControlContainer;
  QPointer<QLabel> m_speakerNameLabel;
};

ZUZ_REGISTER_CONTROLLER(CUIVoiceCtlWndController, IUIVoiceCtlWndController);

void CUIVoiceCtlWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  if (CZuzRootWindowWidget* root = GetZuzRootWindow(); ZUZ_CHECK_AS(AssertCheck, root, "GetZuzRootWindow()")) {
    root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle);
    root->setWindowFlag(Qt::ToolTip, true);
    root->SetAutoHidePopup(true);
    root->SetDragAnywhere(false);
    Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, root, false);
    // Brings the window's Show event to eventFilter, which refreshes the values and places the
    // pop-up.
    root->installEventFilter(this);
  }
  GetElementByNameFromHost("Zuz_Room_Voice_Enable_Btn ZuzOnOffCheckBtn", m_voiceEnableBtn);
  GetElementByNameFromHost("Zuz_Room_Voice_Choice_Btn ZuzRoundRectButton", m_voiceChoiceBtn);
  GetElementByNameFromHost("Zuz_Room_Voice_Amount_Slider", m_voiceAmountSlider);
  GetElementByNameFromHost("voice_Control_Container", m_voiceControlContainer);
  GetElementByNameFromHost("SpeakerNameText", m_speakerNameLabel);

  // Every change applies, the program's included.
  if (m_voiceAmountSlider) {
    // valueChanged fires for setValue as well. Code that moves the slider therefore changes the
    // volume too and needs no separate call, unless the value stays the same, in which case Qt
    // emits nothing.
    QObject::connect(m_voiceAmountSlider, &QSlider::valueChanged, this, [this] { OnSpeakVolChange(); });
  }
  if (m_voiceChoiceBtn) {
    QObject::connect(m_voiceChoiceBtn, &QAbstractButton::clicked, this, [this] { OnSelectPlayerBtnClicked(); });
  }
  if (m_voiceEnableBtn) {
    // clicked is not raised by setChecked, so the switch can be updated from code without opening
    // or closing the player.
    QObject::connect(m_voiceEnableBtn, &QCheckBox::clicked, this, [this](bool on) { OnSpeakButtonClick(on); });
  }
  Listen(&CUIVoiceCtlWndController::OnEnterRoomEvent);
  Listen<IVideoRoomCoreController::Evt_SpeakerStateChange>([this] { UpdateControl(); });
}

// Sends the slider's value to whichever side plays the sound: the page in quick-living mode, the
// operator's player otherwise. A missing slider counts as 0.
void CUIVoiceCtlWndController::OnSpeakVolChange() {
  const int volume = m_voiceAmountSlider ? m_voiceAmountSlider->value() : 0;
  if (IsQuicklyLiving()) {
    // Here the switch follows the volume: dragging to 0 shows the speaker as off, and any other
    // value shows it as on. No device is opened or closed by this.
    if (m_voiceEnableBtn) m_voiceEnableBtn->setChecked(volume != 0);
    return FireVolume(static_cast<float>(volume) / kFullVolume);
  }
  CAVSdkOperator* avOperator = Operator();
  if (ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) avOperator->Speak_SetPlayerVolume(volume);
}

void CUIVoiceCtlWndController::OnEnterRoomEvent(const IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult& event) {
  if (event.code != 0) return;
  if (m_voiceAmountSlider) {
    // The range is set before the value, which would otherwise be clamped to the slider's old
    // maximum. The new value triggers OnSpeakVolChange, so in quick-living mode the page is
    // informed here.
    m_voiceAmountSlider->setRange(0, kFullVolume);
    m_voiceAmountSlider->setValue(kFullVolume);
  }
  auto* living = TryFindController<IQuicklyLivingCoreController>();
  // The player is opened automatically only when the mode is known and is not quick-living;
  // without the controller nothing is opened.
  if (!living || living->IsQuicklyLivingMode()) return;
  BaseLib::Base::PostDelayInMainThread(
      this, kOpenAfterEntryMs,
      [this] {
        // Called directly because setValue emits nothing when the slider already stood at 100. It
        // must also precede UpdateControl, which would overwrite the slider with the player's old
        // volume.
        OnSpeakVolChange();
        CAVSdkOperator* avOperator = Operator();
        if (ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) avOperator->Speak_OpenPlayer(false);
        UpdateControl();
      },
      "open the speaker after entry");
}

// Opens or closes the speaker for the switch and for other controllers. In quick-living mode the
// page is told first, and then the playback device is switched as in the other mode.
void CUIVoiceCtlWndController::OpenSpeaker(bool open) {
  if (IsQuicklyLiving()) {
    const int volume = m_voiceAmountSlider ? m_voiceAmountSlider->value() : kVolumeWithoutSlider;
    // Closing sends 0 but leaves the slider alone, so reopening returns to the old volume: with
    // the slider at 80 the page gets 0 and later 0.8.
    FireVolume(open ? static_cast<float>(volume) / kFullVolume : 0.0f);
  }
  CAVSdkOperator* avOperator = Operator();
  ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController");
  if (open) {
    ZUZ_INFO("user open speaker");
  } else {
    ZUZ_INFO("user close speaker");
  }
  if (avOperator) open ? avOperator->Speak_OpenPlayer(false) : avOperator->Speak_ClosePlayer();
  if (m_voiceControlContainer) m_voiceControlContainer->setEnabled(open);
  if (m_voiceEnableBtn) {
    m_voiceEnableBtn->setToolTip(open ? Tr("点击静音") : Tr("点击取消静音"));
    m_voiceEnableBtn->setChecked(open);
  }
  // Outside quick-living mode this replaces the requested state with the player's real one, so a
  // failed opening does not leave the switch on.
  UpdateControl();
}

void CUIVoiceCtlWndController::UpdateControl() {
  CAVSdkOperator* avOperator = Operator();
  if (!avOperator) return;
  // In quick-living mode the player's volume and state do not describe what the user hears, so
  // slider and switch keep what was set here. The device name below is refreshed in both modes.
  if (!IsQuicklyLiving()) {
    const int volume = static_cast<int>(avOperator->Speak_GetPlayerVolume());
    // If this moves the slider, OnSpeakVolChange writes the same volume back to the player. It
    // ends there, since setting an equal value emits no further signal.
    if (m_voiceAmountSlider) m_voiceAmountSlider->setValue(volume);
    const bool open = avOperator->Speak_IsPlayerOpen();
    if (m_voiceEnableBtn) m_voiceEnableBtn->setChecked(open);
    if (m_voiceControlContainer) m_voiceControlContainer->setEnabled(open);
  }
  if (m_speakerNameLabel) Zuz::UIUtil::SetElidedText(m_speakerNameLabel, avOperator->Speak_GetSelectedPlayerName());
}

bool CUIVoiceCtlWndController::eventFilter(QObject* watched, QEvent* event) {
  // Comparing with the watched object also ensures that the root window is not null in the lines
  // below.
  if (event->type() != QEvent::Show || watched != GetZuzRootWindow()) return false;
  // Comes before the placement, so the values are fresh even when the anchor or the classroom
  // window is missing and the pop-up stays where it is.
  UpdateControl();
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  QWidget* anchor = root->parentWidget();
  auto* classroom = TryFindController<IUIClassRoomWindowController>();
  QWidget* window = classroom ? classroom->GetWindow() : nullptr;
  if (!ZUZ_CHECK_AS(AssertCheck, anchor && window, "anchor and IUIClassRoomWindowController")) return false;
  root->move(Zuz::PopupPlacement::AboveAnchor(*anchor, root->size(), window->geometry().right(),
                                              Zuz::PopupPlacement::kSpeakerShift));
  return false;
}

void CUIVoiceCtlWndController::OnSelectPlayerBtnClicked() {
  auto* settings = TryFindController<IUIClassRoomSettingWndController>();
  if (!ZUZ_CHECK_AS(AssertCheck, settings, "IUIClassRoomSettingWndController")) return;
  // The settings window has to be shown before its speaker entry is pointed out.
  settings->ShowWnd(0);
  settings->FlashSelectTips(IUIClassRoomSettingWndController::TipsType_Speaker);
}
