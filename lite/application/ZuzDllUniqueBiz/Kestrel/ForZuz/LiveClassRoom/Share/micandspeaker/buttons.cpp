// The three buttons: their set-up, the pop-ups they open, the speaker, and the room's user and device events.

#include <QCoreApplication>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/AbstractBaseUI/wave_delegate.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/mic_and_speaker_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/mic_and_speaker_texts.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_area.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using Room = IVideoRoomCoreController;
using Zuz::MicAndSpeaker::Tr;

// A click that follows its button's previous click this soon is dropped by the application's click filter.
constexpr int kTwiceClickMs = 1500;
// Set as a dynamic property, and Qt accepts any name there without complaint, so a changed
// spelling would silently switch the click filter off for these buttons.
constexpr char kTwiceClickProperty[] = "BtnTwiceClickMinElepseTimeMs";
constexpr QSize kSpeakerIconSize{16, 16};
constexpr int kLevelIntervalMs = 100;
constexpr int kSoundTipMs = 12000;
constexpr int kSoundTipShowings = 3;
constexpr char kSoundTipKey[] = "tipsOpenMusicAccompanyBtn";
constexpr int kReapplySpeakerMs = 0;
constexpr int kReapplyAudioSettingsMs = 2000;
constexpr int kReopenAfterSelectionMs = 1000;
constexpr int kReopenDelayMs = 800;
constexpr int kShortestName = 2;

// The kinds of Evt_AVStateChange.
enum AVKind : int {
  kHasCamera = 3,
  kNoCamera = 4,
  kHasAudio = 5,
  kNoAudio = 6,
  kHasScreen = 7,
  kNoScreen = 8,
  kHasMedia = 9,
  kNoMedia = 10,
};

const IWaveDelegateInterface::Images kMicImages{":/res/pic/ClassRoom/mic-open_empty.svg",
                                                ":/res/pic/ClassRoom/mic-open.svg"};
const IWaveDelegateInterface::Images kAccompanyImages{":/res/pic/ClassRoom/accompany_music_opened.svg",
                                                      ":/res/pic/ClassRoom/accompany_music_opened_fullstatus.svg"};

// Kept outside the controller so that it outlasts it: a second classroom in the same run does not
// show the tip again.
bool s_tipsOnce = false;

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIMicAndSpeakerController, IUIMicAndSpeakerController);

// Null while the room controller cannot be found, so each caller has to test the result, delayed
// steps included.
CAVSdkOperator* CUIMicAndSpeakerController::Operator() const {
  auto* room = TryFindController<Room>();
  return room ? room->GetSDKOperatorNN() : nullptr;
}

// Listens first and looks the buttons up afterwards, so the handlers must cope with buttons that
// are still null. A missing button ends the set-up at that point: without the microphone button,
// for example, there is no level timer, no wave delegate and no click connection, not even for the
// speaker button found before it.
void CUIMicAndSpeakerController::OnHostFrameWillFirstShow() {
  Listen(&CUIMicAndSpeakerController::OnAVStateChange);
  Listen(&CUIMicAndSpeakerController::OnVideoRoomEnteredOrReEntered);
  Listen(&CUIMicAndSpeakerController::OnAudioDeviceChange);
  Listen(&CUIMicAndSpeakerController::OnMicSelChange);
  Listen(&CUIMicAndSpeakerController::OnRequestClassBeginOK);
  Listen(&CUIMicAndSpeakerController::OnRequestClassEndOK);
  Listen(&CUIMicAndSpeakerController::OnClassStatePush);
  Listen(&CUIMicAndSpeakerController::OnSpeakModeChange);
  Listen(&CUIMicAndSpeakerController::OnSelfRoleFetched);
  Listen(&CUIMicAndSpeakerController::OnMicAGCChange);
  Listen(&CUIMicAndSpeakerController::OnMicAECChange);
  Listen(&CUIMicAndSpeakerController::OnMicNoiseANCLevelChange);
  Listen<Room::Evt_SpeakerStateChange>([this](const Room::Evt_SpeakerStateChange& event) {
    if (m_ptrSpeakerVolBtn) m_ptrSpeakerVolBtn->setChecked(event.open);
  });
  // A change of either device refreshes both buttons. As the refresh goes through UpdateMicBtn, a
  // speaker event also drops a running no-sound check and, for a student with an open microphone,
  // schedules a new one.
  Listen<Room::Evt_DeviceOpenStateChange>([this](const Room::Evt_DeviceOpenStateChange& event) {
    if (event.kind == Room::kMicrophone || event.kind == Room::kSpeaker) UpdateMicAndSpeakBtnState();
  });

  if (!GetElementByNameFromHost("SpeakerButton", m_ptrSpeakerVolBtn)) return;
  m_ptrSpeakerVolBtn->setIconSize(kSpeakerIconSize);
  m_ptrSpeakerVolBtn->setCheckable(true);
  m_ptrSpeakerVolBtn->setProperty(kTwiceClickProperty, kTwiceClickMs);
  if (!GetElementByNameFromHost("MicButton", m_ptrMicVolBtn)) return;
  m_ptrMicVolBtn->setCheckable(true);
  m_ptrMicVolBtn->setProperty(kTwiceClickProperty, kTwiceClickMs);
  if (!GetElementByNameFromHost("AudioAccompanyButton", m_ptrMusicAccompanyBtn)) return;
  Zuz::UIUtil::CustomeBtnStateByTeaBusinessInfo(this, "AudioAccompanyButton", m_ptrMusicAccompanyBtn);
  InitBtnDisableHoverEventTips(m_ptrMusicAccompanyBtn);
  m_ptrMusicAccompanyBtn->setCheckable(true);
  m_ptrMusicAccompanyBtn->setVisible(IsForTeacherOrMgr());
  m_ptrMusicAccompanyBtn->setProperty(kTwiceClickProperty, kTwiceClickMs);

  m_ptrUpdateMicIcon = new QTimer(this);
  connect(m_ptrUpdateMicIcon, &QTimer::timeout, this, [this] { OnUpdateMicVolIndicateTimer(); });
  m_micWaveDelegate = new CWaveDelegate(m_ptrMicVolBtn, kMicImages, kMicImages);
  // The button owns its event filter, so both go together and the guarded pointer to the delegate
  // turns null by itself.
  m_micWaveDelegate->setParent(m_ptrMicVolBtn);
  m_ptrMicVolBtn->installEventFilter(m_micWaveDelegate);
  m_accompanyWaveDelegate = new CWaveDelegate(m_ptrMusicAccompanyBtn, kAccompanyImages, kAccompanyImages);
  m_accompanyWaveDelegate->setParent(m_ptrMusicAccompanyBtn);
  m_ptrMusicAccompanyBtn->installEventFilter(m_accompanyWaveDelegate);
  if (QWidget* host = GetHostControl()) host->setMouseTracking(true);

  // clicked() comes from a click and not from setChecked(), so the event handlers can correct a
  // button's state without setting off these actions. When it arrives the button has already
  // toggled, and isChecked() gives the new state.
  connect(m_ptrMusicAccompanyBtn, &QAbstractButton::clicked, this, [this](bool on) { OnMusicAccompanyBtnClicked(on); });
  connect(m_ptrMicVolBtn, &QAbstractButton::clicked, this, [this](bool on) { OnMicButtonClick(on); });
  connect(m_ptrSpeakerVolBtn, &QAbstractButton::clicked, this, [this](bool on) { OnSpeakButtonClick(on); });
  CreateMicAndSpeakerSliderWidget();
  // Comes last because UpdateMicBtn needs both the microphone button and its wave delegate, and
  // paints a first level at once.
  UpdateMicAndSpeakBtnState();
}

namespace {

template <class Interface>
Interface* FindOrMake(CUIMicAndSpeakerController& self, QWidget* parent) {
  // `parent` matters only when the window is made here; one that already exists keeps the parent
  // it has. Creation hands nothing back, so the second lookup is what yields the window, and it
  // can still be null.
  if (auto* window = self.TryFindController<Interface>()) return window;
  Zuz::Core::CreateGFObjectInContext(self.GetContextID(), Interface::xtml, nullptr, parent);
  auto* window = self.TryFindController<Interface>();
  ZUZ_CHECK_AS(AssertCheck, window, BaseLib::InterfaceName<Interface>().toUtf8().constData());
  return window;
}

}  // namespace

IUIMicCtlWndController* CUIMicAndSpeakerController::MicWindow(QWidget* parent) {
  return FindOrMake<IUIMicCtlWndController>(*this, parent);
}

IUIVoiceCtlWndController* CUIMicAndSpeakerController::SpeakerWindow(QWidget* parent) {
  return FindOrMake<IUIVoiceCtlWndController>(*this, parent);
}

// Makes both pop-ups early, with their buttons as parents. Later calls of MicWindow() and
// SpeakerWindow() pass no parent and rely on finding these; if such a call came first, the window
// would be made without one.
void CUIMicAndSpeakerController::CreateMicAndSpeakerSliderWidget() {
  using Zuz::UIUtil::AutoShow::ShowOnPressOrEnter;
  if (IUIMicCtlWndController* mic = MicWindow(m_ptrMicVolBtn))
    Zuz::UIUtil::AutoShow::ShowWhen(m_ptrMicVolBtn, mic->GetHost(), ShowOnPressOrEnter);
  if (IUIVoiceCtlWndController* speaker = SpeakerWindow(m_ptrSpeakerVolBtn))
    Zuz::UIUtil::AutoShow::ShowWhen(m_ptrSpeakerVolBtn, speaker->GetHost(), ShowOnPressOrEnter);
}

// Takes both states from the SDK operator and not from the buttons, so a click that did not switch
// the device is corrected by the next refresh.
void CUIMicAndSpeakerController::UpdateMicAndSpeakBtnState() {
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) return;
  if (m_ptrSpeakerVolBtn) m_ptrSpeakerVolBtn->setChecked(avOperator->Speak_IsPlayerOpen());
  UpdateMicBtn(avOperator->IsMicOpen());
}

void CUIMicAndSpeakerController::OpenSpeaker(bool on) {
  // Needed for callers other than the button itself; after a click the state is already the same.
  // The switching is left to the speaker window.
  if (m_ptrSpeakerVolBtn) m_ptrSpeakerVolBtn->setChecked(on);
  if (IUIVoiceCtlWndController* speaker = SpeakerWindow()) speaker->OpenSpeaker(on);
}

// The argument is ignored and the button's own state used. That lets OnAudioDeviceChange call this
// with true merely to apply the present state to a new playback device: a muted speaker stays
// muted.
void CUIMicAndSpeakerController::OnSpeakButtonClick(bool) {
  if (!ZUZ_CHECK_AS(AssertCheck, TryFindController<Room>(), "IVideoRoomCoreController")) return;
  const bool on = m_ptrSpeakerVolBtn && m_ptrSpeakerVolBtn->isChecked();
  OpenSpeaker(on);
  if (!on) Zuz::UIUtil::ShowToast(Tr("课堂扬声器已静音"), 0);
}

void CUIMicAndSpeakerController::SetMicButtomTransparentForMouseEvents(bool transparent) {
  // While set, Qt passes mouse events to whatever lies beneath the button, so neither a click nor
  // the pop-up shown on press or enter is triggered. Setting the checked state from code still
  // works.
  if (ZUZ_CHECK_AS(AssertCheck, m_ptrMicVolBtn, "m_ptrMicVolBtn"))
    m_ptrMicVolBtn->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
}

void CUIMicAndSpeakerController::ShowBubbletipsOnSpeakerBtn(const QString& text) {
  if (ZUZ_CHECK_AS(AssertCheck, m_ptrSpeakerVolBtn, "m_ptrSpeakerVolBtn"))
    Zuz::UIUtil::ShowBubbleTips(m_ptrSpeakerVolBtn, text, 8000, CShowBubbleTips::kRight, false, true);
}

void CUIMicAndSpeakerController::ShowBubbletipsOnMusicAccompanyBtn(const QString& text) {
  if (ZUZ_CHECK_AS(AssertCheck, m_ptrMusicAccompanyBtn, "m_ptrMusicAccompanyBtn"))
    Zuz::UIUtil::ShowBubbleTips(m_ptrMusicAccompanyBtn, text, 4000, CShowBubbleTips::kAbove, true, true);
}

// The name for the "is speaking" toast: the hand's, the hands list's, else the member list's. One too short to tell
// apart becomes the id.
QString CUIMicAndSpeakerController::SpeakerName(quint64 uin) {
  QString name;
  if (auto* hands = TryFindController<IUIHandsUpController>()) {
    name = hands->GetUserNameByUin(uin);
    // Looks through the whole list, but the first match fills `name` and so blocks later ones. The
    // brackets are part of the name from here on and count in the length test at the end.
    for (const IUIHandsUpController::HandsUpStu& entry : hands->GetHandsStuUpList()) {
      if (name.isEmpty() && entry.uin == uin) name = QString("[%1]").arg(entry.strName);
    }
  }
  // The member list is asked only when the hands gave nothing, and its absence is reported only
  // then, because isEmpty() is tested first. A remark wins over the nickname.
  if (auto* members = TryFindController<IMemberListAndRoleRightCoreController>();
      name.isEmpty() && ZUZ_CHECK_AS(AssertCheck, members, "IMemberListAndRoleRightCoreController")) {
    if (const Zuz::MemberInfo* member = members->GetMemberInfo(uin))
      name = member->remark.isEmpty() ? member->nickName : member->remark;
  }
  // Two characters or fewer are replaced, three are kept. A list entry with an empty name has
  // become "[]", which is two long, so it ends as the id; a one-letter name has become "[A]",
  // three long, and stays.
  if (name.size() <= kShortestName) name = QString("[%1]").arg(uin);
  return name;
}

void CUIMicAndSpeakerController::OnAVStateChange(const Room::Evt_AVStateChange& event) {
  const quint64 self = Zuz::Core::GetSelfTinyID();
  const int kind = event.state;
  auto* classroom = TryFindController<IUIClassRoomController>();
  auto* hands = TryFindController<IUIHandsUpController>();
  // Shown for other users only, and only to a teacher or manager. A manager who is not the teacher
  // is told just while the class has no known teacher, that is, while GetTeacherUin() is 0.
  if (event.uin != self && IsForTeacherOrMgr() && kind == kHasAudio && classroom &&
      (classroom->IsSelfTeacher() || classroom->GetTeacherUin() == 0) && !Zuz::FunctionSwitch::IsEnableHandsV2() &&
      hands && !hands->IsOnStage(event.uin)) {
    // Only the first hands-up generation tells a teacher of a speaker who is not on its stage; the second shows the
    // stage.
    const QString text = SpeakerName(event.uin) + Tr(" 正在说话");
    if (text.size() >= kShortestName) Zuz::UIUtil::ShowToast(text, 0);
  }
  // Has to come before the return for other users, since the set holds everyone with open audio.
  // Repeated events do no harm: inserting a present user or erasing an absent one changes nothing.
  if (kind == kHasAudio || kind == kNoAudio) {
    if (kind == kHasAudio) {
      m_audioUsers.insert(event.uin);
    } else {
      m_audioUsers.erase(event.uin);
    }
    UpdateMicAAAEffect();
  }
  // What follows the return concerns the own user alone: the level timer, the button states and
  // the media lock describe this client.
  if (event.uin != self) {
    if (kind == kHasAudio) StopAccompany(Tr("老师或管理员开麦，伴音分享自动停止。"));
    return;
  }
  switch (kind) {
    case kHasAudio:
      // 100 ms gives about ten level samples a second. Starting a timer that already runs only
      // restarts its interval, so a repeated event is harmless.
      if (m_ptrUpdateMicIcon) m_ptrUpdateMicIcon->start(kLevelIntervalMs);
      UpdateMicAndSpeakBtnState();
      if (m_reopenMicWanted) {
        if (auto* mic = MicWindow()) mic->Update();
        if (auto* speaker = SpeakerWindow()) speaker->Update();
        if (m_ptrMicVolBtn) m_ptrMicVolBtn->setEnabled(true);
      }
      break;
    case kNoAudio:
      // Stopped before the refresh, which still paints the level one last time through
      // UpdateMicBtn, so the button does not keep the last sample taken while speaking.
      if (m_ptrUpdateMicIcon) m_ptrUpdateMicIcon->stop();
      UpdateMicAndSpeakBtnState();
      UpdateMusicAccopanyAnimate(false);
      if (m_reopenMicWanted) {
        m_reopenMicWanted = false;
        UpdateMicBtn(false);
      }
      break;
    case kHasScreen:
      TipSharingSoundOnce();
      break;
    case kHasMedia:
      m_mediaVideoPlaying = true;
      if (m_ptrMusicAccompanyBtn) m_ptrMusicAccompanyBtn->setEnabled(false);
      UpdateMicCanEnableState();
      break;
    case kNoMedia:
      if (m_ptrMusicAccompanyBtn) m_ptrMusicAccompanyBtn->setEnabled(AccmpyMicBtnCanEnable());
      m_mediaVideoPlaying = false;
      UpdateMicCanEnableState();
      break;
    default:
      break;
  }
}

// On the first own screen share of a run, for at most three runs of a user, and never in a D12 class.
void CUIMicAndSpeakerController::TipSharingSoundOnce() {
  // A D12 class returns before the flag is set, so it does not use up the run's one showing.
  if (s_tipsOnce || IsForD12Class()) return;
  // Set before the stored count is read, so further shares in this run neither show the tip nor
  // raise the count. Stored counts of 0, 1 and 2 show it and become 1, 2 and 3; from 3 on it stays
  // away.
  s_tipsOnce = true;
  const int shown = BaseLib::Base::IntConfigOr(kSoundTipKey, 0, true);
  if (shown >= kSoundTipShowings) return;
  BaseLib::Base::SetIntConfig(kSoundTipKey, shown + 1, true);
  QString text = Tr("点击即可分享电脑发出的声音");
  if (auto* tabs = TryFindController<IUIClassRoomTabControllerForTeacher>();
      tabs && tabs->GetCurrentTab() == IUIClassRoomTabControllerForTeacher::TabPPTShare)
    text += Tr("(包括PPT内声音)");
  if (m_ptrMusicAccompanyBtn)
    Zuz::UIUtil::ShowBubbleTips(m_ptrMusicAccompanyBtn, text, kSoundTipMs, CShowBubbleTips::kAbove, true, true);
}

void CUIMicAndSpeakerController::OnAudioDeviceChange(const Room::Evt_AudioDeviceChange& event) {
  const QString name = QString::fromStdString(event.deviceName);
  // Playback devices are dealt with entirely in this branch and get none of the toasts below about
  // added or removed devices.
  if (event.kind == Room::kSpeaker) {
    // The loopback device of the system-sound sharing comes and goes with the sharing itself: that is no change of
    // the playback device, or the sharing would stop itself as it starts.
    if (name.compare(Zuz::MicAndSpeaker::kWavoSysAccompanyDeviceName, Qt::CaseInsensitive) == 0) return;
    StopAccompany(Tr("播放设备变化, 分享系统混音已关闭"));
    // A delay of 0 still posts the call, so the speaker state is applied after this handler has
    // returned and not in the middle of the device event.
    BaseLib::Base::PostDelayInMainThread(this, kReapplySpeakerMs, [this] { OnSpeakButtonClick(true); });
    return;
  }
  QString text;
  if (!event.added) {
    text = Tr("检测到设备移除") + name + Tr(",如需要切换设备请打开'系统设置'");
  } else if (event.kind == Room::kMicrophone && event.usable) {
    text = Tr("已使用新麦克风") + name + Tr(" ,如需要切换设备请打开'系统设置'");
  } else {
    text = Tr("检测到新设备") + name + Tr(",如需要切换设备请打开'系统设置'");
  }
  Zuz::UIUtil::ShowToast(text, 0);
}

void CUIMicAndSpeakerController::OnMicSelChange(const Room::Evt_MicSelChange&) {
  BaseLib::Base::PostDelayInMainThread(this, kReopenAfterSelectionMs, [this] {
    CAVSdkOperator* avOperator = Operator();
    if (!avOperator || !m_reopenMicWanted || !avOperator->IsMicOpen()) return;
    avOperator->CloseMic();
    BaseLib::Base::PostDelayInMainThread(this, kReopenDelayMs, [this] {
      if (CAVSdkOperator* again = Operator()) again->OpenMic();
    });
  });
}

void CUIMicAndSpeakerController::OnVideoRoomEnteredOrReEntered(const Room::Evt_VideoRoomEnteredOrReEntered&) {
  // -1 is also the value a new controller starts with, so a re-entry begins without remembered
  // settings, just as a first entry does. They are applied two seconds later.
  m_lastAGC = m_lastAEC = m_lastANCLevel = -1;
  BaseLib::Base::PostDelayInMainThread(this, kReapplyAudioSettingsMs, [this] { UpdateMicAAAEffect(); });
}
