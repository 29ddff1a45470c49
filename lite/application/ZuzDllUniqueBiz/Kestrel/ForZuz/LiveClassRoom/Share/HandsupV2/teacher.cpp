// The teacher's side of hands-up: the room's mode, invitations, agreements, sending off, and the list poll.

#include <json/json.h>

#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/handsup_v2_core_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_video_list.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using namespace zuz_handup;
namespace srv = nexo::PELT_ZUZ_MEDIA_SERVICE::go_zuz_handup_srv;

// m_nQueryLoopSeconds holds this value while the poll runs and 0 once it has wound down, so the
// two states can be told apart by comparing with it.
constexpr int kPollPeriodSeconds = 10;
constexpr int kPageRows = 20;
constexpr int kLastTeacherOpt = 12;
// Compared with the server-time difference since the invitation; a refusal that arrives later than
// this is shown as no answer.
constexpr qint64 kInviteAnswerMs = 58000;
constexpr int kRefusalToast = 8192;

// A forced opening counts as open too. Every other value, DEVOpt_UNKOWN included, counts as
// closed.
bool IsOpen(Dev_Opt opt) { return opt == DEVOpt_OPEN || opt == DEVOpt_FORCEOPEN; }

bool IsStudyRoomOfLite(unsigned termId) {
  return Zuz::Core::IsAppSubTypeForLite() && Zuz::Core::IsMvpStudyRoom(static_cast<int>(termId));
}

}  // namespace

// Sends one student's operation with both device options as DEVOpt_UNKOWN. IsOpen takes that as
// closed, so an invitation or agreement made this way is recorded without video.
void CHandsUpV2CoreController::TeacherSetUserHandsState(quint64 uin, Handup_Opt opt, Completion done) {
  TeacherSetUserHandsStateDetail(opt, {QString::number(uin)}, false, false, 0, DEVOpt_UNKOWN, DEVOpt_UNKOWN,
                                 std::move(done));
}

// Invites the students by a request that names each of them. The invitation is recorded in
// m_mapTeacherInvite only when the server accepts it, in OnTeacherSetStateReply.
void CHandsUpV2CoreController::TeacherInviteUserHandsUp(const QList<stuHandupDetials>& students, bool withVideo,
                                                        Completion done) {
  VideoListWindow(true);
  std::vector<QString> uins;
  for (const stuHandupDetials& student : students) uins.push_back(student.uin);
  TeacherSetUserHandsStateDetail(HO_TEA_INVITE_HAND, uins, false, false, 0, DEVOpt_OPEN,
                                 withVideo ? DEVOpt_OPEN : DEVOpt_CLOSE, std::move(done));
  // Does not wait for the reply to the invitation: the students' answers are picked up from the
  // list that the poll fetches.
  StartTeacherPoll();
}

// Switches the mode for the whole room, so the request carries no uins and sets forAllStu instead.
// Switching off returns early and leaves the poll as it is.
void CHandsUpV2CoreController::TeacherSetRoomHandsUpState(bool on, Completion done) {
  if (!on) {
    return TeacherSetUserHandsStateDetail(HO_TEA_CANCEL_HAND, {}, true, false, 0, DEVOpt_CLOSE, DEVOpt_CLOSE,
                                          std::move(done));
  }
  Zuz::UIUtil::ShowToast("当前直播间开启举手模式");
  // The lite study room gets the free-hand operation with the microphone closed and the camera
  // open; other rooms get the ordinary one with both open.
  if (IsStudyRoomOfLite(GetTermID())) {
    TeacherSetUserHandsStateDetail(HO_TEA_RAISE_FREE_HAND, {}, true, false, 0, DEVOpt_CLOSE, DEVOpt_OPEN,
                                   std::move(done));
  } else {
    TeacherSetUserHandsStateDetail(HO_TEA_RAISE_HAND, {}, true, false, 0, DEVOpt_OPEN, DEVOpt_OPEN, std::move(done));
  }
  StartTeacherPoll();
}

// Accepts hands that students raised. It differs from an invitation in the record it leaves: the
// reply marks the student as not invited by the teacher, which GetStudentHandsupOrInviteTypeInfo
// later returns as a raised hand.
void CHandsUpV2CoreController::TeacherAgreeUserHandsUp(const QList<stuHandupDetials>& students, bool withVideo,
                                                       Completion done) {
  VideoListWindow(true);
  std::vector<QString> uins;
  for (const stuHandupDetials& student : students) uins.push_back(student.uin);
  TeacherSetUserHandsStateDetail(HO_TEA_AGREE_HAND, uins, false, false, 0, DEVOpt_OPEN,
                                 withVideo ? DEVOpt_OPEN : DEVOpt_CLOSE, std::move(done));
}

// Once the server accepts, the students' invitation records are erased, so they no longer keep the
// poll alive.
void CHandsUpV2CoreController::TeacherLetStudentDown(const QList<QString>& uins, Completion done) {
  TeacherSetUserHandsStateDetail(HO_TEA_DOWN_HAND, {uins.begin(), uins.end()}, false, false, 0, DEVOpt_CLOSE,
                                 DEVOpt_CLOSE, std::move(done));
}

// Combines two sources: the device flags come from the stored hands-up entry, the state from what
// the video list window shows. Returns false and leaves the outputs untouched when the user has no
// entry.
bool CHandsUpV2CoreController::GetHandsUpUserInfo(quint64 uin, User_Handup_State& state, bool& noMic, bool& noCamera) {
  const auto entry = m_mapHandupInfo.find(uin);
  if (entry == m_mapHandupInfo.end()) return false;
  state = UHS_UNOPT;
  // Without the window the state stays UHS_UNOPT; with a window that does not show this user it
  // becomes UHS_USER_STATE_UNKONW.
  if (auto* window = TryFindController<IUIHandsUpV2VideoListWinController>()) {
    stuHandupDetials shown;
    state = window->GetHandDetailInViewByUin(QString::number(uin), shown) ? shown.state : UHS_USER_STATE_UNKONW;
  }
  const HandupExt_State& devices = entry->second.user_stateinfo().handupext_state();
  // Only an explicit DEV_NO counts as a missing device; any other reported state leaves the flag
  // false.
  noMic = devices.mic_state() == DEV_NO;
  noCamera = devices.camera_state() == DEV_NO;
  return true;
}

// Answers from the record kept for an invitation or agreement. When there is none it returns false
// and does not write the outputs.
bool CHandsUpV2CoreController::GetStudentHandsupOrInviteTypeInfo(quint64 uin, bool& byRaisedHand, bool& withVideo) {
  const auto entry = m_mapTeacherInvite.find(QString::number(uin));
  if (entry == m_mapTeacherInvite.end()) return false;
  byRaisedHand = !entry->second.invitedByTeacher;
  withVideo = IsOpen(entry->second.cameraOpt);
  return true;
}

// The common path of the teacher's operations: it packs the arguments into one request and changes
// nothing locally until the server has accepted it. The completion gets -1 when the reply fails
// its check, otherwise the server's own code, zero or not. It is not called if the controller is
// gone by then.
void CHandsUpV2CoreController::TeacherSetUserHandsStateDetail(Handup_Opt opt, const std::vector<QString>& uins,
                                                              bool forAllStu, bool forAllTea, qint64 topIndex,
                                                              Dev_Opt micOpt, Dev_Opt cameraOpt, Completion done) {
  ZUZ_INFO("视频举手 TeacherSetUserHandsStateDetail, opt:{}", static_cast<int>(opt));
  ZUZ_CHECK_AS(AssertCheck, opt <= kLastTeacherOpt, "a teacher's operation");
  ZUZ_CHECK_AS(AssertCheck, !forAllTea, "isforAlltea == false");

  srv::AdminUpdateRoomHandUpStateReq request;
  SetCommonRequestHead(request.mutable_req_head());
  request.set_subcmd(1);
  srv::SubCmd0x1HandUpOptInfo& info = *request.mutable_msg_subcmd0x1_handup_opt_info();
  info.set_handup_opt(opt);
  for (const QString& uin : uins) {
    UidInfo& id = *info.add_uid_info();
    // The uins are decimal strings; toULongLong gives 0 for text that is not a number.
    id.set_uid(uin.toULongLong());
    id.set_uid_type(0);
  }
  info.set_all_stu(forAllStu);
  info.set_all_tea(forAllTea);
  info.set_top_index(topIndex);
  info.mutable_handupext_opt()->set_mic_opt(micOpt);
  info.mutable_handupext_opt()->set_camera_opt(cameraOpt);

  Zuz::Net::SendCSRequestWithTraceidCallback(
      this, "AdminUpdateRoomHandUpState", &request,
      [self = QPointer(this), opt, uins, forAllStu, micOpt, cameraOpt, done](
          int code, const std::string& cmd, const std::string& traceId, const std::string& body) {
        if (!self) return;
        srv::AdminUpdateRoomHandUpStateRes reply;
        const auto check = Zuz::Debug::CheckReply("老师举手操作", reply, code, cmd, body);
        if (!check) {
          Zuz::UIUtil::ShowToast(check.text);
          if (done.IsCallable()) done(-1);
          return;
        }
        // The completion runs before the local update, so a caller that reads the invitation
        // records inside it still sees the earlier ones.
        if (done.IsCallable()) done(reply.res_head().code());
        if (reply.res_head().code() != 0) return Zuz::UIUtil::ShowToast(QString::fromStdString(reply.res_head().msg()));
        self->OnTeacherSetStateReply(opt, uins, forAllStu, micOpt, cameraOpt, traceId);
      });
}

// Turns an accepted operation into local state: it updates the invitation records, gathers one
// change for each student into a single event, and reports the operation.
void CHandsUpV2CoreController::OnTeacherSetStateReply(Handup_Opt opt, const std::vector<QString>& sent, bool forAllStu,
                                                      Dev_Opt micOpt, Dev_Opt cameraOpt, const std::string& traceId) {
  std::vector<QString> uins = sent;
  // An operation on all students names nobody, so the known hands-up entries stand in for the
  // list.
  if (uins.empty() && forAllStu) {
    for (const auto& [uin, info] : m_mapHandupInfo) uins.push_back(QString::number(uin));
  }
  Evt_ZuzUserHandsUpV2StateChange event;
  event.forTeacher = true;
  Json::Value collected(Json::arrayValue);
  // Invitations and agreements are reported once per student; the other operations that reach the
  // end send one report for all their students.
  const bool eachReported = opt == HO_TEA_INVITE_HAND || opt == HO_TEA_AGREE_HAND;
  for (const QString& uin : uins) {
    ZuzUserStateChange change;
    change.uin = uin;
    // A student without an entry still gets a change, only without the base information.
    if (const auto entry = m_mapHandupInfo.find(uin.toULongLong());
        ZUZ_CHECK_AS(AssertCheck, entry != m_mapHandupInfo.end(), "hands-up entry of the user")) {
      change.baseInfo = entry->second.user_baseinfo();
    }
    Json::Value user;
    user["uin"] = uin.toStdString();
    user["teaOpt"] = static_cast<int>(opt);

    if (opt == HO_TEA_INVITE_HAND || opt == HO_TEA_AGREE_HAND) {
      change.state = UHS_WAITING;
      // The subscript creates the record when there is none, as when the teacher agrees to a
      // raised hand. A repeated invitation reuses the record and renews its time.
      TeacherInviteStudentInfo& invite = m_mapTeacherInvite[uin];
      invite.cameraOpt = cameraOpt;
      if (opt == HO_TEA_INVITE_HAND) {
        invite.inviteTimeMs = static_cast<qint64>(Zuz::Core::GetServerTimeInMillisecond());
      } else {
        invite.invitedByTeacher = false;
      }
      change.micOpen = IsOpen(micOpt);
      change.cameraOpen = IsOpen(cameraOpt);
    } else if (opt == HO_TEA_DOWN_HAND) {
      change.state = UHS_UNOPT;
      // Must go with the hand, because TeacherQueryHandsupStateLoop keeps polling as long as one
      // record is left.
      m_mapTeacherInvite.erase(uin);
    } else if (opt == HO_TEA_MOD_DEVSTATE) {
      change.state = UHS_SPEAKING;
      change.micOpen = IsOpen(micOpt);
      const auto invite = m_mapTeacherInvite.find(uin);
      // The cameraOpt argument is not used here. Outside the study room a recorded invitation
      // decides: a student invited by voice only stays with the camera closed. In the study room,
      // or without a record, the camera counts as open.
      change.cameraOpen =
          !Zuz::Core::IsMvpStudyRoom(static_cast<int>(GetTermID())) && invite != m_mapTeacherInvite.end()
              ? IsOpen(invite->second.cameraOpt)
              : true;
    } else {
      // Room-mode switches: the room state reaches the windows through the next poll or push.
      break;
    }
    user["openMic"] = change.micOpen;
    user["openCamera"] = change.cameraOpen;
    if (eachReported) {
      Json::Value one(Json::arrayValue);
      one.append(user);
      reportTeaOrStuOperator(true, one, traceId, forAllStu, opt);
    } else if (!forAllStu) {
      collected.append(user);
    }
    event.changes.push_back(change);
  }
  // Empty after a room-mode switch, which leaves the loop at its first student, and when there
  // were no students at all. Neither an event nor a report follows then.
  if (event.changes.empty()) return;
  FireEvent(event);
  if (!eachReported) reportTeaOrStuOperator(true, collected, traceId, forAllStu, opt);
}

void CHandsUpV2CoreController::StartTeacherPoll() {
  m_nQueryLoopSeconds = kPollPeriodSeconds;
  BaseLib::Base::SetTimer(this, m_pQueryTimer, kPollPeriodSeconds * 1000, [this] { TeacherQueryHandsupStateLoop(); });
}

// Gets the roll-call settings first and then enters the poll, whose decision to go on depends on
// them. The poll is entered even if this request fails, with the settings as they were.
void CHandsUpV2CoreController::FetchRollCallConfig() {
  srv::QueryRoomHandupCfgReq request;
  SetCommonRequestHead(request.mutable_req_head());
  request.set_subcmd(1);
  request.mutable_msg_subcmd0x1_req_rollcall_cfg();
  Zuz::Net::SendCSRequestWithTraceidCallback(
      this, "QueryRoomHandupCfg", &request,
      [self = QPointer(this)](int code, const std::string& cmd, const std::string&, const std::string& body) {
        if (!self) return;
        srv::QueryRoomHandupCfgRes reply;
        const auto check = Zuz::Debug::CheckReply("老师获取直播间举手点名配置", reply, code, cmd, body);
        // Without the presence test, a reply lacking this part would overwrite the settings with
        // protobuf defaults.
        if (ZUZ_CHECK_AS(AssertCheck, check, "roll-call configuration") && reply.has_msg_subcmd01x_rsp_rollcall_cfg()) {
          self->m_rollCallCfg = reply.msg_subcmd01x_rsp_rollcall_cfg().roomcall_cfg();
          self->m_bRollCallCfgFetched = true;
        }
        self->TeacherQueryHandsupStateLoop();
      });
}

// One round of the poll: fetch the list, apply it, then decide from the updated state whether the
// poll should go on.
void CHandsUpV2CoreController::TeacherQueryHandsupStateLoop() {
  srv::AdminQueryUserHandupListReq request;
  SetCommonRequestHead(request.mutable_req_head());
  request.set_page_no(0);
  request.set_page_row(kPageRows);
  Zuz::Net::SendCSRequestWithTraceidCallback(
      this, "AdminQueryUserHandupList", &request,
      [self = QPointer(this)](int code, const std::string& cmd, const std::string& traceId, const std::string& body) {
        if (!self) return;
        srv::AdminQueryUserHandupListRes reply;
        // A failed round changes no state, but the decision below is still made, from the last
        // known values.
        if (Zuz::Debug::CheckReply("获取举手列表", reply, code, cmd, body) && reply.res_head().code() == 0)
          self->OnTeacherListReply(reply, traceId);

        const RollCall_Show show = self->m_rollCallCfg.rollcall_show();
        // All three must hold: no roll call on show, no invitation recorded, and a room state
        // below HS_HANDUPING. A single open invitation is enough to keep watching.
        const bool nothingToWatch = (show == RollCall_UNKOWN || show == RollCall_HIDE) &&
                                    self->m_mapTeacherInvite.empty() &&
                                    self->m_roomCfg.handup_conf_info().room_handup_state() < HS_HANDUPING;
        if (nothingToWatch) {
          // Marks the poll as wound down. If a later reply finds something to watch, the value
          // differs from the period and StartTeacherPoll runs again.
          self->m_nQueryLoopSeconds = 0;
        } else if (self->m_nQueryLoopSeconds != kPollPeriodSeconds) {
          self->StartTeacherPoll();
        }
      });
}

void CHandsUpV2CoreController::OnTeacherListReply(const srv::AdminQueryUserHandupListRes& reply,
                                                  const std::string& traceId) {
  // Compared before m_roomCfg is overwritten, since the old state is lost afterwards. The
  // notification takes no arguments and so has to follow the assignment.
  const bool roomStateChanged =
      reply.room_cfg().handup_conf_info().room_handup_state() != m_roomCfg.handup_conf_info().room_handup_state();
  m_roomCfg = reply.room_cfg();
  if (roomStateChanged) NotifyRoomHandsStateChangeByCurrentRoomCfg();
  // A missing or negative limit keeps the previous one; 0 is accepted as a limit.
  if (reply.room_cfg().room_parameter().has_max_speakuser() && reply.room_cfg().room_parameter().max_speakuser() >= 0)
    m_nMaxSpeakUsers = reply.room_cfg().room_parameter().max_speakuser();
  ZUZ_CHECK_AS(AssertCheck, reply.has_qry_time(), "qry_time");
  // The query time arrives as text; toLongLong yields 0 if it is empty or not a number.
  const qint64 time = QByteArray::fromStdString(reply.qry_time()).toLongLong();
  NotifyStudentsStateChanged(reply.handup_list(), time, true, kPolled, traceId);
}

// Handles only the states in which a student's hand is no longer up. Waiting, speaking and the
// rest fall to the default and do nothing here.
void CHandsUpV2CoreController::TeaHandleHandStateChange(User_Handup_State state, const QString& uin,
                                                        const UserBaseInfo& baseInfo, const QString& optReason) {
  switch (state) {
    case UHS_REFUSED:
      // The tip is worded from the invitation record, so it is shown before the hand is taken
      // down.
      TeaShowTipsForStudentTimeoutOrRefused(uin, QString::fromStdString(baseInfo.nick_name()));
      [[fallthrough]];
    case UHS_USER_STATE_UNKONW:
    case UHS_UNOPT:
    case UHS_DOWNING:
      handleHandDown(true, uin, optReason);
      break;
    default:
      break;
  }
}

// Chooses between refusal and timeout, and between voice and video, from the invitation record.
// Without a record the text stays the voice refusal.
void CHandsUpV2CoreController::TeaShowTipsForStudentTimeoutOrRefused(const QString& uin, const QString& nickName) {
  VideoListWindow(true);
  QString text = nickName + "拒绝了语音邀请";
  if (const auto invite = m_mapTeacherInvite.find(uin); invite != m_mapTeacherInvite.end()) {
    const bool video = IsOpen(invite->second.cameraOpt);
    const qint64 now = static_cast<qint64>(Zuz::Core::GetServerTimeInMillisecond());
    // Both times are server time, so the teacher's own clock plays no part. An invitation at
    // 100000 counts as refused up to 158000 and as unanswered from 158001. A time of 0 means none
    // was recorded; without that test the difference would be huge and always read as a timeout.
    if (invite->second.inviteTimeMs != 0 && now - invite->second.inviteTimeMs > kInviteAnswerMs) {
      text = nickName + (video ? "超时无应答，视频邀请失败" : "超时无应答，语音邀请失败");
    } else {
      text = nickName + (video ? "拒绝了视频邀请" : "拒绝了语音邀请");
    }
  }
  Zuz::UIUtil::ShowToast(text, kRefusalToast);
}
