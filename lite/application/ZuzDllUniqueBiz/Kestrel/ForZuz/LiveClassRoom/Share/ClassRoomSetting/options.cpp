// The class options: each check box shows one setting of the store and writes it when the user changes it.

#include "lite/application/Brisa/module/core/VideoRoom/AVSDKQosFilter/qos_filter.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/ClassRoomSetting/classroom_setting_controller.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

// Scope of a setting, passed as the last argument to the store: kept for the user, or common to
// all. Reading and writing a key must use the same scope.
constexpr bool kUser = true;
constexpr bool kCommon = false;
constexpr int kTicked = Qt::Checked;
// 1,800,000 ms, which is 30 minutes.
constexpr unsigned kMsgBoxMs = 1800000;

// Keys used in more than one place have a constant here. Some are also compared by address in
// BindPlainOptions, so the table there must use the constant and not a repeated literal.
constexpr char kHighQualityAudio[] = "Zuz_Setting_highQualityAudio";
constexpr char kCompose[] = "int_ComposePipPictureToMainPicture";
constexpr char kPrimaryTeachMode[] = "int_isPrimaryTecheMode";
constexpr char kLoopbackAlwaysOn[] = "int_isAudioLoopBackAlwaysOn";
constexpr char kSaveAVData[] = "gloabl_int_isEnableSaveAVDataToFile";
constexpr char kBitrateScaleIndex[] = "int_ForceBitrateScaleCombIndex";
constexpr char kBitrateScale[] = "int_ForceBitrateScale";
// Position 4 stands for 4 * 10 + 60 = 100 percent.
constexpr int kNeutralBitrateIndex = 4;

// An option that only writes its setting, and says when the change will show.
struct PlainOption {
  const char* element;
  const char* key;
  bool perUser;
  int fallback;
  const char* notice;  // Null for none.
  // Null selects the shared handler, which stores the value and shows the notice. An option with a
  // slot of its own leaves both to that slot.
  void (CUIClassRoomSettingWndController::*slot)(int);
};

// Only the full tick counts; Qt's partially checked state is taken as off.
bool Ticked(int state) { return state == kTicked; }

int Stored(const char* key, int fallback, bool perUser) { return BaseLib::Base::IntConfigOr(key, fallback, perUser); }

// Changes a box without running its slot. It is meant for undoing a user's change, where the
// signal would start the same handling again.
void SetSilently(QCheckBox& box, bool checked) {
  const QSignalBlocker quiet(box);
  box.setChecked(checked);
}

}  // namespace

// Bound before the window shows, so that a stored choice reaches the room as soon as the window exists.
void CUIClassRoomSettingWndController::BindHighQualityAudio() {
  if (!GetElementByNameFromHost("Zuz_Setting_EnableHightQualityAudio_CheckBox", m_highQualityAudio))
    return ZUZ_REPORT(AssertCheck, "m_highQualityAudio");
  // Zero beforehand, so the option stays available unless the pair supplies another value. When it
  // is disabled, the box is hidden and the stored choice is neither applied nor changed.
  unsigned disabled = 0;
  Zuz::CSC::GetCommonPairValue("disableHighQualityAudio", disabled);
  if (disabled != 0) return m_highQualityAudio->hide();
  m_highQualityAudio->show();
  ZUZ_CHECK(connect(m_highQualityAudio, &QCheckBox::stateChanged, this,
                    [this](int state) { OnHighQualityAudioChange(state); }));
  // Connected first on purpose: setting a stored tick runs the slot, which passes it to the room.
  // Qt emits only on a real change, so a box already in the stored state sends nothing.
  m_highQualityAudio->setChecked(Stored(kHighQualityAudio, 0, kUser) != 0);
}

void CUIClassRoomSettingWndController::OnHighQualityAudioChange(int state) {
  auto* room = Room();
  // Without a room the choice is not stored either, so the store does not claim a mode that was
  // never applied.
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideo")) return;
  room->GetQosFilterNN()->SetHightQualityAudio(Ticked(state));
  BaseLib::Base::SetIntConfig(kHighQualityAudio, Ticked(state) ? 1 : 0, kUser);
}

void CUIClassRoomSettingWndController::BindOptions() {
  BindComposeOption();
  BindPlainOptions();
  BindBitrateScale();
}

void CUIClassRoomSettingWndController::BindComposeOption() {
  if (!GetElementByNameFromHost("Zuz_Setting_ComposePipPictureToMainPicture_CheckBox",
                                m_pComposePipPictureToMainPictureBtn))
    return ZUZ_REPORT(AssertCheck, "m_pComposePipPictureToMainPictureBtn");
  QCheckBox& box = *m_pComposePipPictureToMainPictureBtn;
  // Flags 0 and 1 let the user choose, while 2 forces the option off and 3 forces it on. The
  // forced cases hide the box and return before connecting, so the user's stored choice stays as
  // it was.
  switch (Zuz::FunctionSwitch::getCameraComposeFlag()) {
    case 0:
    case 1:
      // The flag itself is the default: with flag 1 a user who never chose sees a tick, with flag
      // 0 none.
      box.setChecked(Stored(kCompose, Zuz::FunctionSwitch::getCameraComposeFlag(), kUser) != 0);
      break;
    case 2:
      box.setChecked(false);
      box.hide();
      return;
    case 3:
      box.setChecked(true);
      box.hide();
      return;
    default:
      ZUZ_FAULT();
      box.setChecked(false);
  }
  // Connected after the initial value is set, so that showing the stored state does not run the
  // slot and write it back.
  ZUZ_CHECK(connect(&box, &QCheckBox::stateChanged, this,
                    &CUIClassRoomSettingWndController::OnComposePipPictureToMainPictureChange));
}

// Walks a table of options: finds each box, shows its stored value, then connects it. A box that
// is not found is skipped without stopping the others.
void CUIClassRoomSettingWndController::BindPlainOptions() {
  using Self = CUIClassRoomSettingWndController;
  // The default is to remove the border, unless the common pair says otherwise; a user's own
  // stored choice comes before both.
  unsigned removeBorder = 1;
  Zuz::CSC::GetCommonPairValue("DefaultRemovePPTViewerBlackBorder", removeBorder);
  const bool teacherOfD12 = IsForD12Class() && IsForTeacherOrMgr();
  const bool developer = BaseLib::Debug::IsDebugKeyExist_WithCache();

  const PlainOption options[] = {
      {"Zuz_Setting_PPTViewerRemoveBlackBoarder_CheckBox", "setting_PPTViewerRemoveBlackBoarder", kUser,
       static_cast<int>(removeBorder), nullptr, &Self::OnPPTViewerRemoveBlackBoarderChange},
      {"Zuz_Setting_PrimaryTecheMode_CheckBox", kPrimaryTeachMode, kCommon, 0, nullptr,
       &Self::OnPrimaryTecheModeChange},
      {"Zuz_Setting_AudioLoopBackAlwaysOn_CheckBox", kLoopbackAlwaysOn, kCommon, 0, nullptr,
       &Self::OnLoopBackAlwaysOnChange},
      {"Zuz_Setting_CameraMirrorPreview_CheckBox", "gloabl_int_isMirrorCameraPreview", kCommon, 0, nullptr,
       &Self::OnMirrorCameraPreviewChange},
      {"Zuz_Setting_FlipCamera180d_CheckBox", "gloabl_int_FlipCamera180d", kCommon, 0, nullptr,
       &Self::OnFlipCamera180dChange},
      {"SelectDarkMode", "gloabl_int_DarkModeFlag", kCommon, 0, nullptr, &Self::OnDarkThemeChange},
      {"Zuz_Setting_ClearWboardWhenCloseInScreenShare_CheckBox", "gloabl_int_ClearWboardWhenCloseInScreenShare",
       kCommon, 1, nullptr, &Self::OnClearWboardWhenCloseInScreenShareChange},
      {"Zuz_Setting_SaveClassRoomAVData_CheckBox", kSaveAVData, kCommon, 1, nullptr,
       &Self::OnSaveClassRoomAVDataBtnChange},
      {"Zuz_Setting_EnableHardwareEncoder_CheckBox", "gloabl_int_enableHardwareEncoder", kCommon, 0,
       "更改编码器设置将在下次进入教室时生效", nullptr},
      {"Zuz_Setting_PlayMediaFileUseWeb_CheckBox", "gloabl_int_enablePlayMediaFileUseWeb", kCommon, 1,
       "更改播片设置将在下次打开视频文件生效", nullptr},
      {"Zuz_Setting_UseHightFPSScreenShare_CheckBox", "int_UseHightFpsScreenCapturBtn", kCommon, 0,
       "屏幕分享设置将在下次打开屏幕分享时生效", nullptr},
  };
  // The members for particular boxes are set only inside this loop, so slots that use them must
  // allow for null.
  for (const PlainOption& option : options) {
    const QString element = option.element;
    const bool darkMode = element == "SelectDarkMode";
    QPointer<QCheckBox> box;
    // The dark mode box may be absent, so its lookup is told not to complain; for the others a
    // failed lookup is an error.
    if (!GetElementByNameFromHost(element, box, /*bGetFailedNoError=*/darkMode, /*bNoAssert=*/darkMode)) {
      // These comparisons are between pointers, not texts. They hold because the table's rows use
      // the very same constants.
      if (option.key == kPrimaryTeachMode) ZUZ_REPORT(AssertCheck, "m_PrimaryTecheMode");
      if (option.key == kSaveAVData) ZUZ_REPORT(AssertCheck, "m_SaveClassRoomAVDataBtn");
      continue;
    }
    // Hidden before its value is read or its slot connected, so for other users the setting cannot
    // be changed from here and the member stays null.
    if ((option.key == kPrimaryTeachMode || option.key == kSaveAVData) && !teacherOfD12) {
      box->hide();
      continue;
    }
    // Hiding does not end the row: the box still receives its stored value and its slot.
    if (darkMode && !developer) box->hide();
    if (option.key == kPrimaryTeachMode) m_PrimaryTecheMode = box;
    if (option.key == kSaveAVData) m_SaveClassRoomAVDataBtn = box;
    if (option.key == kLoopbackAlwaysOn) m_AudioLoopBackAlwaysOnBtn = box;
    // Must come before the connection. Otherwise loading a stored tick would act like a click, and
    // for the teaching mode would ask the user about restarting the class.
    box->setChecked(Stored(option.key, option.fallback, option.perUser) != 0);
    if (option.slot) {
      ZUZ_CHECK(connect(box, &QCheckBox::stateChanged, this, option.slot));
    } else {
      // The row is captured by value because the table is local and gone by the time the user
      // clicks. The texts it points to are literals and outlive it.
      ZUZ_CHECK(connect(box, &QCheckBox::stateChanged, this, [option](int state) {
        BaseLib::Base::SetIntConfig(option.key, Ticked(state) ? 1 : 0, option.perUser);
        Zuz::UIUtil::ShowToast(tr(option.notice));
      }));
    }
  }
  if (!m_AudioLoopBackAlwaysOnBtn) ZUZ_REPORT(AssertCheck, "m_AudioLoopBackAlwaysOnBtn");
  // The preview uses the same loopback as the always-on option, so its button is enabled only
  // while that option is off.
  if (GetElementByNameFromHost("Zuz_Setting_OpenMicPreview_Button ZuzSmallBtn", m_PreviewMicBtn))
    m_PreviewMicBtn->setEnabled(Stored(kLoopbackAlwaysOn, 0, kCommon) == 0);
  else
    ZUZ_REPORT(AssertCheck, "m_PreviewMicBtn");
}

void CUIClassRoomSettingWndController::BindBitrateScale() {
  QPointer<QComboBox> box;
  if (!GetElementByNameFromHost("Zuz_Setting_ForceBitrateScale_ComboBox", box)) return;
  box->setVisible(BaseLib::Debug::IsDebugKeyExist_WithCache());
  // Set before connecting, so opening the window writes neither of the two settings. Without a
  // stored index the neutral position is shown.
  box->setCurrentIndex(Stored(kBitrateScaleIndex, kNeutralBitrateIndex, kUser));
  ZUZ_CHECK(connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [](int index) {
    // The position is kept for showing the box again, and the percentage derived from it is stored
    // beside it. Both must be written together, or the box and the scale would disagree.
    BaseLib::Base::SetIntConfig(kBitrateScaleIndex, index, kUser);
    // In percent: 60 to 140, 100 leaving the bitrate as it is.
    BaseLib::Base::SetIntConfig(kBitrateScale, index * 10 + 60, kUser);
  }));
}

// Refuses the change while the camera is previewed or shown as a separate picture in picture.
// Without a room nothing can be running, so the choice is simply stored.
void CUIClassRoomSettingWndController::OnComposePipPictureToMainPictureChange(int state) {
  auto* room = Room();
  if (m_pComposePipPictureToMainPictureBtn && room) {
    CAVSdkOperator* av = room->GetSDKOperatorNN();
    if (av->IsPreviewCamera() || av->IsPIPStarted_NotCompositedMode()) {
      Zuz::UIUtil::ShowToast(tr("请先关闭摄像头再进行更改"));
      // The box has already changed when the slot runs, so the opposite of the new state is the
      // old one. With signals on, undoing would call this slot again, which would refuse and flip
      // the box once more.
      return SetSilently(*m_pComposePipPictureToMainPictureBtn, !Ticked(state));
    }
  }
  BaseLib::Base::SetIntConfig(kCompose, Ticked(state) ? 1 : 0, kUser);
}

// Only stores the choice and tells the user that the next opened presentation will follow it.
void CUIClassRoomSettingWndController::OnPPTViewerRemoveBlackBoarderChange(int state) {
  BaseLib::Base::SetIntConfig("setting_PPTViewerRemoveBlackBoarder", Ticked(state) ? 1 : 0, kUser);
  Zuz::UIUtil::ShowToast(tr("本次更改将在下次打开PPT生效"));
}

// Ticking warns of the price, lower picture quality for students in exchange for the advanced pen;
// unticking announces that signalling mode is on again.
void CUIClassRoomSettingWndController::OnDoNotUseH5PPTSignalMode(int state) {
  BaseLib::Base::SetIntConfig("setting_DoNotUseH5PPTSignalMode", Ticked(state) ? 1 : 0, kUser);
  Zuz::UIUtil::ShowToast(Ticked(state)
                             ? tr("修改在下次打开PPT生效。关闭信令化可使用高级画笔，但学生PPT画质会下降，请悉知。")
                             : tr("信令化模式开启，本次修改在下次打开PPT生效"));
}

// Changing the mode needs the class to be entered again, so the user is asked first, and the
// setting is written only after a yes.
void CUIClassRoomSettingWndController::OnPrimaryTecheModeChange(int state) {
  // The message box runs its own event loop, in which this window can be destroyed. The guarded
  // pointer must be tested before any member is touched again.
  const QPointer<CUIClassRoomSettingWndController> alive(this);
  const auto answer =
      Zuz::UIUtil::ShowMsgBoxDoModel_UnSafe(GetHostControlRootWnd(), tr("更改课堂模式需要重新进入课堂，是否更改?"), {},
                                            CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO, true, {}, {}, {}, 0, kMsgBoxMs);
  if (!alive) return;
  if (answer == CZuzMsgBoxWidget::ZuzMsgBox_IDYES) {
    // Stored before the restart, so that the class entered anew finds the new mode.
    BaseLib::Base::SetIntConfig(kPrimaryTeachMode, Ticked(state) ? 1 : 0, kCommon);
    Zuz::Core::ReStartClassRoom(static_cast<int>(GetContextID()));
    return;
  }
  if (!ZUZ_CHECK_AS(AssertCheck, m_PrimaryTecheMode, "m_PrimaryTecheMode")) return;
  // Any other answer puts back the stored mode. It is done silently, since a signal from the box
  // would ask the same question again.
  SetSilently(*m_PrimaryTecheMode, Stored(kPrimaryTeachMode, 0, kCommon) != 0);
}

// Switches loopback at once and stores the choice only if that worked. The preview button is
// brought up to date on both paths.
void CUIClassRoomSettingWndController::OnLoopBackAlwaysOnChange(int state) {
  auto* room = Room();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideo")) return;
  if (room->GetSDKOperatorNN()->Audio_EnableLoopback(Ticked(state))) {
    BaseLib::Base::SetIntConfig(kLoopbackAlwaysOn, Ticked(state) ? 1 : 0, kCommon);
    // The returned call ends the successful path; what follows is for a refused switch.
    return UpdatePreviewMicBtnState();
  }
  // Clearing the tick comes back here and switches monitoring off.
  if (ZUZ_CHECK_AS(AssertCheck, m_AudioLoopBackAlwaysOnBtn, "m_AudioLoopBackAlwaysOnBtn"))
    m_AudioLoopBackAlwaysOnBtn->setChecked(false);
  UpdatePreviewMicBtnState();
}

// Stores the choice without touching a camera that is already open, hence the notice; the 180
// degree flip below works the same way.
void CUIClassRoomSettingWndController::OnMirrorCameraPreviewChange(int state) {
  BaseLib::Base::SetIntConfig("gloabl_int_isMirrorCameraPreview", Ticked(state) ? 1 : 0, kCommon);
  Zuz::UIUtil::ShowToast(tr("本次改动将在下次打开摄像头生效"));
}

void CUIClassRoomSettingWndController::OnFlipCamera180dChange(int state) {
  BaseLib::Base::SetIntConfig("gloabl_int_FlipCamera180d", Ticked(state) ? 1 : 0, kCommon);
  Zuz::UIUtil::ShowToast(tr("本次改动将在下次打开摄像头生效"));
}

void CUIClassRoomSettingWndController::OnDarkThemeChange(int state) {
  ZUZ_FAULT();
  BaseLib::Base::SetIntConfig("gloabl_int_DarkModeFlag", Ticked(state) ? 1 : 0, kCommon);
}

// Stored without a notice, unlike most of its neighbours.
void CUIClassRoomSettingWndController::OnClearWboardWhenCloseInScreenShareChange(int state) {
  BaseLib::Base::SetIntConfig("gloabl_int_ClearWboardWhenCloseInScreenShare", Ticked(state) ? 1 : 0, kCommon);
}

// The setting is common to all users, but the box that leads here is connected only for a teacher
// or manager in a D12 class.
void CUIClassRoomSettingWndController::OnSaveClassRoomAVDataBtnChange(int state) {
  BaseLib::Base::SetIntConfig(kSaveAVData, Ticked(state) ? 1 : 0, kCommon);
  Zuz::UIUtil::ShowToast(tr("本次改动将在下次进入教室时生效"));
}
