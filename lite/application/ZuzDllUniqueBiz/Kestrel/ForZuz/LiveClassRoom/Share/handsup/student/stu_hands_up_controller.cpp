#include <QAbstractButton>
#include <QCoreApplication>
#include <QStyle>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/app_style.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/mic_and_speaker.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/remote_video_render.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_hands_up.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using namespace zuz_handup;
using Room = IVideoRoomCoreController;

constexpr int kButtonLockMs = 3000;
constexpr unsigned kTipBoxMs = 1800000;
constexpr char kSpeakingRole[] = "student_handsup";
constexpr char kAudienceRole[] = "student_audience";
constexpr char kRaisedName[] = "Zuz_Handsdown_Button";
constexpr char kSpeakingName[] = "Zuz_HandsSpeaking_Button";

// What a device step answers: failures add up, so 11 is microphone and camera.
enum DeviceResult : int { kDone = 0, kMicNotOpened = 1, kMicNotClosed = 2, kCameraNotStarted = 10, kNoNeighbour = 100 };

QString Tr(const char* text) { return QCoreApplication::translate("CUIStuHandsUpController", text); }

}  // namespace

// The student's raise-hand and step-down buttons, and the place where the hands-up core's device orders are carried
// out: the speaking role is taken before a device opens, and given back after both have closed. Main thread.
class CUIStuHandsUpController : public CUIClassControllerBase, public IUIStuHandsUpController {
 public:
  enum MicCameraState : int {
    MicCameraAllClosed = 0,
    OnlyMicOpen = 1,
    MicAndCameraOpen = 2,
    OnlyCameraOpen = 3,
    AllClosedKeepMute = 4,
  };
  // Where a change of the room role stands.
  enum RoleStep : int { kSpeakingRequested = 1, kDevicesApplied = 2, kAudienceRequested = 3, kNothingPending = 4 };

  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameDestory() override;

  bool doClickHandsUpBtnInStuClient(std::vector<QString> unused) override;
  bool doClickHandsDownBtnInStuClient(std::vector<QString> unused) override;
  void DirectOpenOrCloseMicAndCamera(bool open, bool camera, bool keepMute) override;
  bool IsMicAndCameraOpen() override {
    return m_micAndCameraState == OnlyMicOpen || m_micAndCameraState == MicAndCameraOpen ||
           m_micAndCameraState == OnlyCameraOpen;
  }
  bool IsSelfCanOpenMic() override { return m_selfCanOpenMic; }
  void SetPushVideoWhenNoAudio(bool push) override { m_pushVideoWhenNoAudio = push; }

  // Qt's slots, by name.
  void OnHandsUpBtnClicked() { doClickHandsUpBtnInStuClient({}); }
  void OnHandsDownBtnClicked() { doClickHandsDownBtnInStuClient({}); }
  // No button offers the question editor yet.
  void OnEditQuestionBtnClicked();

 private:
  void RequestHandsDown();
  void HandleRoomHandsupStateChange(bool roomOpen);
  void OnUserStates(const IHandsUpV2CoreController::Evt_ZuzUserHandsUpV2StateChange& event);
  void TipsStudentMicStateWhenHandsup();
  static void TraceRepeatedOrder(MicCameraState state, bool open, bool camera);
  void StudentChangeRoleAndOperatorMicAndCamera(bool open, bool camera, bool keepMute);
  int OpenMicAndCameraIfNeedInUI(bool open, bool camera, bool keepMute);
  void OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& event);
  void OnChangeRoleResult(const Room::Evt_ChangeRoleResult& event);
  void Show(QAbstractButton* button, bool shown) {
    if (button) button->setVisible(shown);
  }

  int m_roleChangeStep = kNothingPending;
  int m_isHandsUp = 0;
  bool m_changeRoleByHandsUp = false;
  bool m_pushVideoWhenNoAudio = true;
  QPointer<QAbstractButton> m_handsUpBtn;
  QPointer<QAbstractButton> m_handsDownBtn;
  bool m_selfCanOpenMic = false;
  MicCameraState m_micAndCameraState = MicCameraAllClosed;
};

ZUZ_REGISTER_CONTROLLER(CUIStuHandsUpController, IUIStuHandsUpController);

void CUIStuHandsUpController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  Listen(&CUIStuHandsUpController::OnClassStatePush);
  Listen(&CUIStuHandsUpController::OnChangeRoleResult);
  if (!GetElementByNameFromHost("Zuz_Handsup_Button", m_handsUpBtn)) return;
  if (!GetElementByNameFromHost(kRaisedName, m_handsDownBtn)) return;
  if (IsClassRoomForStudyGroupOrLocalOnlineSchool())
    Zuz::Style::SetupWidgetStyle(GetHostControl(), Zuz::Style::BlueStyle, false);
  Show(m_handsUpBtn, false);
  Show(m_handsDownBtn, false);
  ZUZ_CHECK(connect(m_handsUpBtn, &QAbstractButton::clicked, this, [this] { OnHandsUpBtnClicked(); }));
  ZUZ_CHECK(connect(m_handsDownBtn, &QAbstractButton::clicked, this, [this] { OnHandsDownBtnClicked(); }));
  Listen<IHandsUpV2CoreController::Evt_RoomHandsStateChange>(
      [this](const IHandsUpV2CoreController::Evt_RoomHandsStateChange& event) {
        HandleRoomHandsupStateChange(event.roomState == HS_HANDUPING || event.roomState == HS_FREE_HANDUPING);
      });
  Listen(&CUIStuHandsUpController::OnUserStates);
}

void CUIStuHandsUpController::OnHostFrameDestory() {
  if (m_isHandsUp != 1) return;
  ZUZ_INFO("学生离开教室，发起下台/取消举手信令请求");
  RequestHandsDown();
}

void CUIStuHandsUpController::HandleRoomHandsupStateChange(bool roomOpen) {
  if (!ZUZ_CHECK_AS(RequireCheck, GetHostControl(), "GetHostControl()")) return;
  if (!roomOpen) {
    Show(m_handsUpBtn, false);
    Show(m_handsDownBtn, false);
    return;
  }
  const bool raised = m_handsDownBtn && !m_handsDownBtn->isHidden() && m_isHandsUp == 1;
  Show(m_handsUpBtn, !raised);
  Show(m_handsDownBtn, raised);
}

void CUIStuHandsUpController::OnUserStates(const IHandsUpV2CoreController::Evt_ZuzUserHandsUpV2StateChange& event) {
  for (const auto& change : event.changes) {
    if (!change.isSelf) continue;
    switch (change.state) {
      case UHS_USER_STATE_UNKONW:
        m_isHandsUp = 0;
        break;
      case UHS_UNOPT:
      case UHS_REFUSED:
        Show(m_handsUpBtn, change.roomHandsUpOn);
        Show(m_handsDownBtn, false);
        m_isHandsUp = 0;
        break;
      case UHS_APPLYING:
      case UHS_SPEAKING:
        Show(m_handsUpBtn, false);
        Show(m_handsDownBtn, true);
        m_isHandsUp = 1;
        break;
      case UHS_WAITING:
        m_isHandsUp = 1;
        break;
      default:
        break;
    }
  }
}

bool CUIStuHandsUpController::doClickHandsUpBtnInStuClient(std::vector<QString>) {
  Zuz::UIUtil::DisableAndEnableFrame(this, m_handsUpBtn, kButtonLockMs, false);
  auto* pCore = TryFindController<IHandsUpV2CoreController>();
  if (!ZUZ_CHECK_POINTER(pCore)) return true;
  pCore->StudentSelfRequestHandsupOrDown(true, {}, {this, [this](int code) {
                                                      if (code != 0) return;
                                                      m_isHandsUp = 1;
                                                      TipsStudentMicStateWhenHandsup();
                                                      Zuz::UIUtil::DisableAndEnableFrame(this, m_handsDownBtn,
                                                                                         kButtonLockMs, false);
                                                    }});
  return true;
}

bool CUIStuHandsUpController::doClickHandsDownBtnInStuClient(std::vector<QString>) {
  Zuz::UIUtil::DisableAndEnableFrame(this, m_handsDownBtn, kButtonLockMs, false);
  ZUZ_INFO("视频举手 学生主动要求下台，发起下台信令请求");
  RequestHandsDown();
  return true;
}

void CUIStuHandsUpController::RequestHandsDown() {
  auto* pCore = TryFindController<IHandsUpV2CoreController>();
  if (!ZUZ_CHECK_POINTER(pCore)) return;
  pCore->StudentSelfRequestHandsupOrDown(false, {}, {this, [this](int code) {
                                                       if (code != 0) return;
                                                       m_isHandsUp = 0;
                                                       Zuz::UIUtil::DisableAndEnableFrame(this, m_handsUpBtn,
                                                                                          kButtonLockMs, false);
                                                     }});
}

void CUIStuHandsUpController::OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& event) {
  auto* pCore = TryFindController<IHandsUpV2CoreController>();
  if (!pCore || event.bClassBegin || m_isHandsUp == 0) return;
  pCore->StudentSelfRequestHandsupOrDown(false, Tr("收到下课消息，学生下台"), {this, [this](int code) {
                                                                                 if (code == 0) m_isHandsUp = 0;
                                                                               }});
  HandleRoomHandsupStateChange(false);
}

void CUIStuHandsUpController::TipsStudentMicStateWhenHandsup() {
  QString text = Tr("上台发言时请佩戴耳机，避免麦克风收录到电脑外放的声音。");
  if (auto* room = TryFindController<Room>()) {
    CAVSdkOperator* avOperator = room->GetSDKOperatorNN();
    CAVSdkOperator::DeviceList mics;
    avOperator->GetMicList(mics);
    if (mics.empty()) {
      text += Tr("\n注意：没有找到发现麦克风设备，上台后可能无法发言，请连接麦克风。");
    } else if (mics.size() >= 2) {
      text += Tr("\n注意：连接了多个麦克风设备，当前设备为:") + avOperator->GetSelectedMicName();
    }
  }
  Zuz::UIUtil::ShowMsgBoxAsync(GetHostControlRootWnd(), text, {}, CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true, {}, {},
                               {}, 0, kTipBoxMs);
}

void CUIStuHandsUpController::TraceRepeatedOrder(MicCameraState state, bool open, bool camera) {
  switch (state) {
    case MicCameraAllClosed:
      return ZUZ_INFO("视频举手 已经摄像头麦克风都关闭 DirectOpenOrCloseMicAndCamera: open:{} camera:{}", open, camera);
    case OnlyMicOpen:
      return ZUZ_INFO("视频举手 已经只打开麦克风 DirectOpenOrCloseMicAndCamera: open:{} camera:{}", open, camera);
    case MicAndCameraOpen:
      return ZUZ_INFO("视频举手 已经摄像头麦克风都打开 DirectOpenOrCloseMicAndCamera: open:{} camera:{}", open, camera);
    case OnlyCameraOpen:
      return ZUZ_INFO("视频举手 已经只打开摄像头 DirectOpenOrCloseMicAndCamera: open:{} camera:{}", open, camera);
    case AllClosedKeepMute:
      return ZUZ_INFO("视频举手 已经摄像头麦克风都关闭并保持静音 DirectOpenOrCloseMicAndCamera: open:{} camera:{}",
                      open, camera);
  }
}

void CUIStuHandsUpController::DirectOpenOrCloseMicAndCamera(bool open, bool camera, bool keepMute) {
  MicCameraState target = MicCameraAllClosed;
  if (open && camera) {
    target = MicAndCameraOpen;
  } else if (camera) {
    target = OnlyCameraOpen;
  } else if (open) {
    target = OnlyMicOpen;
  } else if (keepMute) {
    target = AllClosedKeepMute;
  }
  if (target == m_micAndCameraState) {
    TraceRepeatedOrder(target, open, camera);
    return;
  }
  m_micAndCameraState = target;
  if (!open) {
    auto* room = TryFindController<Room>();
    if (m_pushVideoWhenNoAudio || keepMute) {
      if (ZUZ_CHECK_AS(FaultCheck, room, "0")) {
        room->SetForcePushVideoWhenNoAudio(false);
        room->StopPushVideoWhenNoAudioOrHasVideo();
      }
    } else if (ZUZ_CHECK_AS(SafePointerCheck, room, "pVideo")) {
      room->SetForcePushVideoWhenNoAudio(true);
    }
  }
  if (auto* pMic = TryFindController<IUIMicAndSpeakerController>(); ZUZ_CHECK_POINTER(pMic))
    pMic->OpenSelfCanOpenMicStateChangeForStu(open);
  ZUZ_INFO("DirectOpenOrCloseMicAndCamera: open:{} camera:{}", open, camera);
  m_selfCanOpenMic = open || camera;
  StudentChangeRoleAndOperatorMicAndCamera(open, camera, keepMute);
}

void CUIStuHandsUpController::StudentChangeRoleAndOperatorMicAndCamera(bool open, bool camera, bool keepMute) {
  auto* pVideo = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(RequireCheck, pVideo, "pVideo")) return;
  const std::string role = pVideo->GetCurrentRole();
  if (open || camera) {
    if (role.find(kSpeakingRole) != std::string::npos) {
      ZUZ_CHECK_AS(AssertCheck, false, "0");
      OpenMicAndCameraIfNeedInUI(open, camera, keepMute);
      return;
    }
    m_changeRoleByHandsUp = true;
    pVideo->ChangeRole(kSpeakingRole, Room::kAuthFull);
    m_roleChangeStep = kSpeakingRequested;
    return;
  }
  OpenMicAndCameraIfNeedInUI(false, false, keepMute);
  if (role.find(kAudienceRole) != std::string::npos) {
    m_roleChangeStep = kNothingPending;
    ZUZ_CHECK_AS(AssertCheck, false, "0");
    return;
  }
  pVideo->ChangeRole(kAudienceRole, Room::kAuthReceiveOnly);
  m_roleChangeStep = kAudienceRequested;
}

void CUIStuHandsUpController::OnChangeRoleResult(const Room::Evt_ChangeRoleResult& event) {
  if (m_roleChangeStep == kSpeakingRequested && event.result != 0) {
    ZUZ_ERROR("学生举手失败，发起下台信令请求");
    RequestHandsDown();
    Zuz::UIUtil::ShowToast(Tr("举手失败,\u00a0请求权限失败,\u00a0请重试(042-115.2)"), 0);
    m_roleChangeStep = kNothingPending;
    return;
  }
  if (event.role != kSpeakingRole) {
    m_roleChangeStep = kNothingPending;
    return;
  }
  if (m_selfCanOpenMic) {
    const MicCameraState state = m_micAndCameraState;
    const int result = OpenMicAndCameraIfNeedInUI(state == OnlyMicOpen || state == MicAndCameraOpen,
                                                  state == MicAndCameraOpen || state == OnlyCameraOpen,
                                                  state == OnlyCameraOpen || state == AllClosedKeepMute);
    if (result == kMicNotOpened || result == kCameraNotStarted || result == kMicNotOpened + kCameraNotStarted)
      RequestHandsDown();
  } else if (m_changeRoleByHandsUp) {
    // The core closed everything while the role was on its way.
    m_changeRoleByHandsUp = false;
    StudentChangeRoleAndOperatorMicAndCamera(false, false, false);
  }
  m_roleChangeStep = kDevicesApplied;
}

int CUIStuHandsUpController::OpenMicAndCameraIfNeedInUI(bool open, bool camera, bool keepMute) {
  m_roleChangeStep = kDevicesApplied;
  auto* mic = TryFindController<IUIMicAndSpeakerController>();
  auto* room = TryFindController<Room>();
  auto* render = TryFindController<IUIRemoteVideoRenderController>();
  if (!mic || !room || !render) return kNoNeighbour;
  mic->OpenSelfCanOpenMicStateChangeForStu(open);
  int result = kDone;
  const auto name = [this](const char* objectName) {
    if (m_handsDownBtn) m_handsDownBtn->setObjectName(objectName);
  };
  if (open) {
    if (mic->OpenMic()) {
      name(kSpeakingName);
      Show(m_handsDownBtn, true);
      Zuz::UIUtil::ShowToast(Tr("可以开始发言（麦克风已打开）"), 0);
    } else {
      result = kMicNotOpened;
    }
  } else if (mic->CloseMic()) {
    name(keepMute ? kSpeakingName : kRaisedName);
    Zuz::UIUtil::ShowToast(keepMute ? Tr("静音成功（麦克风已关闭）") : Tr("发言结束（麦克风已关闭）"), 0);
  } else {
    result = kMicNotClosed;
  }
  if (m_handsDownBtn) {
    m_handsDownBtn->style()->unpolish(m_handsDownBtn);
    m_handsDownBtn->style()->polish(m_handsDownBtn);
  }
  CAVSdkOperator* avOperator = room->GetSDKOperatorNN();
  if (!avOperator) return result;
  if (camera) {
    QWidget* preview = render->OpenSelfLocalVideoRenderForStu(true);
    if (!avOperator->StartCameraShare(preview, false, SharingCamera_Local,
                                      CAVSdkOperator::CameraBizScene_HandsUpForStudent, 0, Zuz::RenderMode_Fit)) {
      result += kCameraNotStarted;
    }
  } else {
    avOperator->PauseCameraShare(false);
  }
  return result;
}

void CUIStuHandsUpController::OnEditQuestionBtnClicked() {
  auto* pController = TryFindController<IUIEditQuestionController>();
  if (!pController) {
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIEditQuestionController::xtml);
    pController = TryFindController<IUIEditQuestionController>();
  }
  if (!ZUZ_CHECK_POINTER(pController)) return;
  pController->ShowBox();
}
