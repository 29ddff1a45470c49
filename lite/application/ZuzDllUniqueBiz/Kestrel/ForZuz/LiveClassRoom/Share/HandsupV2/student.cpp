// The student's own hands-up: operations and their replies, the heartbeat, the poll and the reaction to the state
// that the service decides.

#include <json/json.h>
#include <QAbstractButton>
#include <QToolButton>

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/quickly_living.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/handsup_v2_core_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_video_list.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/stream_monitor.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_hands_up.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace {

using namespace zuz_handup;
namespace srv = nexo::PELT_ZUZ_MEDIA_SERVICE::go_zuz_handup_srv;
using Box = CZuzMsgBoxWidget;

// Unlike the heartbeat and poll constants in seconds, this one is in milliseconds.
constexpr int kInviteBoxMs = 60000;
constexpr quint64 kAfterHandDownMs = 3000;
constexpr int kHeartbeatFailuresTolerated = 20;
constexpr int kDefaultHeartbeatSeconds = 5;
constexpr int kNoHeartbeat = -1;
constexpr int kPollFallbackSeconds = 10;
constexpr int kRefusalToast = 8192;
constexpr int kRefreshClickGapMs = 3000;

// Maps the service's refresh_second to a period in seconds. -1 gives 30000, a little over eight
// hours; 2 to 299 are taken as they are; the rest, such as 0, 1 or 300, gives 300.
int PollPeriod(int refreshSecond) {
  constexpr int kHiddenPeriod = 30000;
  constexpr int kLongPeriod = 300;
  if (refreshSecond == -1) return kHiddenPeriod;
  return refreshSecond >= 2 && refreshSecond <= 299 ? refreshSecond : kLongPeriod;
}

const char* StateName(User_Handup_State state) { return User_Handup_State_Name(state).c_str(); }

}  // namespace

// Returns a copy, so a caller can keep the old state for comparison while the members are
// overwritten.
IHandsUpV2CoreController::stuHandupDetials CHandsUpV2CoreController::OwnDetails() const {
  return {.uin = m_strSelfUinMd5,
          .nickName = m_strSelfNickName,
          .headUrl = m_strSelfHeadUrl,
          .cameraOpen = m_bSelfCameraOpen,
          .micOpen = m_bSelfMicOpen,
          .state = m_eSelfState,
          .updateTime = m_nSelfUpdateTime};
}

// Turns down operations that don't fit the own state before anything is sent. An operation not
// named below, such as HO_STU_STOP_SPEAK, passes in every state.
bool CHandsUpV2CoreController::StuSelfCheckOpt(Handup_Opt opt, bool needOpenCamera, bool isMuitMic) const {
  const auto refuse = [&](const char* state) {
    ZUZ_INFO(
        "视频举手 自己设置举手状态 Handup_Opt {}, needOpenCamera {},  isMuitMic {} , strReason， "
        "但当前自己的状态是{}，所以不做处理",
        Handup_Opt_Name(opt), needOpenCamera, isMuitMic, state);
    ZUZ_CHECK_AS(AssertCheck, false, "student operation in this state");
    return false;
  };
  // Relies on the numeric order of the enum: values up to and including HO_TEA_OLD_CANCEL_HAND are
  // not the student's.
  if (opt <= HO_TEA_OLD_CANCEL_HAND) return ZUZ_CHECK_AS(AssertCheck, false, "a student's operation");
  if (opt == HO_STU_APPLY_HAND && (m_eSelfState == UHS_WAITING || m_eSelfState == UHS_SPEAKING))
    return refuse(StateName(m_eSelfState));
  // These operations make no sense once the student is in UHS_UNOPT. This also stops a late
  // heartbeat or a delayed device report sent after leaving the stage.
  const bool needsStage = opt == HO_STU_RECALL_HAND || opt == HO_STU_REFUSED_SPEAK || opt == HO_STU_REFFRESH_DEVSTATE ||
                          opt == HO_STU_HEARTBEAT_REPORT;
  if (needsStage && m_eSelfState == UHS_UNOPT) return refuse("UHS_UNOPT");
  return true;
}

// Sends one student operation and returns whether it went out. On false the callback never runs,
// so a caller must not wait for it.
bool CHandsUpV2CoreController::StudentHandUpOptDetail(Handup_Opt opt, bool needOpenCamera, bool isMuitMic,
                                                      const QString& strReason, StudentReply callback) {
  if (!StuSelfCheckOpt(opt, needOpenCamera, isMuitMic)) return false;
  ZUZ_INFO("视频举手 自己设置举手状态 Handup_Opt {}, needOpenCamera {},  isMuitMic {} , strReason",
           Handup_Opt_Name(opt), needOpenCamera, isMuitMic);
  // Blocks a second apply or recall while the same one is the latest operation sent.
  // OnStudentOptReply resets m_eLastStuOpt; the other operations may repeat freely.
  if (opt == m_eLastStuOpt && (opt == HO_STU_APPLY_HAND || opt == HO_STU_RECALL_HAND))
    return ZUZ_CHECK_AS(AssertCheck, false, "the same operation waits for its reply");
  m_eLastStuOpt = opt;

  int micCount = 0;
  int cameraCount = 0;
  GetMicAndCameraCount(micCount, cameraCount);
  // Starts from "no device" or "closed"; only the operations below can turn this into "open".
  Dev_State mic = micCount == 0 ? DEV_NO : DEV_CLOSE;
  Dev_State camera = cameraCount == 0 ? DEV_NO : DEV_CLOSE;
  // A missing device stays DEV_NO whatever the caller asked for: needOpenCamera true with no
  // camera still reports DEV_NO.
  if (opt == HO_STU_CHECK_HAND || opt == HO_STU_START_SPEAK || opt == HO_STU_REFFRESH_DEVSTATE) {
    if (micCount != 0) mic = isMuitMic ? DEV_CLOSE : DEV_OPEN;
    if (cameraCount != 0) camera = needOpenCamera ? DEV_OPEN : DEV_CLOSE;
  } else if (opt == HO_STU_HEARTBEAT_REPORT) {
    mic = m_bSelfMicOpen ? DEV_OPEN : DEV_CLOSE;
    camera = m_bSelfCameraOpen ? DEV_OPEN : DEV_CLOSE;
  }

  srv::UserHandUpOptReq request;
  SetCommonRequestHead(request.mutable_req_head());
  UserHandupOpt& operation = *request.mutable_handup_opt();
  operation.set_handup_opt(opt);
  operation.set_opt_reason(strReason.toStdString());
  operation.set_platform(BaseLib::Base::GetPlatformType());
  operation.set_version(static_cast<qint64>(Zuz::Core::GetServerTimeInMillisecond(false)));
  operation.set_nick_name(Zuz::Core::GetSelfNickName().toStdString());
  operation.mutable_uid_info()->set_uid(Zuz::Core::GetSelfTinyID());
  operation.mutable_uid_info()->set_uid_type(static_cast<unsigned>(Zuz::Core::GetUidTypeIfFailedReturnNegative()));
  operation.set_appversion(static_cast<unsigned>(Zuz::Core::Ver_GetProtoVer()));
  operation.mutable_handupext_state()->set_mic_state(mic);
  operation.mutable_handupext_state()->set_camera_state(camera);
  if (auto* monitor = TryFindController<IUIStreamMonitorController>())
    operation.mutable_handupext_state()->set_net_rate(static_cast<unsigned>(monitor->GetNetWorkMark()));

  Zuz::Net::SendCSRequestWithTraceidCallback(
      this, "UserHandUpOpt", &request,
      [self = QPointer(this), opt, strReason, callback](int code, const std::string& cmd, const std::string& traceId,
                                                        const std::string& body) {
        if (self) self->OnStudentOptReply(opt, strReason, callback, code, cmd, traceId, body);
      });
  return true;
}

// Handles the reply to each student operation: releases the repeat guard, reports errors, applies
// the state the service returned and lastly runs the callback.
void CHandsUpV2CoreController::OnStudentOptReply(Handup_Opt opt, const QString& reason, const StudentReply& callback,
                                                 int code, const std::string& cmd, const std::string& traceId,
                                                 const std::string& body) {
  srv::UserHandUpOptRes reply;
  const auto check = Zuz::Debug::CheckReply("学生举手操作", reply, code, cmd, body);
  // Reset before any exit, so a failed apply or recall can be tried again and a callback can send
  // the next operation.
  m_eLastStuOpt = HO_TEA_HANDUP_OPT_UNKONW;
  if (!check) {
    if (callback) callback(CallerCode(check), reply);
    return Zuz::UIUtil::ShowToast(check.text);
  }
  // The transport worked but the service refused. The callback gets the service's code, and the
  // own state stays as it was.
  if (reply.res_head().code() != 0) {
    Zuz::UIUtil::ShowToast("学生举手操作" + QString::fromStdString(reply.res_head().msg()));
    if (callback) callback(reply.res_head().code(), reply);
    return;
  }
  if (!reply.has_user_ctlinfo()) {
    // Heartbeat replies don't change the state. Without this exclusion each beat would run the
    // whole state reaction again.
    ZUZ_CHECK_AS(AssertCheck, false, "user_ctlinfo");
  } else if (opt != HO_STU_HEARTBEAT_REPORT) {
    const UserCtlInfo& control = reply.user_ctlinfo();
    const bool micOpen = control.handupext_opt().mic_opt() == DEVOpt_OPEN;
    const bool cameraOpen = control.handupext_opt().camera_opt() == DEVOpt_OPEN;
    // The event is sent here only if the reaction asks for it; for UHS_SPEAKING it returns false.
    if (!m_bContextWillDestroy && OnStudentSelfHandsUpStateChange(control.user_nexthandup_state(), micOpen, cameraOpen))
      StuSelfSendHandsupStateChangeEvent();
    Json::Value data;
    data["openMic"] = micOpen;
    data["openCamera"] = cameraOpen;
    data["reason"] = reason.toStdString();
    reportTeaOrStuOperator(false, data, traceId, false, opt);
  }
  // Runs after the returned state has been applied, so a callback sees the new members. It also
  // gets code 0 when user_ctlinfo was absent.
  if (callback) callback(0, reply);
}

// Raises the hand (up) or recalls it, which also serves as the request to leave the stage. The own
// state changes once the reply succeeds.
void CHandsUpV2CoreController::StudentSelfRequestHandsupOrDown(bool up, const QString& reason, Completion done) {
  const Handup_Opt opt = up ? HO_STU_APPLY_HAND : HO_STU_RECALL_HAND;
  const bool sent = StudentHandUpOptDetail(opt, false, false, reason, [this, up, done](int code, const auto& reply) {
    // Noted for failed replies too: the pending flag must not stay set, and the kAfterHandDownMs
    // pause starts from this tick.
    if (!up) {
      m_bHandDownPending = false;
      m_nHandDownDoneTick = Util::Time::GetTickCount64();
    }
    if (code != 0 || reply.res_head().code() != 0) {
      if (done.IsCallable()) done(code != 0 ? code : reply.res_head().code());
      return;
    }
    m_bSelfApplied = up;
    m_eSelfState = up ? UHS_APPLYING : UHS_UNOPT;
    // A Completion can be empty or no longer callable. Empty is allowed and skipped; one that was
    // given but can't be called trips the check.
    if (!ZUZ_CHECK_AS(AssertCheck, !done || done.IsCallable(), "owner of the callback")) return;
    if (done) done(0);
  });
  // Only a take-down that went out waits for its reply; one that did not would turn down the next invitation.
  if (!up && sent) m_bHandDownPending = true;
}

void CHandsUpV2CoreController::StudentSetSelfMicMuiteState(bool mute, Completion) {
  auto* controls = TryFindController<IUIStuHandsUpController>();
  if (!ZUZ_CHECK_AS(AssertCheck, controls, "IUIStuHandsUpController")) return;
  controls->DirectOpenOrCloseMicAndCamera(!mute, m_bSelfCameraOpen, mute);
  // Stamped for unmuting as well as muting. A microphone change from the service within the next 5
  // seconds is then taken as the student's own doing, not as an offer or a mute by the teacher.
  m_nSelfMuteTimeMs = static_cast<qint64>(Zuz::Core::GetServerTimeInMillisecond());
}

void CHandsUpV2CoreController::StudentSelfHandsDown() {
  // Does nothing unless an earlier apply succeeded and the hand has not gone down since.
  if (m_bSelfApplied) StudentSelfRequestHandsupOrDown(false, {}, {this, [](int) {}});
}

// Tells whether the stage has room. Without a video list window nothing can be counted and the
// answer is yes; with a limit of 4, three entries allow another student and four don't.
bool CHandsUpV2CoreController::CanHandupStu() {
  auto* window = FindController<IUIHandsUpV2VideoListWinController>();
  if (!window) return true;
  std::set<QString> keys;
  window->GetUinSetInHandupViewList(keys);
  return static_cast<int>(keys.size()) < m_nMaxSpeakUsers;
}

// Stores the new own state and reacts to it. Returns true if the caller must send the state event,
// and false for UHS_SPEAKING, whose handler sends it itself when the devices are settled.
bool CHandsUpV2CoreController::OnStudentSelfHandsUpStateChange(User_Handup_State state, bool micOpen, bool cameraOpen) {
  // Must be taken before the members are overwritten: the reactions need both the old and the new
  // state. The members in turn must be set before the switch, because StuSelfCheckOpt tests
  // m_eSelfState for the operations sent from there.
  const stuHandupDetials old = OwnDetails();
  m_eSelfState = state;
  m_bSelfMicOpen = micOpen;
  m_bSelfCameraOpen = cameraOpen;
  // Without the window the reaction is skipped, but the state is already stored and the event
  // still goes out.
  if (!ZUZ_CHECK_AS(AssertCheck, VideoListWindow(true), "video list window")) return true;

  switch (state) {
    case UHS_USER_STATE_UNKONW:
      BaseLib::Base::EraseTimer(m_pHeartbeatTimer);
      break;
    case UHS_UNOPT:
      BaseLib::Base::EraseTimer(m_pHeartbeatTimer);
      // Only a student who was speaking is told that the stage ended; lowering a raised hand stays
      // silent. m_bVideoStage keeps the kind of stage, since m_bSelfCameraOpen already holds the
      // new value.
      if (old.state == UHS_SPEAKING)
        Zuz::UIUtil::ShowToast(m_bVideoStage ? "老师结束了你的视频上台" : "老师结束了你的语音上台");
      handleHandDown(false, m_strSelfUinMd5, {});
      break;
    case UHS_APPLYING:
      StuSendHandupHeartBeat(true);
      break;
    case UHS_WAITING:
      StuSeflHandleHandupWaitingState(old, cameraOpen, micOpen);
      break;
    case UHS_SPEAKING:
      StuHandleMicAndCameraChangeWhenSpeakingState(old, OwnDetails());
      return false;
    case UHS_DOWNING:
      BaseLib::Base::EraseTimer(m_pHeartbeatTimer);
      // Confirms the end of speaking to the service. No callback is needed, because the state in
      // the reply is applied by OnStudentOptReply.
      StudentHandUpOptDetail(HO_STU_STOP_SPEAK, false, false, {}, {});
      break;
    case UHS_REFUSED:
      BaseLib::Base::EraseTimer(m_pHeartbeatTimer);
      if (auto* controls = TryFindController<IUIStuHandsUpController>();
          ZUZ_CHECK_AS(AssertCheck, controls, "IUIStuHandsUpController")) {
        controls->DirectOpenOrCloseMicAndCamera(false, false, false);
      }
      // Withdraws both open questions. The members are cleared at once while the boxes die later,
      // so their handlers find a mismatch and treat the answer as void.
      for (QPointer<Box>* box : {&m_pInviteMsgBox, &m_pUnmuteMsgBox}) {
        if (*box) (*box)->deleteLater();
        *box = nullptr;
      }
      m_bSelfApplied = false;
      handleHandDown(false, m_strSelfUinMd5, {});
      break;
    default:
      break;
  }
  return true;
}

// Builds the event from the current members, so it must run after they have been updated.
void CHandsUpV2CoreController::StuSelfSendHandsupStateChangeEvent() {
  ZuzUserStateChange change;
  change.state = m_eSelfState;
  change.uin = QString::number(Zuz::Core::GetSelfTinyID());
  change.uinMd5 = ZuzHandupV2::getUinMd5(Zuz::Core::GetSelfTinyID());
  change.isSelf = true;
  change.micOpen = m_bSelfMicOpen;
  change.cameraOpen = m_bSelfCameraOpen;
  change.roomHandsUpOn = RoomHandsUpOn();
  change.baseInfo.set_nick_name(Zuz::Core::GetSelfNickName().toStdString());
  change.baseInfo.set_image_url(Zuz::Core::GetSelfHeadUrl().toStdString());
  Evt_ZuzUserHandsUpV2StateChange event;
  event.forTeacher = false;
  event.changes.push_back(change);
  FireEvent(event);
}

// Takes the own state as decided by the service, together with its time. Stale or unchanged
// information causes no reaction.
void CHandsUpV2CoreController::StuSelfHandUserCtlInfo(const UserCtlInfo& info, qint64 time) {
  // Applied before the age check, so this switch takes effect even if the rest of the message is
  // out of date.
  if (info.has_mute_fill_stream()) {
    if (auto* controls = TryFindController<IUIStuHandsUpController>();
        ZUZ_CHECK_AS(AssertCheck, controls, "IUIStuHandsUpController")) {
      controls->SetPushVideoWhenNoAudio(info.mute_fill_stream());
    }
  }
  // Messages can overtake each other. With 500 stored, 499 is dropped while 500 is still accepted.
  if (time < m_nSelfUpdateTime) {
    ZUZ_INFO("视频举手 自己收到过期的状态变化，不处理。 当前保存时间{}， 更新时间{}", m_nSelfUpdateTime, time);
    return;
  }
  m_nSelfUpdateTime = time;
  const User_Handup_State state = info.user_nexthandup_state();
  const bool mic = info.handupext_opt().mic_opt() == DEVOpt_OPEN;
  const bool camera = info.handupext_opt().camera_opt() == DEVOpt_OPEN;
  // The service repeats the state in every poll; without this exit an unchanged waiting state
  // would start the invitation handling anew.
  if (state == m_eSelfState && mic == m_bSelfMicOpen && camera == m_bSelfCameraOpen) return;
  if (!m_bContextWillDestroy && OnStudentSelfHandsUpStateChange(state, mic, camera))
    StuSelfSendHandsupStateChangeEvent();
  m_eSelfState = state;
  m_bSelfMicOpen = mic;
  m_bSelfCameraOpen = camera;
}

// Passes on a pushed change of other students. Own entries and those still applying or waiting are
// left out, so the rest of the code sees only states that matter on stage.
void CHandsUpV2CoreController::StuHandle0x32c8Subcmd0x4(const ZuzRoomHandupPushMsgBody& body, qint64 pushTime,
                                                        const std::string& traceId) {
  const auto& change = body.subcmd0x4_user_info_change();
  // Here a room id of 0 is another room's too.
  if (change.roomid() != GetTermID()) return ReportRoomMismatch(change.roomid(), "4", traceId);
  google::protobuf::RepeatedPtrField<UserHandupInfo> taken;
  for (const UserHandupInfo& entry : change.uinfo()) {
    if (!ZUZ_CHECK_AS(AssertCheck, entry.has_uid_info(), "uid_info")) continue;
    // Either identifier is enough to recognise the own entry.
    const bool self = entry.uid_info().uid() == Zuz::Core::GetSelfTinyID() ||
                      QString::fromStdString(entry.uid_info().uid_md5()) == m_strSelfUinMd5;
    const User_Handup_State state = entry.user_stateinfo().user_handup_state();
    if (self || state == UHS_APPLYING || state == UHS_WAITING) continue;
    *taken.Add() = entry;
  }
  if (!taken.empty()) NotifyStudentsStateChanged(taken, pushTime, false, kPushed, traceId);
  auto* quickLive = TryFindController<IQuicklyLivingCoreController>();
  // Called even if no entry was taken, since it also gets the whole message body.
  if (ZUZ_CHECK_AS(AssertCheck, quickLive, "quicklyLivingCtl"))
    quickLive->Handle0x32c8Subcmd0x4_WhenQuicklyLivingMode(body, {taken.begin(), taken.end()});
}

// Clears away a student whose new state is off the stage. The other states need no action here.
void CHandsUpV2CoreController::StuHandleHandStateChange(User_Handup_State state, const QString& uinMd5) {
  if (state == UHS_USER_STATE_UNKONW || state == UHS_UNOPT || state == UHS_DOWNING || state == UHS_REFUSED)
    handleHandDown(false, uinMd5, {});
}

// Takes a student's video off the list and, for the own student, closes the devices first. Accepts
// the plain id or its MD5 form.
bool CHandsUpV2CoreController::handleHandDown(bool forTeacher, const QString& uin, const QString& reason) {
  const bool isSelf = uin == QString::number(Zuz::Core::GetSelfTinyID()) || uin == m_strSelfUinMd5;
  ZUZ_INFO("视频举手 下台,{}的麦克风与补流关闭，是否是自己 {}", uin, isSelf);
  if (isSelf) {
    auto* controls = TryFindController<IUIStuHandsUpController>();
    // Without the controls the own devices can't be closed, so the method stops with false, and
    // the list entry and m_bSelfApplied stay as they are.
    if (!ZUZ_CHECK_AS(AssertCheck, controls, "IUIStuHandsUpController")) return false;
    controls->DirectOpenOrCloseMicAndCamera(false, false, false);
  }
  auto* window = TryFindController<IUIHandsUpV2VideoListWinController>();
  if (ZUZ_CHECK_AS(AssertCheck, window, "video list window"))
    window->RemoveHandsupVideoRender(uin, true, forTeacher, reason);
  if (isSelf) m_bSelfApplied = false;
  return true;
}

// Answers an invitation: turns it down while a take-down is in progress or just finished, accepts
// it if the student had applied, and otherwise asks. Mind the order of camera and mic, which is
// the reverse of OnStudentSelfHandsUpStateChange.
void CHandsUpV2CoreController::StuSeflHandleHandupWaitingState(const stuHandupDetials& old, bool camera, bool mic) {
  if (m_bHandDownPending) {
    StudentSelfRequestHandsupOrDown(false, m_strSelfNickName + "学生正在下台中，请5s后再试。", {});
    return;
  }
  // Zero means no take-down has been answered yet. With a tick of 10000, an invitation at 12999 is
  // turned down and one at 13000 goes through.
  if (m_nHandDownDoneTick != 0 && Util::Time::GetTickCount64() - m_nHandDownDoneTick < kAfterHandDownMs) {
    StudentSelfRequestHandsupOrDown(false, m_strSelfNickName + "学生正在下台中，请3s后再试。", {});
    return;
  }
  StuSendHandupHeartBeat(true);
  if (old.state == UHS_APPLYING) {
    // The teacher agreed to the raised hand: no question.
    m_bVideoStage = m_bSelfCameraOpen;
    return StudentSetSelfAcceptHandsup(true, camera, mic);
  }
  // An invitation that arrives while its predecessor is still open is not shown; the first box
  // keeps its answer.
  if (!ZUZ_CHECK_AS(AssertCheck, !m_pInviteMsgBox, "one invitation at a time")) return;

  QString title;
  QString text;
  int micCount = 0;
  int cameraCount = 0;
  GetMicAndCameraCount(micCount, cameraCount);
  // The microphone is needed for either kind of stage and is checked first; a missing camera
  // counts only for a video invitation.
  if (micCount == 0) {
    title = "未发现麦克风，请先连接麦克风";
    text = "请确保麦克风正常连接电脑，且其他程序当前未使用麦克风或已关闭，建议暂时先取消上台。";
  } else if (camera && cameraCount == 0) {
    title = "未发现摄像头，请先连接摄像头";
    text = "请确保摄像头正常连接电脑，且其他程序当前未使用摄像头或已关闭，建议暂时先取消上台。";
  }
  // Swaps the meaning of the buttons: with a device problem the first goes on, without one the
  // second accepts. OnInviteBoxResult must be given the same value to read the answer correctly.
  const bool deviceProblem = !title.isEmpty();
  if (!deviceProblem) {
    title = camera ? "使用摄像头/麦克风服务" : "使用麦克风服务";
    text = camera ? "老师邀请你视频上台，需要开启摄像头和麦克风功能，%TIMEOUT%内不操作默认放弃上台。"
                  : "老师邀请你语音上台，需要开启麦克风功能，%TIMEOUT%内不操作默认放弃上台。";
  }
  m_bVideoStage = camera;
  const int flags = Box::ZuzMsgBox_MB_USERDEFINE | (deviceProblem ? Box::ZuzMsgBox_MB_ICONERROR : 0);
  m_pInviteMsgBox =
      Zuz::UIUtil::ShowMsgBoxAsync(nullptr, text, title, flags, {}, true, deviceProblem ? "继续上台" : "拒绝",
                                   deviceProblem ? "取消上台" : "接受并开启", {}, 1, kInviteBoxMs, false);
  WhenBoxEnds(m_pInviteMsgBox, [this, deviceProblem, camera, mic](const Box* box, unsigned result) {
    OnInviteBoxResult(box, result, deviceProblem, camera, mic);
  });
  Zuz::DataReport::CReport("exposure_call-invite").Val(1, camera ? 2 : 1).Val(2, m_bSelfApplied ? 2 : 1).Submit(this);
}

// The box announces its end from its destructor, while it is still the box that a member may hold.
void CHandsUpV2CoreController::WhenBoxEnds(const QPointer<Box>& box,
                                           std::function<void(const Box* box, unsigned result)> handler) {
  if (!ZUZ_CHECK_AS(AssertCheck, box, "box")) return;
  connect(box.data(), &Box::Ended, this,
          [ended = box.data(), handler = std::move(handler)](unsigned result) { handler(ended, result); });
}

void CHandsUpV2CoreController::OnInviteBoxResult(const Box* box, unsigned result, bool deviceProblem, bool camera,
                                                 bool mic) {
  // A cleared or replaced member means the invitation was withdrawn, so no answer goes to the
  // service.
  if (m_pInviteMsgBox.data() != box) {
    Zuz::UIUtil::ShowToast(camera ? "老师取消了对你的视频邀请" : "老师取消了对你的语音邀请");
    return;
  }
  m_pInviteMsgBox = nullptr;
  if (m_bContextWillDestroy) return;
  // Only the button that means "go on" in the given layout accepts; any other result is a refusal.
  const bool accepted =
      (!deviceProblem && result == Box::ZuzMsgBox_IDBUTTON2) || (deviceProblem && result == Box::ZuzMsgBox_IDBUTTON1);
  if (!accepted) return StudentSetSelfAcceptHandsup(false, false, false);
  // Remembers the consent, so that StuHandleMicAndCameraChangeWhenSpeakingState doesn't ask again
  // if the stage is reached from some other state within 30 seconds.
  m_nMicConsentTimeMs = static_cast<qint64>(Zuz::Core::GetServerTimeInMillisecond());
  StudentSetSelfAcceptHandsup(true, camera, mic);
}

// Sends the student's answer to an invitation. The toast, the stage kind and the entry in the
// video list follow only after the service has confirmed it.
void CHandsUpV2CoreController::StudentSetSelfAcceptHandsup(bool accept, bool camera, bool mic) {
  StudentHandUpOptDetail(accept ? HO_STU_START_SPEAK : HO_STU_REFUSED_SPEAK, accept && camera, accept && mic, {},
                         [this, accept, camera, mic](int code, const srv::UserHandUpOptRes& reply) {
                           if (code != 0 || reply.res_head().code() != 0) return;
                           if (!accept) return Zuz::UIUtil::ShowToast("你拒绝了老师的上台邀请", kRefusalToast);
                           Zuz::UIUtil::ShowToast(m_bSelfCameraOpen ? "老师已同意你的举手，正在开启摄像头和麦克风"
                                                                    : "老师已同意你的举手，正在开启麦克风");
                           m_bVideoStage = camera;
                           if (auto* window = VideoListWindow(true);
                               ZUZ_CHECK_AS(AssertCheck, window, "video list window")) {
                             window->AddHandsupWhenHasVideoOrAudioOrInvite(m_strSelfUinMd5,
                                                                           {.uin = m_strSelfUinMd5,
                                                                            .nickName = m_strSelfNickName,
                                                                            .headUrl = m_strSelfHeadUrl,
                                                                            .cameraOpen = camera,
                                                                            .micOpen = mic},
                                                                           nullptr, true, true, true);
                           }
                           m_nQueryLoopSeconds = kPollFallbackSeconds;
                         });
  Zuz::DataReport::CReport(accept ? "click_call-invite_accept" : "click_call-invite_refuse")
      .Val(1, camera ? 2 : 1)
      .Val(2, m_bSelfApplied ? 2 : 1)
      .Submit(this);
}

// Starts or stops the regular sign of life. A configured 0 means the default of 5 seconds, so 5000
// ms; 8 gives 8000 ms; kNoHeartbeat stops the timer even if start is true.
void CHandsUpV2CoreController::StuSendHandupHeartBeat(bool start) {
  if (!start || m_nHeartbeatSeconds == kNoHeartbeat) return BaseLib::Base::EraseTimer(m_pHeartbeatTimer);
  const int periodMs = (m_nHeartbeatSeconds == 0 ? kDefaultHeartbeatSeconds : m_nHeartbeatSeconds) * 1000;
  BaseLib::Base::SetTimer(this, m_pHeartbeatTimer, periodMs, [this] {
    StudentHandUpOptDetail(HO_STU_HEARTBEAT_REPORT, true, true, {}, [this](int code, const auto&) {
      if (code == 0) {
        m_nHeartbeatFailCount = 0;
        return;
      }
      // The old count is compared before it is raised: failures 1 to 20 see 0 to 19 and pass, and
      // the 21st in a row asks for the take-down. One success starts the count again.
      if (m_nHeartbeatFailCount++ >= kHeartbeatFailuresTolerated)
        StudentSelfRequestHandsupOrDown(false, m_strSelfNickName + "举手心跳连续发送失败，请求下台。", {});
    });
  });
}

// Asks the service for the room's hands-up information. Both the timer and the refresh button end
// up here.
void CHandsUpV2CoreController::StudentQueryHandsupStateLoop() {
  srv::UserQueryHandupConfReq request;
  SetCommonRequestHead(request.mutable_req_head());
  request.set_cksum(m_roomCfg.cksum());
  Zuz::Net::SendCSRequestWithTraceidCallback(
      this, "UserQueryHandupConf", &request,
      [self = QPointer(this)](int code, const std::string& cmd, const std::string& traceId, const std::string& body) {
        if (!self) return;
        srv::UserQueryHandupConfRes reply;
        const bool good = static_cast<bool>(Zuz::Debug::CheckReply("查询房间举手信息", reply, code, cmd, body));
        // A bad reply is handed on as well, because OnStudentPollReply must then set the fallback
        // period.
        self->OnStudentPollReply(reply, traceId, good && reply.res_head().code() == 0);
      });
}

// Applies a poll result in order: heartbeat setting, room state, own state, then the other
// students. If good is false only the poll period changes, to kPollFallbackSeconds.
void CHandsUpV2CoreController::OnStudentPollReply(const srv::UserQueryHandupConfRes& reply, const std::string& traceId,
                                                  bool good) {
  int period = kPollFallbackSeconds;
  if (good) {
    // Only stored here; a heartbeat timer that is already running keeps its period until
    // StuSendHandupHeartBeat is called again.
    m_nHeartbeatSeconds = ZUZ_CHECK_AS(AssertCheck, reply.has_heartbeat_duration(), "heartbeat_duration")
                              ? reply.heartbeat_duration()
                              : kNoHeartbeat;
    if (reply.room_cfg().handup_conf_info().room_handup_state() != m_roomCfg.handup_conf_info().room_handup_state()) {
      m_roomCfg = reply.room_cfg();
      NotifyRoomHandsStateChangeByCurrentRoomCfg();
    }
    // A missing or unreadable time becomes 0, which StuSelfHandUserCtlInfo treats as stale as soon
    // as a later time has been stored.
    const qint64 time = reply.has_qry_time() ? QByteArray::fromStdString(reply.qry_time()).toLongLong() : 0;
    period = PollPeriod(reply.refresh_second());
    StuSelfHandUserCtlInfo(reply.user_ctlinfo(), time);

    google::protobuf::RepeatedPtrField<UserHandupInfo> taken;
    for (const UserHandupInfo& entry : reply.handup_list()) {
      const User_Handup_State state = entry.user_stateinfo().user_handup_state();
      if (!entry.uid_info().uid_md5().empty() &&
          QString::fromStdString(entry.uid_info().uid_md5()) == m_strSelfUinMd5) {
        const auto& devices = entry.user_stateinfo().handupext_state();
        const bool same = state == m_eSelfState && (devices.mic_state() == DEV_OPEN) == m_bSelfMicOpen &&
                          (devices.camera_state() == DEV_OPEN) == m_bSelfCameraOpen;
        // The own entry is only compared, never applied; the own state comes from user_ctlinfo. A
        // difference while waiting is expected and not reported.
        if (!same && state != UHS_WAITING) ZUZ_CHECK_AS(AssertCheck, false, "own entry differs from own state");
        continue;
      }
      if (state != UHS_APPLYING && state != UHS_WAITING) *taken.Add() = entry;
    }
    // Unlike the push handler, this also passes on an empty list.
    NotifyStudentsStateChanged(taken, time, false, kPolled, traceId);
    auto* quickLive = TryFindController<IQuicklyLivingCoreController>();
    if (ZUZ_CHECK_AS(AssertCheck, quickLive, "quicklyLivingCtl"))
      quickLive->HandleStreamsChange_WhenQuicklyLivingMode(reply.room_streams(), {taken.begin(), taken.end()},
                                                           reply.qry_time(), IQuicklyLivingCoreController::kUpdateAll);
  }
  // The timer is set again only when the period differs, so an unchanged reply doesn't disturb its
  // rhythm.
  if (m_nQueryLoopSeconds != period) {
    m_nQueryLoopSeconds = period;
    BaseLib::Base::SetTimer(this, m_pQueryTimer, period * 1000, [this] { StudentQueryHandsupStateLoop(); });
  }
}

// Adds a button to the title bar that polls at once instead of waiting for the timer. Without a
// root window of the expected type it quietly does nothing.
void CHandsUpV2CoreController::AddRefreshButton() {
  auto* windowController = TryFindController<IUIClassRoomWindowController>();
  auto* root = windowController ? qobject_cast<CZuzRootWindowWidget*>(windowController->GetWindow()) : nullptr;
  if (!root) return;
  if (!ZUZ_CHECK_AS(AssertCheck, root->titleRightLayout(), "m_RightTitleAreaExtLayout")) return;
  // The root window is the parent and so owns the button; nothing here has to delete it.
  auto* button = new QToolButton(root);
  button->setObjectName("VykZuz_Sys_ReloadStream ZuzRefreshToolBtn");
  button->setProperty("BtnTwiceClickMinElepseTimeMs", kRefreshClickGapMs);
  ZUZ_CHECK_AS(AssertCheck,
               connect(button, &QAbstractButton::clicked, this, [this] { StudentQueryHandsupStateLoop(); }), "connect");
  root->titleRightLayout()->insertWidget(0, button);
}
