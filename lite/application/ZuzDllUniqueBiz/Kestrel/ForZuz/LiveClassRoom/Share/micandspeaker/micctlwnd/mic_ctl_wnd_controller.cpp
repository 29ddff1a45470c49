/*
 * Runs the microphone's pop-up window: a volume slider with a software boost, an on/off switch,
 * and the gain, echo and noise choices. Volume and switch go straight to the room's SDK operator,
 * while the three processing choices leave as events instead of being applied here. UpdateControl
 * is the way back: it copies the operator's state into the widgets after room entry, on a
 * microphone state change, after an opening attempt and when the window is shown. This relies on
 * program changes to the check boxes and the combo box not raising the signals that stand for user
 * input. The operator is looked up for each use and may be null.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QSlider>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/app_style.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/micctlwnd/popup_placement.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_settings.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_area.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/mic_and_speaker.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_hands_up.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/assistant_rule.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

// The slider runs past the device's 100 into a software boost: 101 to 130 stand for 102 % to 160 %.
constexpr int kSliderMaximum = 130;
constexpr int kDeviceMaximum = 100;
// Outside D12 classes a quieter microphone is raised to this on room entry: 12 becomes 30, while
// 70 stays 70.
constexpr int kLowestVolumeOnEntry = 30;
constexpr int kSwitchLockMs = 2000;
constexpr int kRefreshAfterEntryMs = 1000;
constexpr int kComboWidth = 60;
constexpr int kBubbleMs = 3000;
// Settings flag, non-zero once the explanation of the boost has been shown, so that the user does
// not get it on each loud setting.
constexpr char kBoostExplainedKey[] = "micEncHelpTips";

QString Tr(const char* text) { return QCoreApplication::translate("CUIMicCtlWndController", text); }

// Each slider step past 100 counts double: position 115 gives a boost of 30 and 130 gives 60. Up
// to 100 there is no boost.
int BoostOf(int position) { return position > kDeviceMaximum ? 2 * position - 2 * kDeviceMaximum : 0; }
// The percentage shown to the user, equal to the position up to 100 and to 100 plus the boost
// beyond it: 115 reads 130 %.
int PercentOf(int position) { return position > kDeviceMaximum ? 2 * position - kDeviceMaximum : position; }

}  // namespace

// Owns the wiring between the pop-up's widgets and the operator. The permission checks for opening
// the microphone sit in DoOpenMic, so callers should come through OpenMicDevice rather than call
// the operator themselves.
class CUIMicCtlWndController : public CUIClassControllerBase, public IUIMicCtlWndController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

  // Changes the display alone. setChecked does not emit clicked, the signal connected to the AGC
  // handler, so no Evt_AGCChange goes out and the caller's value cannot come back as a user
  // choice. The echo box below works the same way.
  void UpdateMicAGCState(bool on) override {
    if (ZUZ_CHECK_AS(AssertCheck, m_autoGainCekbox, "m_autoGainCekbox")) m_autoGainCekbox->setChecked(on);
  }
  void UpdateMicAECState(bool on) override {
    if (ZUZ_CHECK_AS(AssertCheck, m_echoEliminateCekbox, "m_echoEliminateCekbox"))
      m_echoEliminateCekbox->setChecked(on);
  }
  // The level doubles as the index of the combo box entry. setCurrentIndex does not emit
  // activated, so this raises no Evt_ANCLevelChange.
  void UpdateNoiseANCLevel(NoiseANCLevel level) override {
    if (ZUZ_CHECK_AS(AssertCheck, m_micNoiseANCLevelCombox, "m_micNoiseANCLevelCombox"))
      m_micNoiseANCLevelCombox->setCurrentIndex(level);
  }
  // The result tells whether the request succeeded: after an opening it is the microphone's real
  // state, after a closing it is the operator's success.
  bool OpenMicDevice(bool open) override { return open ? DoOpenMic() : DoCloseMic(); }
  void Update() override { UpdateControl(); }
  QWidget* GetHost() override { return GetZuzRootWindow(); }

  void ChangeMicVol(int volume);
  void EnableMicControl(bool on);

  bool eventFilter(QObject* watched, QEvent* event) override;

  // Qt's slots, by name.
  void OnMicVolChange();
  void OnMicAGCCheckBtnCheckChange(int value);
  void OnMicAECCheckBtnCheckChange(int value);
  void OnSelectMicBtnClicked();
  void OnMicButtonClick(bool isChecked);
  void OnMicNoiseANCLevelSelectChange();

 private:
  // Null while the room controller cannot be found. Callers look the operator up again each time
  // instead of keeping the pointer, and have to test it.
  CAVSdkOperator* Operator() const {
    auto* room = TryFindController<IVideoRoomCoreController>();
    return room ? room->GetSDKOperatorNN() : nullptr;
  }
  // The widget the pop-up belongs to and opens above. It also serves as the parent of the
  // headphone message, and is null when the root window is missing or has no parent.
  QWidget* Anchor() const { return GetZuzRootWindow() ? GetZuzRootWindow()->parentWidget() : nullptr; }
  void OnEnterRoomEvent(const IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult& event);
  void ShowCaption(int position);
  void PaintHundredMark(QSlider& slider);
  void PlaceAboveAnchor();
  bool DoOpenMic();
  bool DoCloseMic();
  void UpdateControl();

  // QPointer turns null when Qt destroys the widget, so the null tests in the handlers cover both
  // a widget that was not found and one that is already gone.
  QPointer<QSlider> m_micAmountSlider;
  QPointer<QLabel> m_ZuzRoomMicLabel;
  QPointer<QLabel> m_micNameLabel;
  QPointer<QAbstractButton> m_micChoiceBtn;
  QPointer<QCheckBox> m_micEnableBtn;
  QPointer<QCheckBox> m_autoGainCekbox;
  QPointer<QCheckBox> m_echoEliminateCekbox;
  QPointer<QComboBox> m_micNoiseANCLevelCombox;
  QPointer<QWidget> m_micControlsContainer;
};

ZUZ_REGISTER_CONTROLLER(CUIMicCtlWndController, IUIMicCtlWndController);

// Prepares the window, looks up the widgets by name and connects them. Widgets may be absent at
// this point, so each connection is made under a null test and a missing one costs just its own
// function.
void CUIMicCtlWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  if (CZuzRootWindowWidget* root = GetZuzRootWindow(); ZUZ_CHECK_AS(AssertCheck, root, "GetZuzRootWindow()")) {
    root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle);
    root->setWindowFlag(Qt::ToolTip, true);
    root->SetAutoHidePopup(true);
    root->SetDragAnywhere(false);
    Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, root, false);
    if (IsClassRoomForStudyGroupOrLocalOnlineSchool()) Zuz::Style::SetupWidgetStyle(root, Zuz::Style::DarkStyle, true);
    // Delivers the window's Show event to eventFilter, which refreshes and places the pop-up.
    // Without it the window would open with old values and in the wrong place.
    root->installEventFilter(this);
  }
  GetElementByNameFromHost("Zuz_Room_Mic_Amount_Slider", m_micAmountSlider);
  GetElementByNameFromHost("Zuz_Room_Mic_Label", m_ZuzRoomMicLabel);
  GetElementByNameFromHost("micNameText", m_micNameLabel);
  GetElementByNameFromHost("Zuz_Room_Mic_Choice_Button ZuzRoundRectButton", m_micChoiceBtn);
  GetElementByNameFromHost("Zuz_Room_Mic_Enable_Button ZuzOnOffCheckBtn", m_micEnableBtn);
  GetElementByNameFromHost("Zuz_Room_Mic_Auto_Gain_CheckBox", m_autoGainCekbox);
  GetElementByNameFromHost("Zuz_Room_Mic_Echo_Eliminate_Checkbox", m_echoEliminateCekbox);
  GetElementByNameFromHost("Zuz_Room_Mic_ANCLevel_Combox", m_micNoiseANCLevelCombox);
  GetElementByNameFromHost("mic_Control_Widget_Container", m_micControlsContainer);

  if (m_micAmountSlider) {
    // The filter sees the paint event before the slider does. Returning false lets the slider
    // paint itself afterwards, on top of the mark; returning true would leave the slider undrawn.
    m_eventFilter.InstallEventFilter(m_micAmountSlider, [this](QObject*, QEvent* event) {
      if (event->type() == QEvent::Paint && m_micAmountSlider) PaintHundredMark(*m_micAmountSlider);
      return false;
    });
    // Dragging changes nothing but the caption. The volume reaches the operator when the handle is
    // released, so one drag makes one change to the device and shows the boost explanation at most
    // once.
    connect(m_micAmountSlider, &QSlider::valueChanged, this, &CUIMicCtlWndController::ShowCaption);
    connect(m_micAmountSlider, &QSlider::sliderReleased, this, &CUIMicCtlWndController::OnMicVolChange);
  }
  // clicked comes from the user, unlike toggled, which setChecked would raise too. With toggled,
  // each refresh by the program would be announced as a new choice.
  if (m_autoGainCekbox) {
    connect(m_autoGainCekbox, &QCheckBox::clicked, this,
            [this](bool checked) { OnMicAGCCheckBtnCheckChange(checked ? Qt::Checked : Qt::Unchecked); });
  }
  if (m_echoEliminateCekbox) {
    connect(m_echoEliminateCekbox, &QCheckBox::clicked, this,
            [this](bool checked) { OnMicAECCheckBtnCheckChange(checked ? Qt::Checked : Qt::Unchecked); });
  }
  if (m_micChoiceBtn)
    connect(m_micChoiceBtn, &QAbstractButton::clicked, this, &CUIMicCtlWndController::OnSelectMicBtnClicked);
  if (m_micEnableBtn) connect(m_micEnableBtn, &QCheckBox::clicked, this, &CUIMicCtlWndController::OnMicButtonClick);
  if (m_micNoiseANCLevelCombox) {
    // activated reports the user's pick alone, so neither filling the list below nor
    // UpdateNoiseANCLevel sends an event.
    connect(m_micNoiseANCLevelCombox, qOverload<int>(&QComboBox::activated), this,
            &CUIMicCtlWndController::OnMicNoiseANCLevelSelectChange);
  }

  Listen(&CUIMicCtlWndController::OnEnterRoomEvent);
  Listen<IVideoRoomCoreController::Evt_DeviceOpenStateChange>(
      [this](const IVideoRoomCoreController::Evt_DeviceOpenStateChange& event) {
        // The event covers other devices as well; their changes do not concern this window.
        if (event.kind == IVideoRoomCoreController::kMicrophone) UpdateControl();
      });
  Listen<IVideoRoomCoreController::Evt_MicSelChange>([this](const IVideoRoomCoreController::Evt_MicSelChange& event) {
    if (m_micNameLabel) Zuz::UIUtil::SetElidedText(m_micNameLabel, QString::fromStdString(event.micName));
  });

  if (ZUZ_CHECK_AS(AssertCheck, m_micNoiseANCLevelCombox, "m_micNoiseANCLevelCombox")) {
    // The order is the meaning: off, weak, medium and strong get the indexes 0 to 3, which are
    // sent as noise levels. Reordering or inserting entries would change what is applied.
    m_micNoiseANCLevelCombox->addItems({Tr("关"), Tr("弱"), Tr("中"), Tr("强")});
    m_micNoiseANCLevelCombox->setFixedWidth(kComboWidth);
  }
}

// Drawn before the slider paints itself, where its position reads 100 %.
void CUIMicCtlWndController::PaintHundredMark(QSlider& slider) {
  QPainter painter(&slider);
  painter.setPen(QPen(QColor(128, 128, 128), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  // Position 100 of 130 as a share of the width: a slider 260 pixels wide gets the line at x =
  // 200. The product comes before the division, since 100 / 130 is 0 in integers.
  const int x = slider.width() * kDeviceMaximum / kSliderMaximum;
  painter.drawLine(x, 0, x, slider.height() - 1);
}

// Only while the user drags: the program's and the keyboard's changes leave the caption alone.
void CUIMicCtlWndController::ShowCaption(int position) {
  // The left button being down stands for a drag. Without this test the setValue calls in
  // UpdateControl and on room entry would replace the caption with a percentage that no release
  // would clear.
  if (!(QApplication::mouseButtons() & Qt::LeftButton) || !m_ZuzRoomMicLabel) return;
  m_ZuzRoomMicLabel->setText(QString("%1%").arg(PercentOf(position)));
}

// Applies the slider's position once a drag ends, and on room entry outside D12 classes. One
// position is split into two settings: 115 becomes device volume 100 and boost 30, while 80
// becomes 80 and 0, which also switches off an earlier boost.
void CUIMicCtlWndController::OnMicVolChange() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_micAmountSlider, "m_micAmountSlider")) return;
  // Puts the normal caption back in place of the percentage that ShowCaption wrote during the
  // drag.
  if (m_ZuzRoomMicLabel) m_ZuzRoomMicLabel->setText(Tr("麦量"));
  const int position = m_micAmountSlider->value();
  CAVSdkOperator* avOperator = Operator();
  ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController");
  if (avOperator) {
    avOperator->SetMicVolume(std::min(position, kDeviceMaximum));
    avOperator->SetMicEnhanceVolume(BoostOf(position));
  }
  if (position <= kDeviceMaximum) return;
  if (BaseLib::Base::IntConfigOr(kBoostExplainedKey, 0, true) != 0) return;
  // Stored before the message opens. The message is asynchronous, so a second release while it is
  // still up finds the flag set and does not open another.
  BaseLib::Base::SetIntConfig(kBoostExplainedKey, 1, true);
  Zuz::UIUtil::ShowMsgBoxAsync(
      GetZuzRootWindow(),
      Tr("麦克风音量大于100%时将启用音量增强和压限器提高麦克风音量。建议仅仅在麦克风音量100%时仍然不足使用。"),
      Tr("说明"), CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {this, [](CZuzMsgBoxWidget::ZuzMsgBoxID) {}}, true);
}

void CUIMicCtlWndController::ChangeMicVol(int volume) {
  CAVSdkOperator* avOperator = Operator();
  if (ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) avOperator->SetMicVolume(volume);
  if (m_micAmountSlider) m_micAmountSlider->setValue(volume);
}

// Shows the given state without touching the device: the switch follows, and the controls in the
// container can be used only while the microphone is on. setChecked emits no clicked, so this does
// not lead back to OnMicButtonClick.
void CUIMicCtlWndController::EnableMicControl(bool on) {
  if (ZUZ_CHECK_AS(AssertCheck, m_micControlsContainer, "m_micControlsContainer"))
    m_micControlsContainer->setEnabled(on);
  if (ZUZ_CHECK_AS(AssertCheck, m_micEnableBtn, "m_micEnableBtn")) m_micEnableBtn->setChecked(on);
}

void CUIMicCtlWndController::OnEnterRoomEvent(const IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult& event) {
  // A non-zero code means that the entry failed, and the controls are left as they are.
  if (event.code != 0) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_micAmountSlider, "m_micAmountSlider")) return;
  // Has to come before setValue, which clamps to the current range; a QSlider starts with a
  // maximum of 99.
  m_micAmountSlider->setRange(0, kSliderMaximum);
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) return;
  const int volume = static_cast<int>(avOperator->GetMicVolume());
  // In a D12 class the device's volume is just displayed. Elsewhere it is raised to at least 30,
  // and since setValue alone does not reach the operator, OnMicVolChange is called to apply it.
  if (IsForD12Class()) {
    m_micAmountSlider->setValue(volume);
  } else {
    m_micAmountSlider->setValue(std::max(volume, kLowestVolumeOnEntry));
    OnMicVolChange();
  }
  // Reads the state once more a second later, picking up changes to the microphone's state or name
  // made since the entry.
  BaseLib::Base::PostDelayInMainThread(
      this, kRefreshAfterEntryMs, [this] { UpdateControl(); }, "mic window refresh");
}

// Handles each showing of the pop-up: values first, then the position, since the anchor or the
// classroom window may have moved since last time. Returning false leaves the event to the window
// itself.
bool CUIMicCtlWndController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched == GetZuzRootWindow()) {
    UpdateControl();
    PlaceAboveAnchor();
  }
  return false;
}

// Needs the root window, its parent and the classroom window. If one is missing the pop-up stays
// where it is.
void CUIMicCtlWndController::PlaceAboveAnchor() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  QWidget* anchor = Anchor();
  if (!ZUZ_CHECK_AS(AssertCheck, root && anchor, "anchor")) return;
  auto* classroom = TryFindController<IUIClassRoomWindowController>();
  QWidget* window = classroom ? classroom->GetWindow() : nullptr;
  if (!ZUZ_CHECK_AS(AssertCheck, window, "IUIClassRoomWindowController")) return;
  root->move(Zuz::PopupPlacement::AboveAnchor(*anchor, root->size(), window->geometry().right(),
                                              Zuz::PopupPlacement::kMicrophoneShift));
}

void CUIMicCtlWndController::OnMicButtonClick(bool isChecked) {
  // Called before the device is touched, so the 2000 ms run from the click and not from the end of
  // the opening or closing.
  Zuz::UIUtil::DisableAndEnableFrame(this, m_micEnableBtn, kSwitchLockMs, false);
  OpenMicDevice(isChecked);
}

// Opens the microphone after the checks for the user's role. A refusal returns false before the
// operator is touched; past the checks the result is the device's real state, so a failed OpenMic
// is not reported as success.
bool CUIMicCtlWndController::DoOpenMic() {
  auto* classroom = TryFindController<IUIClassRoomController>();
  // Another person is the teacher of this class. A teacher uin of 0 means there is none, and then
  // the case does not apply.
  const bool otherTeacherCase = classroom && !classroom->IsSelfTeacher() && classroom->GetTeacherUin() != 0;
  // Advice to wear headphones for those who are not students. The box is asynchronous, so opening
  // goes on without waiting for an answer.
  if (otherTeacherCase && !IsForStudent()) {
    Zuz::UIUtil::ShowMsgBoxAsync(Anchor(), Tr("当前有多人可以发言，请佩戴耳机避免收录外放导致回音"), {},
                                 CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true);
  }
  if (IsForStudent()) {
    // A student on the hands list's stage may speak; anyone else needs the grant of the hands-up flow.
    auto* hands = TryFindController<IUIHandsUpController>();
    auto* hand = TryFindController<IUIStuHandsUpController>();
    // Refused when the student is not on stage and the hands-up flow gives no grant. A missing
    // stage list counts as not on stage, but without the hands-up controller there is no refusal.
    if ((!hands || !hands->IsOnStage(Zuz::Core::GetSelfTinyID())) && hand && !hand->IsSelfCanOpenMic()) {
      Zuz::UIUtil::ShowToast(Tr("没有举手 无法开麦"), 0);
      // The check box has already switched itself on by the click, so a refusal must set it back.
      if (m_micEnableBtn) m_micEnableBtn->setChecked(false);
      return false;
    }
  } else if (IsForD12Class() &&
             !Zuz::BizUtil::AskAssistUserTeacherFunctions(this, Tr("无小班直播助教请勿点击麦克风按钮"))) {
    if (m_micEnableBtn) m_micEnableBtn->setChecked(false);
    return false;
  }
  CAVSdkOperator* avOperator = Operator();
  if (!avOperator) return false;
  if (avOperator->OpenMic() == 0) {
    EnableMicControl(true);
    if (m_micEnableBtn) m_micEnableBtn->setToolTip(Tr("点击关闭麦克风"));
    if (otherTeacherCase) {
      UpdateMicAECState(true);
      UpdateMicAGCState(true);
      ZUZ_INFO("学生开麦自动打开降噪功能");
    }
  }
  // Runs after a failed OpenMic too, and brings the switch back in line with the device.
  UpdateControl();
  return avOperator->IsMicOpen();
}

// Success is the operator returning 0. A missing operator takes the same path as a failed closing,
// with the bubble and false.
bool CUIMicCtlWndController::DoCloseMic() {
  CAVSdkOperator* avOperator = Operator();
  if (avOperator && avOperator->CloseMic() == 0) {
    EnableMicControl(false);
    if (m_micEnableBtn) m_micEnableBtn->setToolTip(Tr("点击开启麦克风"));
    return true;
  }
  Zuz::UIUtil::ShowBubbleTips(m_micEnableBtn, Tr("关闭麦克风失败"), kBubbleMs, CShowBubbleTips::kRight, true, true);
  return false;
}

void CUIMicCtlWndController::UpdateControl() {
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) return;
  // While the room is being left the widgets keep their last state instead of following the
  // operator through the shutdown.
  if (avOperator->GetVideoRoomState() == CAVSdkOperator::AVRoom_Exiting) return;
  const bool open = avOperator->IsMicOpen();
  EnableMicControl(open);
  if (open && m_micAmountSlider) {
    m_micAmountSlider->setValue(static_cast<int>(avOperator->GetMicVolume() - avOperator->GetMicEnhanceVolume() / 2));
  }
  // Done for a closed microphone too, so the user can see which device would be opened.
  if (m_micNameLabel) Zuz::UIUtil::SetElidedText(m_micNameLabel, avOperator->GetSelectedMicName());
}

// Takes a Qt check state, where anything but Checked counts as off. It announces the choice and
// does not touch the device; the echo handler below does the same.
void CUIMicCtlWndController::OnMicAGCCheckBtnCheckChange(int value) {
  Evt_AGCChange event;
  event.enabled = value == Qt::Checked;
  FireEvent(event);
}

void CUIMicCtlWndController::OnMicAECCheckBtnCheckChange(int value) {
  Evt_AECChange event;
  event.enabled = value == Qt::Checked;
  FireEvent(event);
}

void CUIMicCtlWndController::OnMicNoiseANCLevelSelectChange() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_micNoiseANCLevelCombox, "m_micNoiseANCLevelCombox")) return;
  Evt_ANCLevelChange event;
  // The entry's index is the level: picking the third entry sends 2.
  event.level = static_cast<ANCLevel>(m_micNoiseANCLevelCombox->currentIndex());
  FireEvent(event);
}

// Choosing a device happens in the settings window: it is shown first, and then the microphone's
// place in it is pointed out.
void CUIMicCtlWndController::OnSelectMicBtnClicked() {
  auto* settings = TryFindController<IUIClassRoomSettingWndController>();
  if (!ZUZ_CHECK_AS(AssertCheck, settings, "IUIClassRoomSettingWndController")) return;
  settings->ShowWnd(0);
  settings->FlashSelectTips(IUIClassRoomSettingWndController::TipsType_Mic);
}
