// Who may open the microphone and share the system sound, opening and closing at class begin and end, and the
// microphone's gain, echo and noise processing.

#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/mic_and_speaker_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/mic_and_speaker_texts.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_hands_up.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using Mode = ISpeakModeCoreController::ZuzSpeakMode;
using Zuz::MicAndSpeaker::Tr;
using Box = CZuzMsgBoxWidget;

constexpr int kTipMs = 3000;
constexpr int kTeacherBeganTipMs = 4000;
constexpr int kMicrophonesTipMs = 8000;
constexpr int kWindowRefreshMs = 100;
constexpr int kOpenAfterOwnBeginMs = 200;
// The highest noise level and the last index of kOperatorNoiseLevel.
constexpr int kStrongNoise = 3;
constexpr int kMediumNoise = 2;
constexpr int kManyTalkers = 2;  // More than this many open microphones force echo cancellation.
constexpr int kPlatformHidingAccompany = 12;
constexpr char kAGCKey[] = "MicAGCFlag";
constexpr char kAECKey[] = "MicAECFlag";
constexpr char kANCKey[] = "MicANCLevel";

// The noise level's argument to the operator; the strongest level is the room's neural suppression instead.
constexpr int kOperatorNoiseLevel[] = {0, 1, 3, 0};

// Lives as long as the process and is not reset here, so the hint about several microphones gets
// one chance, not one for each class.
bool s_tipOnced = false;

// Starts with both refused, so a speak mode that no rule handles grants nothing.
struct Allowed {
  bool microphone = false;
  bool accompany = false;
  QString tip;
};

}  // namespace

// Works out from role, speak mode and grant what the user may do, and enforces it at once: sharing
// that is no longer allowed is stopped and an open microphone is closed. It keeps no history, so
// it can be called again after any change of its inputs.
void CUIMicAndSpeakerController::UpdateMicCanEnableState() {
  auto* members = TryFindController<IMemberListAndRoleRightCoreController>();
  auto* classroom = TryFindController<IUIClassRoomController>();
  auto* speakMode = TryFindController<ISpeakModeCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, members && classroom && speakMode && m_ptrMicVolBtn,
                    "IMemberListAndRoleRightCoreController && IUIClassRoomController && ISpeakModeCoreController")) {
    return;
  }
  const quint64 self = Zuz::Core::GetSelfTinyID();
  const bool teacherContext = IsForTeacherOrMgr();
  // Teachers and managers have the right by their role; for others the member record decides.
  bool hasRight = teacherContext;
  if (!teacherContext) {
    // Until the own record comes nothing is known of the own role.
    if (!members->GetMemberInfo(self)) return;
    hasRight = members->IsUinHaveRight(self, Zuz::RoleRight::kSpeak);
  }
  const bool ownTeacher = classroom->IsSelfTeacher();
  // A local copy, because the compatibility rule below may replace it; the room's own speak mode
  // stays as it is.
  int mode = speakMode->GetSpeakMode();

  Allowed allowed{.tip = Tr("点击开始分享系统声音")};
  // Used where another teacher leads: both rights depend on the grant to this user, and without it
  // both stay refused.
  const auto grantRule = [&] {
    if (m_selfCanOpenMic) {
      allowed.microphone = allowed.accompany = true;
    } else {
      allowed.tip = Tr("老师说话模式无权限播放系统声音");
    }
  };
  // Without a teacher the teacher-only mode would shut out the managers too, so for them it is
  // treated as the teacher-or-manager mode.
  if (teacherContext && mode == ISpeakModeCoreController::SpeakMode_TeacherSpeak && classroom->GetTeacherUin() == 0) {
    ZUZ_INFO("兼容逻辑：当前说话模式是老师说话，但是没有老师，变成管理员说话.");
    mode = ISpeakModeCoreController::SpeakMode_TeacherOrMgrSpeak;
  }
  switch (mode) {
    case ISpeakModeCoreController::SpeakMode_Free:
      allowed.microphone = true;
      allowed.tip = Tr("自由发言模式无法播放系统声音");
      break;
    case ISpeakModeCoreController::SpeakMode_TeacherOrMgrSpeak:
      if (teacherContext) {
        const quint64 teacher = classroom->GetTeacherUin();
        // In the D12 application a manager beside another teacher needs that grant, as in
        // teacher-only mode. With no teacher, or as the teacher, the manager gets both rights.
        if (teacher != 0 && teacher != self && Zuz::Core::IsAppForD12()) {
          ZUZ_INFO("兼容逻辑：当前说话模式是老师管理员说话，但是有老师并且老师不是自己，变成老师说话.");
          grantRule();
        } else {
          allowed.microphone = allowed.accompany = true;
        }
      } else if (hasRight || ownTeacher || m_selfCanOpenMic) {
        // Outside the teacher context one reason is enough: the speak right, being the class's
        // teacher, or the grant.
        allowed.microphone = allowed.accompany = true;
      }
      break;
    case ISpeakModeCoreController::SpeakMode_TeacherSpeak:
      if (teacherContext) ZUZ_INFO("有老师{}，并且当前是老师说话模式.", classroom->GetTeacherUin());
      if (ownTeacher) {
        allowed.microphone = allowed.accompany = true;
      } else {
        grantRule();
      }
      break;
    case ISpeakModeCoreController::SpeakMode_RaiseHands:
    case ISpeakModeCoreController::SpeakMode_VideoRaiseHands:
      // Teachers and managers need not raise a hand; others wait for the grant. The system sound
      // stays with teachers and managers on Windows.
      allowed.microphone = teacherContext || m_selfCanOpenMic;
      allowed.accompany = teacherContext && BaseLib::Base::IsCurPlatformType_Windows();
      if (!allowed.accompany) allowed.tip = Tr("举手模式无法播放系统声音");
      break;
    default:
      break;
  }
  // Comes after the switch so that it overrides each mode: a playing film rules out sharing the
  // system sound but leaves the microphone alone.
  if (m_mediaVideoPlaying) {
    allowed.tip = Tr("播放影片时无法播放系统声音");
    allowed.accompany = false;
  }
  // Sharing needs both rights, since it depends on the microphone being allowed. In free mode, for
  // example, the microphone is allowed but sharing is stopped.
  if (!allowed.accompany || !allowed.microphone) StopAccompany(Tr("系统伴音已关闭"));
  m_accompanyUsable = allowed.accompany && allowed.microphone;

  if (m_ptrMusicAccompanyBtn) {
    // In the teacher context the button stays visible when only sharing is refused, so its tooltip
    // can give the reason: a teacher in free mode sees it disabled. For others an unusable button
    // is hidden.
    const bool hidden = teacherContext
                            ? (BaseLib::Base::GetPlatformType() == kPlatformHidingAccompany || !allowed.microphone)
                            : !m_accompanyUsable;
    m_ptrMusicAccompanyBtn->setHidden(hidden);
    if (!m_accompanyUsable) UpdateMusicAccopanyAnimate(true);
    m_ptrMusicAccompanyBtn->setEnabled(m_accompanyUsable && AccmpyMicBtnCanEnable());
    m_ptrMusicAccompanyBtn->setToolTip(allowed.tip);
  }
  // A right can be withdrawn while the user is speaking. The operator is called directly, so a
  // student is not asked the question in DoCloseMic.
  if (CAVSdkOperator* avOperator = Operator(); !allowed.microphone && avOperator && avOperator->IsMicOpen()) {
    avOperator->CloseMic();
  }
  m_ptrMicVolBtn->setEnabled(allowed.microphone);
  // Teachers and managers keep a disabled button in view, while for others a refused microphone
  // has no button.
  if (!teacherContext) m_ptrMicVolBtn->setHidden(!allowed.microphone);
  ZUZ_LOG("CT", "microphone rules: own teacher {}, speak mode {}", ownTeacher, mode);
}

void CUIMicAndSpeakerController::OnMicButtonClick(bool checked) {
  // For a granted student DoCloseMic merely opens a question and returns. The microphone is then
  // still open, so the button goes back to open until the answer arrives.
  checked ? DoOpenMic() : DoCloseMic(true);
  // A refused or failed switch must not leave the button saying otherwise.
  if (CAVSdkOperator* avOperator = Operator()) UpdateMicBtn(avOperator->IsMicOpen());
}

// Leaves the permission checks and messages to the microphone window's OpenMicDevice. False means
// there is no window, a check refused, or the microphone did not open.
bool CUIMicAndSpeakerController::DoOpenMic() {
  IUIMicCtlWndController* mic = MicWindow();
  return mic && mic->OpenMicDevice(true);
}

// With byUserClick set, a student holding a grant is asked whether to mute or to leave the stage.
// True then means that the question was put, not that the microphone is closed. Program calls pass
// false and close without asking.
bool CUIMicAndSpeakerController::DoCloseMic(bool byUserClick) {
  auto* hand = TryFindController<IUIStuHandsUpController>();
  if (IsForStudent() && hand && hand->IsSelfCanOpenMic() && byUserClick) {
    const auto closeWindowMic = [this] {
      IUIMicCtlWndController* mic = MicWindow();
      if (ZUZ_CHECK_AS(AssertCheck, mic, "IUIMicCtlWndController")) mic->OpenMicDevice(false);
      // The answer comes long after OnMicButtonClick has refreshed the button, so the button has
      // to be refreshed again here.
      if (CAVSdkOperator* avOperator = Operator()) UpdateMicBtn(avOperator->IsMicOpen());
    };
    Zuz::UIUtil::ShowMsgBoxAsync(
        GetZuzContextPtr() ? qobject_cast<QWidget*>(GetContextMainWndObj()) : nullptr,
        Tr("你点击了麦克风按钮，你希望\"暂时静音\"还是\"结束连麦\"？"), Tr("操作确认"), Box::ZuzMsgBox_MB_USERDEFINE,
        {this,
         [this, closeWindowMic](Box::ZuzMsgBoxID answer) {
           auto* core = TryFindController<IHandsUpV2CoreController>();
           if (!ZUZ_CHECK_AS(AssertCheck, core, "IHandsUpV2CoreController")) return;
           if (answer == Box::ZuzMsgBox_IDBUTTON1) {
             // The hands-up service answers with its push, whose device order closes the microphone and keeps the
             // student on stage.
             core->StudentSetSelfMicMuiteState(true, {this, [](int code) {
                                                        if (code == 0) Zuz::UIUtil::ShowToast(Tr("当前暂时静音"), 0);
                                                      }});
           } else {
             // Each answer other than the first button ends the speaking turn: the hand is taken
             // down and the microphone is closed here, without waiting for a push.
             core->StudentSelfHandsDown();
             closeWindowMic();
           }
         }},
        true, Tr("暂时静音"), Tr("结束连麦"), {});
    return true;
  }
  IUIMicCtlWndController* mic = MicWindow();
  return mic && mic->OpenMicDevice(false);
}

void CUIMicAndSpeakerController::OpenSelfCanOpenMicStateChangeForStu(bool mayOpen) {
  // Must be stored before the rules run, because they read it; the other way round they would act
  // on the previous grant.
  m_selfCanOpenMic = mayOpen;
  UpdateMicCanEnableState();
  if (s_tipOnced || !IsForStudent()) return;
  // Set before the device list is read, so the chance is used up even if there is just one
  // microphone.
  s_tipOnced = true;
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) return;
  CAVSdkOperator::DeviceList mics;
  avOperator->GetMicList(mics);
  if (mics.size() > 1 && m_ptrMicVolBtn) {
    Zuz::UIUtil::ShowBubbleTips(m_ptrMicVolBtn, Tr("存在多个麦克风，正在使用: ") + avOperator->GetSelectedMicName(),
                                kMicrophonesTipMs, CShowBubbleTips::kAbove, true, true);
  }
}

bool CUIMicAndSpeakerController::IsSpeakModeRaiseHands() const {
  auto* speakMode = TryFindController<ISpeakModeCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, speakMode, "ISpeakModeCoreController")) return false;
  const Mode mode = speakMode->GetSpeakMode();
  return mode == ISpeakModeCoreController::SpeakMode_RaiseHands ||
         mode == ISpeakModeCoreController::SpeakMode_VideoRaiseHands;
}

// Opens the microphone at the start of a class and then applies the stored sound processing. The
// processing is applied even if the microphone stays closed, but not when a room state is about to
// be restored.
void CUIMicAndSpeakerController::PostOpenMicWhenClassBegin() {
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) return;
  // A room restored after a break restores the microphone as it was.
  if (avOperator->HasRoomStateToRestore()) return;
  const bool opensForTeacher = !Zuz::Core::IsAppSubTypeForLite() && IsForTeacherOrMgr();
  // In an MVP study room this opens for teachers and managers outside the Lite application alone;
  // in other rooms it applies to everyone.
  if (m_ptrMicVolBtn && (opensForTeacher || !Zuz::Core::IsMvpStudyRoom(static_cast<int>(GetTermID())))) {
    if (!m_ptrMicVolBtn->isChecked()) DoOpenMic();
    // DoOpenMic may be refused by the role checks or fail, so the message depends on the device's
    // real state.
    if (avOperator->IsMicOpen()) {
      Zuz::UIUtil::ShowBubbleTips(m_ptrMicVolBtn, Tr("上课了, 麦克风已开启"), kTipMs, CShowBubbleTips::kAbove, true,
                                  true);
    }
    UpdateMicBtn(avOperator->IsMicOpen());
  }
  UpdateMicAAAEffect();
}

void CUIMicAndSpeakerController::CloseMicAndAccompany() {
  // False keeps the question to the student away: the end of a class closes the microphone without
  // a choice.
  DoCloseMic(false);
  StopAccompany({});
  if (CAVSdkOperator* avOperator = Operator()) UpdateMicBtn(avOperator->IsMicOpen());
}

void CUIMicAndSpeakerController::OnRequestClassBeginOK(const IUIClassRoomController::Evt_RequestBeginClassOK&) {
  // The rules run first, so the button and the rights fit the begun class before the microphone is
  // opened.
  UpdateMicCanEnableState();
  PostOpenMicWhenClassBegin();
}

void CUIMicAndSpeakerController::OnRequestClassEndOK(const IUIClassRoomController::Evt_RequestClassOverOK&) {
  // The message has to come before the closing, since afterwards IsMicOpen could no longer tell
  // whether there was anything to report.
  if (CAVSdkOperator* avOperator = Operator(); avOperator && avOperator->IsMicOpen() && m_ptrMicVolBtn) {
    Zuz::UIUtil::ShowBubbleTips(m_ptrMicVolBtn, Tr("下课了, 麦克风已关闭"), kTipMs, CShowBubbleTips::kAbove, true,
                                true);
  }
  CloseMicAndAccompany();
}

// Reacts to a class beginning or ending in the room. An ending closes the devices in D12 classes;
// a beginning opens the microphone if the user is the new teacher and otherwise silences the local
// devices.
void CUIMicAndSpeakerController::OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& event) {
  UpdateMicCanEnableState();
  const quint64 self = Zuz::Core::GetSelfTinyID();
  if (!event.bClassBegin) {
    if (IsForD12Class()) CloseMicAndAccompany();
    return;
  }
  if (event.uNewTeacherUin == self) {
    if (IsForTeacherOrMgr()) {
      BaseLib::Base::PostDelayInMainThread(this, kOpenAfterOwnBeginMs, [this] { PostOpenMicWhenClassBegin(); });
    }
    return;
  }
  bool keep = false;
  if (IsForStudent() && !IsClassRoomTypeStudyGroup()) {
    auto* hand = TryFindController<IUIStuHandsUpController>();
    // A student with a grant goes on speaking when a teacher begins, except in a study group. The
    // grant covers the microphone; sharing is stopped below either way.
    keep = hand && hand->IsSelfCanOpenMic();
  }
  CAVSdkOperator* avOperator = Operator();
  if (!keep && avOperator && avOperator->IsMicOpen()) {
    avOperator->CloseMic();
    if (m_ptrMicVolBtn) {
      Zuz::UIUtil::ShowBubbleTips(m_ptrMicVolBtn, Tr("老师上课了, 本地麦克风已关闭"), kTeacherBeganTipMs,
                                  CShowBubbleTips::kAbove, true, true);
    }
  }
  StopAccompany(Tr("老师上课了, 本地混音分享已关闭"));
}

// Applies a change of automatic gain and ignores a repeated value. It serves both the user's
// choice and UpdateMicAAAEffect, and m_applyingStoredAudioSettings decides whether the value is
// also stored.
void CUIMicAndSpeakerController::MicAGCChange(bool on) {
  if (on == m_lastAGC) return;
  m_lastAGC = on;
  if (on) {
    ZUZ_INFO("开启自动增益");
  } else {
    ZUZ_INFO("取消自动增益");
  }
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) return;
  if (!m_applyingStoredAudioSettings) BaseLib::Base::SetIntConfig(kAGCKey, on, true);
  avOperator->EnableAGC(on);
  // The window reads volume and state back from the operator 100 ms later instead of right after
  // the call.
  BaseLib::Base::PostDelayInMainThread(this, kWindowRefreshMs, [this] {
    if (auto* mic = TryFindController<IUIMicCtlWndController>();
        ZUZ_CHECK_AS(AssertCheck, mic, "IUIMicCtlWndController"))
      mic->Update();
  });
}

void CUIMicAndSpeakerController::MicAECChange(bool on) {
  if (on == m_lastAEC) return;
  m_lastAEC = on;
  // Stored before the device is asked, so the user's choice is kept even if EnableAEC fails.
  if (!m_applyingStoredAudioSettings) BaseLib::Base::SetIntConfig(kAECKey, on, true);
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator->EnableAEC(on), "EnableAEC")) return;
  if (on) {
    ZUZ_INFO("强制开启回声消除成功");
  } else {
    ZUZ_INFO("强制取消回声消除成功");
  }
}

void CUIMicAndSpeakerController::MicNoiseANCLevelChange(int level) {
  if (level == m_lastANCLevel) return;
  m_lastANCLevel = level;
  if (!m_applyingStoredAudioSettings) BaseLib::Base::SetIntConfig(kANCKey, level, true);
  auto* room = TryFindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "IVideoRoomCoreController")) return;
  // The level is used as an index into a table of four entries, so it has to be checked before the
  // next line.
  if (!ZUZ_CHECK_AS(AssertCheck, level >= 0 && level <= kStrongNoise, "level <= 3")) return;
  // Level 2 sends 3 to the operator and keeps the neural suppression off. Level 3 sends 0 and
  // turns it on, so the two do not run together.
  room->GetSDKOperatorNN()->EnableANC(kOperatorNoiseLevel[level]);
  room->OpenAINoiseDes(level == kStrongNoise);
}

// Several open microphones, or a student's, get echo cancellation and at least medium suppression whatever was
// chosen; what is forced is applied but not stored, so the user's choice survives.
void CUIMicAndSpeakerController::UpdateMicAAAEffect() {
  IUIMicCtlWndController* mic = MicWindow();
  // Three open microphones count as crowded and two do not; a student counts as crowded even
  // alone.
  const bool crowded = m_audioUsers.size() > kManyTalkers || IsForStudent();
  // Keeps the three change methods from storing what they apply. It must be cleared at the end, so
  // an early return added in between would stop later user choices from being stored.
  m_applyingStoredAudioSettings = true;
  const int gain = BaseLib::Base::IntConfigOr(kAGCKey, 1, true);
  MicAGCChange(gain != 0);
  // The change methods do not set the check boxes or the noise list, so the window is told
  // separately, here and for echo and noise below.
  if (mic) mic->UpdateMicAGCState(gain != 0);
  const int echo = crowded ? 1 : BaseLib::Base::IntConfigOr(kAECKey, 1, true);
  MicAECChange(echo != 0);
  if (mic) mic->UpdateMicAECState(echo != 0);
  int noise = BaseLib::Base::IntConfigOr(kANCKey, 1, true);
  // Raises off and weak to medium and leaves stronger choices alone: a stored 1 becomes 2 in a
  // crowd, a stored 3 stays 3.
  if (noise <= 1 && crowded) noise = kMediumNoise;
  MicNoiseANCLevelChange(noise);
  if (mic && noise >= 0 && noise <= kStrongNoise)
    mic->UpdateNoiseANCLevel(static_cast<IUIMicCtlWndController::NoiseANCLevel>(noise));
  m_applyingStoredAudioSettings = false;
}
