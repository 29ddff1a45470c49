// The student's microphone and camera on stage: consent, the unmute offer and the reports of the real devices.

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/handsup_v2_core_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_hands_up.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using namespace zuz_handup;
using Box = CZuzMsgBoxWidget;
using AVState = IVideoRoomCoreController::AVStateType;

// Compared with >=, so a consent given exactly 30000 ms ago still counts and one of 30001 ms no
// longer does.
constexpr qint64 kConsentLastsMs = 30001;
// Forms a pair with the next constant: >= 5000 here and <= 4999 there split the time since
// m_nSelfMuteTimeMs without gap or overlap.
constexpr qint64 kOwnMuteRecentMs = 5000;
constexpr qint64 kOwnMuteToastMs = 4999;
constexpr unsigned kConsentBoxMs = 1800000;
constexpr unsigned kUnmuteBoxMs = 300000;
constexpr int kRecheckMs = 2000;

qint64 ServerNowMs() { return static_cast<qint64>(Zuz::Core::GetServerTimeInMillisecond()); }

// The kinds of Evt_AVStateChange that concern the own devices.
enum AVKind : int { kCameraOn = 3, kCameraOff = 4, kAudioOn = 5, kAudioOff = 6 };

}  // namespace

// Leaves both counts untouched when the operator can't be reached, so callers must preset them.
// With a preset of 0, that failure looks the same as having no devices.
void CHandsUpV2CoreController::GetMicAndCameraCount(int& micCount, int& cameraCount) const {
  auto* room = TryFindController<IVideoRoomCoreController>();
  CAVSdkOperator* avOperator = room ? room->GetSDKOperatorNN() : nullptr;
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) return;
  CAVSdkOperator::DeviceList mics;
  CAVSdkOperator::DeviceList cameras;
  avOperator->GetMicList(mics);
  avOperator->GetCameraList(cameras);
  micCount = static_cast<int>(mics.size());
  cameraCount = static_cast<int>(cameras.size());
}

// Applies a decided on-stage state to the real devices. Depending on old and now it ends in a
// take-down request, a consent question, an unmute offer, or a direct device switch followed by
// the state event.
void CHandsUpV2CoreController::StuHandleMicAndCameraChangeWhenSpeakingState(const stuHandupDetials& old,
                                                                            const stuHandupDetials& now) {
  const auto takeDown = [this](const QString& reason) { StudentSelfRequestHandsupOrDown(false, reason, {}); };
  int micCount = 0;
  int cameraCount = 0;
  GetMicAndCameraCount(micCount, cameraCount);
  // A missing device matters only if the new state wants it open: with no microphone and
  // now.micOpen false the student stays on stage.
  if (micCount == 0 && now.micOpen) {
    ZUZ_INFO("视频举手 自己的麦克风不可用请求下台");
    return takeDown(m_strSelfNickName + "学生麦克风不可用，请求下台");
  }
  if (cameraCount == 0 && now.cameraOpen) {
    ZUZ_INFO("视频举手 自己的摄像头不可用请求下台");
    return takeDown(m_strSelfNickName + "学生摄像头不可用，请求下台");
  }
  auto* room = TryFindController<IVideoRoomCoreController>();
  auto* controls = TryFindController<IUIStuHandsUpController>();
  if (!ZUZ_CHECK_AS(AssertCheck, room && controls, "IVideoRoomCoreController && IUIStuHandsUpController")) return;

  // Coming from applying, waiting or speaking needs no question. From another state the last
  // consent decides: given at 100000, it still covers an arrival at 130000, but at 130001 the box
  // is shown.
  const bool cameFromNowhere = old.state != UHS_APPLYING && old.state != UHS_WAITING && old.state != UHS_SPEAKING;
  if (cameFromNowhere && ServerNowMs() - m_nMicConsentTimeMs >= kConsentLastsMs) {
    // Arriving muted without a fresh consent leads straight to a take-down, before any box is
    // shown.
    if (!now.micOpen) {
      ZUZ_CHECK_AS(AssertCheck, false, "on stage without the microphone");
      ZUZ_INFO("视频举手 自己进房立即上台，学生处于静音状态，兜底下台。");
      return takeDown("学生" + m_strSelfNickName + "进房立即上台但处于静音状态，请求下台");
    }
    QObject* main = GetZuzContext()->GetContextMainWnd();
    auto* parent = qobject_cast<QWidget*>(main);
    ZUZ_CHECK_AS(AssertCheck, parent, "the classroom's main window");
    const QPointer self(this);
    const auto answer = Zuz::UIUtil::ShowMsgBoxDoModel_UnSafe(
        parent, now.cameraOpen ? "老师邀请你开启麦克风和摄像头上台，是否同意?" : "老师邀请你开启麦克风上台，是否同意?",
        "提示", Box::ZuzMsgBox_MB_YESNO, true, {}, {}, {}, 0, kConsentBoxMs);
    // The box ran an event loop, in which the controller may have gone or the student may have left the stage.
    if (!self) return;
    // Anything other than an explicit yes counts as a refusal and takes the student off the stage.
    if (answer != Box::ZuzMsgBox_IDYES) return takeDown(m_strSelfNickName + "学生拒绝上台");
    if (m_eSelfState != UHS_SPEAKING) return;
    controls = TryFindController<IUIStuHandsUpController>();
    if (!ZUZ_CHECK_AS(AssertCheck, controls, "IUIStuHandsUpController")) return;
  }
  // Renewed each time an open microphone is accepted, so leaving and returning within 30 seconds
  // raises no second question.
  if (now.micOpen) m_nMicConsentTimeMs = ServerNowMs();
  m_bVideoStage = now.cameraOpen;

  // The microphone going from closed to open while speaking is only an offer, unless the student
  // switched it recently. With m_nSelfMuteTimeMs at 100000, a change at 104000 is applied directly
  // and one at 105000 opens the box. Returning here leaves the devices alone and sends no event
  // until the box is answered.
  if (old.state == UHS_SPEAKING && now.state == UHS_SPEAKING && now.micOpen && !old.micOpen &&
      ServerNowMs() - m_nSelfMuteTimeMs >= kOwnMuteRecentMs) {
    return StuSelfOpenMicWhenMuteAndTeaLetOpenMic(now.cameraOpen);
  }
  if (!now.micOpen) {
    // The toast appears only if the microphone is really open at this moment, so a repeated muted
    // state stays silent. The time since the student's own switch decides whom the text names.
    if (room->GetSDKOperatorNN()->IsMicOpen()) {
      Zuz::UIUtil::ShowToast(ServerNowMs() - m_nSelfMuteTimeMs <= kOwnMuteToastMs ? "你已经静音（关闭麦克风）"
                                                                                  : "你已被老师静音（关闭麦克风）");
    }
    // A muted state makes a pending unmute offer obsolete. With the member cleared, the box's
    // handler no longer recognises its box and won't open the microphone.
    if (m_pUnmuteMsgBox) m_pUnmuteMsgBox->deleteLater();
    m_pUnmuteMsgBox = nullptr;
  }
  controls->DirectOpenOrCloseMicAndCamera(now.micOpen, now.cameraOpen, now.state == UHS_SPEAKING && !now.micOpen);
  StuSelfSendHandsupStateChangeEvent();
}

// Offers to lift the mute and opens the microphone only on the first button. While one offer is
// open, further ones are dropped, so the camera value of the first stays in force.
void CHandsUpV2CoreController::StuSelfOpenMicWhenMuteAndTeaLetOpenMic(bool camera) {
  if (!ZUZ_CHECK_AS(AssertCheck, TryFindController<IUIStuHandsUpController>(), "IUIStuHandsUpController")) return;
  if (m_pUnmuteMsgBox) return;
  m_pUnmuteMsgBox = Zuz::UIUtil::ShowMsgBoxAsync(nullptr, "老师请求解除你的静音", "提示", Box::ZuzMsgBox_MB_USERDEFINE,
                                                 {}, true, "解除静音", "保持静音", {}, 1, kUnmuteBoxMs);
  WhenBoxEnds(m_pUnmuteMsgBox, [this, camera](const Box* box, unsigned result) {
    // The member must still hold this very box; otherwise the offer was withdrawn and its answer
    // must not touch the devices.
    if (m_pUnmuteMsgBox.data() != box) {
      Zuz::UIUtil::ShowToast("操作已经失效");
      ZUZ_CHECK_AS(AssertCheck, false, "the unmute box was dropped");
      return;
    }
    m_pUnmuteMsgBox = nullptr;
    if (m_bContextWillDestroy) return;
    if (result == Box::ZuzMsgBox_IDBUTTON1) {
      auto* controls = TryFindController<IUIStuHandsUpController>();
      if (ZUZ_CHECK_AS(AssertCheck, controls, "IUIStuHandsUpController"))
        controls->DirectOpenOrCloseMicAndCamera(true, camera, false);
      return StuSelfSendHandsupStateChangeEvent();
    }
    // Any result but the first button keeps the mute. The service is told first, and the local
    // mute follows in the reply callback whatever the code, so a failed request still leaves the
    // microphone closed.
    StudentHandUpOptDetail(HO_STU_REFFRESH_DEVSTATE, camera, true, {},
                           [this](int, const auto&) { StudentSetSelfMicMuiteState(true, {}); });
  });
}

void CHandsUpV2CoreController::ReportDevState(bool needOpenCamera, bool isMuitMic) {
  StudentHandUpOptDetail(HO_STU_REFFRESH_DEVSTATE, needOpenCamera, isMuitMic, {}, {});
}

// Reports real device changes to the service while the student is speaking. Camera and microphone
// events arrive separately, so a report goes out at once only when the picture is consistent;
// otherwise the devices are read again after kRecheckMs.
void CHandsUpV2CoreController::StuSelfRefreshDevState(const IVideoRoomCoreController::Evt_AVStateChange& event) {
  const int kind = static_cast<int>(event.state);
  if (!IsForStudent() || event.uin != Zuz::Core::GetSelfTinyID() || m_eSelfState != UHS_SPEAKING || kind < kCameraOn ||
      kind > kAudioOff)
    return;
  auto* room = TryFindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "IVideoRoomCoreController")) return;
  const auto recheckLater = [this] {
    // Reads the devices when the timer fires, not when the event came, so the report carries the
    // settled state.
    BaseLib::Base::PostDelayInMainThread(this, kRecheckMs, [this] {
      auto* room = TryFindController<IVideoRoomCoreController>();
      if (!ZUZ_CHECK_AS(AssertCheck, room, "IVideoRoomCoreController")) return;
      CAVSdkOperator* avOperator = room->GetSDKOperatorNN();
      ReportDevState(avOperator->IsCameraShareing(), !avOperator->IsMicOpen());
    });
  };
  CAVSdkOperator* avOperator = room->GetSDKOperatorNN();
  const bool audio = kind == kAudioOn || kind == kAudioOff;
  // On a voice-only stage camera events are ignored, and the audio event itself tells the
  // microphone state.
  if (!m_bSelfCameraOpen) {
    if (audio) ReportDevState(false, kind != kAudioOn);
    return;
  }
  const bool cameraSharing = avOperator->IsCameraShareing();
  const bool micOpen = avOperator->IsMicOpen();
  // A camera event is reported at once only if the microphone has caught up: with m_bSelfMicOpen
  // true but the microphone still closed, the recheck below takes over.
  if (!audio && cameraSharing && (micOpen || !m_bSelfMicOpen)) return ReportDevState(cameraSharing, !micOpen);
  if (audio && cameraSharing) return ReportDevState(true, kind != kAudioOn);
  recheckLater();
}
